/*
 * Ends a call in a fixed order: log lines and goodbye text first, while the line is still open,
 * then the line, the home directory, the locks and the open files. The last step throws DoorExit,
 * so control does not come back to the caller of LeaveDoor. The time lock check at start-up uses
 * the same exit for callers below sysop level.
 */
#include "session/leave_door.h"

#include <string>

#include "platform/text.h"
#include "session/caller_input.h"
#include "session/caller_output.h"
#include "session/door_context.h"
#include "session/door_log.h"
#include "session/locks.h"
#include "session/status_line.h"

namespace lark {

namespace {

void HangUpLine(SerialLine& line) {
  line.SetDtr(false);
  WaitSeconds(5);
  line.SetDtr(true);
}

// Does nothing for a local call or when no line was opened, as after a failed start-up. The cast
// relies on IsFossil being true just for a FossilDriver, which has to be deinitialised before the
// line is closed.
void ReleaseLine(bool hang_up) {
  SerialLine* line = Door().line.get();
  if (Session().LocalMode || line == nullptr) return;
  if (line->IsFossil()) {
    WaitSeconds(2);
    if (hang_up) HangUpLine(*line);
    WaitSeconds(2);
    static_cast<FossilDriver*>(line)->Deinitialise();
  } else if (hang_up) {
    HangUpLine(*line);
  }
  line->Close();
  Door().line.reset();
}

void RestoreHomeDirectory() {
  const DoorSession& s = Session();
  if (s.HomeDir.empty() || EqualsIgnoreCase(Files().CurrentDirectory(), s.HomeDir)) return;
  // Best effort on the way out: the home folder was current when the call began.
  IgnoreError(Files().ChangeDirectory(s.HomeDrive + ":"));
  IgnoreError(Files().ChangeDirectory(s.HomeDir));
}

// HHMM of a "HH:MM" (or "hh:mm:ss") text: the parts around the first ":"
// joined and read as one number.
int ClockNumber(std::string_view text) {
  size_t colon = text.find(':');
  if (colon == std::string_view::npos) return static_cast<int>(DecimalValue(text));
  // "22:30" becomes "2230" and so 2230, which lets times be compared as plain integers.
  std::string joined = Trim(text.substr(0, colon)) + std::string(text.substr(colon + 1));
  return static_cast<int>(DecimalValue(joined));
}

}  // namespace

void LeaveDoor(bool hang_up, int exit_status) {
  SessionResources& resources = Door().resources;
  // A failure inside the goodbye steps (a lost carrier while saving, say)
  // comes back here; the second pass only ends the process.
  if (resources.leaving) EndCall(exit_status);
  // Set before the hook runs, so that a failure in the hook already takes the short way out.
  resources.leaving = true;

  if (Door().hooks.update_last_logon) Door().hooks.update_last_logon();
  // The configuration overrides the request here, before the log line, the goodbye text and
  // ReleaseLine act on it.
  if (Config().HangupAllowed != "Y") hang_up = false;
  LocalDateTime now = TheClock().Now();
  if (hang_up) WriteLog(std::string(kIndent) + "DTR dropped by door ('G' or 'E' option chosen)");
  WriteLog(std::string(kIndent) + "Logged off " + DateText(now) + " - " + TimeText(now));

  SetColor(Colour::kGrey);
  PrintBlankLine();
  PrintLine("Thank you for using Larkspur!");
  PrintBlankLine();
  if (!Session().LocalMode) {
    PrintText(hang_up ? "Logging off " : "Returning to ");
    PrintLine(TrimRight(Config().BbsName) + "...");
  }
  PrintBlankLine();

  ReleaseLine(hang_up);
  RestoreHomeDirectory();
  UnlockAllResources();
  CloseFlagsFiles();
  CloseTroubleshootLog();
  ClearStatusLine();
  EndCall(exit_status);
}

void CheckTimeLock() {
  int start = ClockNumber(Config().TimeLockStart);
  int end = ClockNumber(Config().TimeLockEnd);
  int now = ClockNumber(NowText());
  bool locked = false;
  // Both ends count as locked. Equal start and end times match neither test, so they leave the
  // door open.
  if (start < end) locked = start <= now && now <= end;
  // A start later than the end spans midnight: with 2300 to 500, both 2330 and 430 are locked and
  // 1200 is not.
  if (start > end) locked = now >= start || now <= end;
  if (!locked) return;

  DoorSession& s = Session();
  SetColor(Colour::kWhite);
  if (s.Security < Config().SysopSecurity) {
    PrintLine("Sorry " + s.FirstName + ", we are processing mail right now.");
    PrintLine("Please feel free to try again later.");
    WriteLog(std::string(kIndent) + "Timelock active - logging user OFF.");
    // Does not return, so the text below is reached just by callers at sysop level or above.
    LeaveDoor(false);
  }
  PrintBlankLine();
  PrintLine("TimeLock is ACTIVE!  Your security level of " + std::to_string(s.Security) +
            " indicates that");
  PrintLine("you have access to this door at all times, " + s.FirstName + ", so we are");
  PrintLine("bypassing this restriction.  Please be aware that we might be");
  PrintLine("processing mail!");
  PrintBlankLine();
  SetColor(Colour::kBrightRed);
  PrintText("Pausing 10 seconds...");
  WaitSeconds(10);
  WriteLog(std::string(kIndent) + "Timelock bypassed!");
}

}  // namespace lark
