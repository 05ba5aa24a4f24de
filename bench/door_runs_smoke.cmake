# door_runs on a four-conference board: every workload runs, the remote calls
# (socket and telnet) have the line's raw cost filled in and the local ones
# "-", the telnet line is compared with the socket line, and the line's raw
# cost cuts and delivers known streams exactly.
#   cmake -DDOOR_RUNS=... -DTOOLS=... -DCACHE=... -DDOOR=... -P door_runs_smoke.cmake

execute_process(COMMAND ${DOOR_RUNS} --check-line-writes RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "door_runs --check-line-writes failed (${status})")
endif()

execute_process(COMMAND ${DOOR_RUNS} --tools ${TOOLS} --cache ${CACHE} --door door=${DOOR}
                        --boards 4 --echo 2x50 --runs 1
                OUTPUT_VARIABLE table RESULT_VARIABLE status)
message("${table}")
if(NOT status EQUAL 0)
  message(FATAL_ERROR "door_runs failed (${status})")
endif()

set(number "[0-9]+\\.[0-9]+")
set(remote_rows 0)
set(local_rows 0)
string(REPLACE "\n" ";" lines "${table}")
foreach(line IN LISTS lines)
  if(line MATCHES "^(remote /A|local /[AI][^ ]*)(.*) door +(.*)$")
    set(workload "${CMAKE_MATCH_1}")
    # After the label: board, Welcome, work, raw, x raw, line raw, x raw+line, ...
    string(REGEX REPLACE " +" ";" columns "${CMAKE_MATCH_3}")
    list(GET columns 5 line_raw)
    list(GET columns 6 line_ratio)
    if(workload STREQUAL "remote /A")
      math(EXPR remote_rows "${remote_rows} + 1")
      if(NOT line_raw MATCHES "^${number}$" OR NOT line_ratio MATCHES "^${number}$")
        message(FATAL_ERROR "a remote call without the line's raw cost: ${line}")
      endif()
    else()
      math(EXPR local_rows "${local_rows} + 1")
      if(NOT line_raw STREQUAL "-" OR NOT line_ratio STREQUAL "-")
        message(FATAL_ERROR "a local call with a line's raw cost: ${line}")
      endif()
    endif()
  elseif(line MATCHES "telnet line / socket line: work (${number})x, call without pauses (${number})x")
    set(telnet_compared TRUE)
  elseif(line MATCHES "the line up to the transfer: ([0-9]+) bytes, ([0-9]+) spinner turns, ([0-9]+) writes")
    set(bytes ${CMAKE_MATCH_1})
    set(turns ${CMAKE_MATCH_2})
    set(writes ${CMAKE_MATCH_3})
    math(EXPR turn_bytes "2 * ${turns}")
    # The search turns the spinner, and the greeting and the summary are text
    # between the turns.
    if(turns EQUAL 0 OR NOT writes GREATER turns OR NOT bytes GREATER turn_bytes)
      message(FATAL_ERROR "the remote call's line does not hold its spinner turns: ${line}")
    endif()
  endif()
endforeach()
if(NOT remote_rows EQUAL 2 OR local_rows LESS 4 OR NOT DEFINED turns OR NOT telnet_compared)
  message(FATAL_ERROR "expected the socket and telnet rows with their lines, their comparison "
                      "and the local rows, found ${remote_rows} remote and ${local_rows} local")
endif()
