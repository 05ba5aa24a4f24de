#include "session/sysop_shell.h"

#include <string>

#include "session/caller_input.h"
#include "session/caller_output.h"
#include "session/door_context.h"
#include "session/door_log.h"
#include "session/run_child.h"

namespace lark {

namespace {

constexpr char kDoubleLine = static_cast<char>(205);

// The current directory of the home drive, without leaving the current one.
std::string HomeDriveDirectory() {
  // Both were current during this call, so both can be entered again.
  const std::string here = Files().CurrentDirectory();
  IgnoreError(Files().ChangeDirectory(Session().HomeDrive + ":"));
  std::string home = Files().CurrentDirectory();
  IgnoreError(Files().ChangeDirectory(here));
  return home;
}

void ShowShellBanner() {
  const std::string rule(79, kDoubleLine);
  PrintLocalLine("");
  PrintLocalLine(rule);
  if (!Session().LocalMode) PrintLocalLine(std::string(25, ' ') + "SHELL NOT SEEN BY ONLINE USER");
  PrintLocalLine(std::string(21, ' ') + "Type EXIT to return to LARKSPUR...");
  PrintLocalLine(rule);
}

}  // namespace

void SysopShell() {
  const DoorSession& s = Session();
  PrintBlankLine();
  PrintLine("Sysop exiting to DOS - Please wait...");
  Door().platform.screen->Clear();
  std::string remembered = HomeDriveDirectory();
  WriteLog(std::string(kIndent) + "Sysop exited to DOS " + NowText());
  ShowShellBanner();

  // The shell's exit status tells the door nothing; one that could not start
  // is shown by RunChild.
  IgnoreError(RunChild("", true));

  // As DOS left it after a shell: the home drive, at the folder it had.
  IgnoreError(Files().ChangeDirectory(s.HomeDrive + ":"));
  IgnoreError(Files().ChangeDirectory(s.HomeDrive + ":\\"));
  IgnoreError(Files().ChangeDirectory(remembered));
  WriteLog(std::string(kIndent) + "Sysop back from DOS " + NowText());
  PrintLine("Sysop back from DOS.  Returning control to you.");
}

}  // namespace lark
