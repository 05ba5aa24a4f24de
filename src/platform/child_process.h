#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace lark {

class TelnetCodec;

// One external program for the door to run and wait for.
struct ChildProgram {
  // The command line, run by "/bin/sh -c".
  std::string command;
  // When not empty, the program and its arguments, run directly (a name
  // without "/" found on the PATH of the child's environment) instead of
  // `command`; a program that cannot be run ends the child with 127, as in
  // the shell.
  std::vector<std::string> arguments;
  // Host directory the child starts in; empty: the door's own.
  std::string working_directory;
  // "NAME=value" entries added to the door's environment for the child; an
  // entry replaces a variable of the same name.
  std::vector<std::string> environment;
  // Descriptors the child gets as its standard input, output and error;
  // -1 leaves the door's own.  The door's other descriptors are never
  // inherited.
  int stdin_fd = -1;
  int stdout_fd = -1;
  int stderr_fd = -1;
  // When the standard input and output given are a pseudo-terminal (the
  // caller's line), the child gets a socket pair instead and the door relays
  // it to the terminal; see platform/terminal_relay.h.
  bool relay_terminal = false;
  // When the standard input and output given are a telnet line, the child
  // gets a socket pair and the door relays it through this codec.
  TelnetCodec* telnet = nullptr;
  // Above 0: a relayed line that takes none of the child's output for this
  // long is lost (see platform/terminal_relay.h).
  int64_t line_stall_ms = 0;
  // When given, set once a relayed line was lost while the child ran (the
  // caller hung up, or took nothing for the stall limit).
  bool* line_lost = nullptr;
  // Above 0: no file the child writes may grow past this many bytes; a
  // child that tries is ended by SIGXFSZ.
  int64_t max_file_bytes = 0;
};

// Exit status of a child ended by a signal: 128 + the signal number, as the
// shell reports it.  A command the shell could not run ends with 126 or 127.
inline constexpr int kChildSignalBase = 128;

// Runs the program and waits for it to end.  Returns 0 with *exit_status
// set, or the DOS error number when no child could be started.  While it
// waits the door ignores the terminal's interrupt and quit keys (they are the
// child's); the child starts with their default actions.
[[nodiscard]] int RunChildProcess(const ChildProgram& program, int* exit_status);

// The door's environment with `additions` applied ("NAME=value" entries
// replace variables of the same name).
std::vector<std::string> ChildEnvironment(const std::vector<std::string>& additions);

}  // namespace lark
