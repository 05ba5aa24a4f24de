/*
 * Runs a translated command through RunChildProcess and turns a failed start into status 127 with
 * a message on stderr.
 */
#include "child_process.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include "platform/child_process.h"

namespace lark::doscmds {

int RunTool(const ToolCommand& command, const ChildStreams& streams) {
  if (command.argv.empty()) return 127;
  ChildProgram program;
  program.arguments = command.argv;
  program.working_directory = command.directory;
  // Opened only when the caller gave no input. Only this descriptor is closed at the end, so the
  // caller's own stays open.
  const int null_input = streams.input >= 0 ? -1 : open("/dev/null", O_RDONLY | O_CLOEXEC);
  program.stdin_fd = streams.input >= 0 ? streams.input : null_input;
  program.stdout_fd = streams.output;
  program.relay_terminal = true;
  int status = 127;
  if (RunChildProcess(program, &status) != 0) {
    std::fprintf(stderr, "cannot start %s\n", command.argv[0].c_str());
    status = 127;
  } else if (status == 127) {
    std::fprintf(stderr, "cannot run %s\n", command.argv[0].c_str());
  }
  if (null_input >= 0) close(null_input);
  return status;
}

}  // namespace lark::doscmds
