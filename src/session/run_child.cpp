#include "session/run_child.h"

#include <cstdint>
#include <string>

#include "platform/child_process.h"
#include "platform/dos_commands_dir.h"
#include "platform/text.h"
#include "session/caller_input.h"
#include "session/caller_output.h"
#include "session/door_context.h"
#include "session/door_log.h"
#include "session/locks.h"
#include "session/status_line.h"

namespace lark {

namespace {

// The drive the swap directory names, or the current one.
char SwapDrive() {
  const std::string& dir = Session().SwapDir;
  if (dir.size() >= 2 && dir[1] == ':') return dir[0];
  return Files().CurrentDrive();
}

// There is no memory image to write out on this host, so nothing is swapped;
// what stays of the swap settings is the check that the swap drive exists and
// has room, and the sysop's warning when it does not.
void CheckSwapRoom() {
  const DoorSession& s = Session();
  if (s.SwapDisabled) return;
  char drive = SwapDrive();
  int64_t free_bytes = 0;
  int error = Files().FreeSpace(drive, &free_bytes);
  if (error == kOk && free_bytes >= s.SwapBytesNeeded + kSwapSlack) return;
  SetColor(Colour::kWhite);
  std::string problem = error != kOk ? "INVALID DRIVE '" : "INSUFFICIENT ROOM ON SWAP DRIVE '";
  PrintLocalLine(Left(s.OsVersionText, 3) + " REPORTS " + problem +
                 UpperCase(std::string(1, drive)) + "'!");
  SetColor(Colour::kBrightRed);
  PrintLocalLine("Normal shell.  NOT swapping to disk...");
  SetColor(Colour::kGrey);
}

std::string InteractiveShellCommand() { return "exec \"${SHELL:-/bin/sh}\""; }

// The door's command lines are DOS lines: a backslash separates path parts.
// The shell would take it as an escape, so each one is doubled.
std::string ShellLineForDosLine(std::string_view command) {
  std::string line;
  for (char c : command) {
    if (c == '\\') line += '\\';
    line += c;
  }
  return line;
}

// Where the child reads and writes, and what it is told about the line;
// *line_lost is set when the relay finds the caller gone.
void ConnectChild(bool interactive, ChildProgram* child, bool* line_lost) {
  const DoorHooks& hooks = Door().hooks;
  if (interactive) {
    child->stdin_fd = hooks.sysop_terminal_input;
    child->stdout_fd = child->stderr_fd = hooks.sysop_terminal_output;
    return;
  }
  SerialLine* line = Door().line.get();
  if (Session().LocalMode || line == nullptr || line->transport() == nullptr) return;
  LineTransport& transport = *line->transport();
  if (transport.ChildInputFd() >= 0 && transport.ChildOutputFd() >= 0) {
    child->stdin_fd = transport.ChildInputFd();
    child->stdout_fd = transport.ChildOutputFd();
    child->relay_terminal = true;
    child->telnet = transport.Telnet();
    child->line_stall_ms = int64_t{SettleIdleLimit()} * 1000;
    child->line_lost = line_lost;
  } else if (!transport.DevicePath().empty()) {
    child->environment.push_back(std::string(kChildLineVariable) + "=" + transport.DevicePath());
  }
}

void ReopenSessionFiles() {
  OpenSessionFlagsFiles();
  if (Session().TroubleshootLog) OpenTroubleshootLog(false);
}

}  // namespace

int RunChild(std::string_view command, bool interactive,
             const std::vector<std::string>& environment, int64_t max_file_bytes) {
  UnlockAllResources();
  ClearStatusLine();
  PrintLocalLine("");
  CheckSwapRoom();

  ChildProgram child;
  child.command = command.empty() ? InteractiveShellCommand() : ShellLineForDosLine(command);
  // A child started anywhere but the current folder would pack or unpack
  // the wrong files: a folder without a host path starts no child.
  int error = Files().HostPath(Files().CurrentDirectory(), &child.working_directory);
  std::string path = Files().GetEnvVar("PATH");
  child.environment.push_back("PATH=" + DosCommandsDirectory() + (path.empty() ? "" : ":" + path));
  child.environment.insert(child.environment.end(), environment.begin(), environment.end());
  child.max_file_bytes = max_file_bytes;
  bool line_lost = false;
  ConnectChild(interactive, &child, &line_lost);

  CloseFlagsFiles();
  CloseTroubleshootLog();
  DoorHooks& hooks = Door().hooks;
  PresentLocalScreen();
  if (hooks.release_sysop_terminal) hooks.release_sysop_terminal();
  int status = 0;
  if (error == kOk) error = RunChildProcess(child, &status);
  // The carrier watch after the child sees what the relay saw.
  if (line_lost) Door().line->transport()->LoseCarrier();
  if (hooks.reclaim_sysop_terminal) hooks.reclaim_sysop_terminal();

  if (error != kOk) {
    std::string text = "Error in Shell2Disk, number " + std::to_string(error);
    PrintBlankLine();
    PrintLine(text);
    WriteLog(std::string(kIndent) + text);
    status = kChildNotStarted;
  }
  DrawStatusLine();
  ReopenSessionFiles();
  return status;
}

}  // namespace lark
