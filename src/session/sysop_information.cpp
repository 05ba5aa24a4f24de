/*
 * Shows the sysop one screen of labelled facts about the running door, then waits for a key. The
 * small text helpers turn session settings into words, and ShowItem prints each pair in two
 * colours. The system text and the message figures are passed in by the caller, while the file
 * paths come from the session and the first conference record. Besides displaying, it updates the
 * session's swap requirement.
 */
#include "session/sysop_information.h"

#include <string>

#include "platform/memory_info.h"
#include "platform/text.h"
#include "session/caller_input.h"
#include "session/caller_output.h"
#include "session/door_context.h"
#include "session/door_log.h"

namespace lark {

namespace {

void ShowItem(std::string_view label, std::string_view value) {
  SetColor(Colour::kCyan);
  PrintText(label);
  SetColor(Colour::kYellow);
  PrintLine(value);
}

// Describes the configured network type only. The closing "no file locking" text does not mean
// that locks are skipped: LockResource takes its byte ranges under every type.
std::string EnvironmentText() {
  const DoorSession& s = Session();
  if (s.NetworkType == 4) {
    return s.DesqviewVersion.empty() ? "DESQview, unknown version"
                                     : "DESQview v" + s.DesqviewVersion;
  }
  if (s.NetworkType == 6) return s.NovellPresent ? "Novell (NetBIOS, no DOS SHARE)" : "NetBIOS";
  return "DOS - no file locking";
}

std::string GraphicsText() {
  switch (Session().GraphicsMode) {
    case kGraphicsNone: return "None";
    case kGraphicsAscii: return "ASCII";
    case kGraphicsAnsi: return "ANSI";
    case kGraphicsRip: return "RIP";
    // A mode without a name here is shown as its number, so an unexpected setting stays visible.
    default: return std::to_string(Session().GraphicsMode);
  }
}

std::string ShareText() {
  const DoorSession& s = Session();
  if (s.ShareLoaded) return "Yes";
  // With SHARE not flagged as loaded, "No" is given only when Novell is absent; under Novell the
  // answer is left open.
  return s.NovellPresent ? "Not checked under Novell" : "No";
}

std::string FlowControlText() {
  const DoorSession& s = Session();
  // The order decides the answer: a local session with UseFossil set shows "FOSSIL", and the
  // configured word counts only when neither flag is set.
  if (s.UseFossil) return "FOSSIL";
  if (s.LocalMode) return "Local mode";
  if (s.FlowControlWord == "XON") return "XON/XOFF";
  if (s.FlowControlWord == "RTS") return "RTS/CTS";
  return "NONE";
}

}  // namespace

void SysopInformation(std::string_view os_text, const MainBaseFigures& main_base) {
  DoorSession& s = Session();
  ClearScreen();
  SetColor(Colour::kBrightRed);
  PrintLine("SYSOP INFORMATION:");
  PrintBlankLine();

  // The first conference; an empty record shows blanks.
  const ConferenceRecord main = Door().conferences.Get(1);
  MemoryInfo memory = QueryMemoryInfo();
  // Nothing is swapped on this host: what a swap would need is the base.
  s.SwapBytesNeeded = kBaseMemoryNeeded;

  ShowItem("LARKSPR version .................: ", kDoorVersion);
  ShowItem("LARKSPR path ....................: ", s.HomeDir);
  ShowItem("LARKSPR's operating environment .: ", EnvironmentText());
  ShowItem("Operating system ................: ", os_text);
  ShowItem("Caller's graphics ...............: ", GraphicsText());
  ShowItem("SHARE detected? .................: ", ShareText());
  ShowItem("Flow control method .............: ", FlowControlText());
  ShowItem("Free string space ...............: ", std::to_string(memory.free_text_space));
  ShowItem("Free DOS memory .................: ", std::to_string(memory.free_system_memory));
  ShowItem("Available stack space ...........: ", std::to_string(memory.free_stack));
  // Trailing blanks are trimmed from the record's fields, so an empty record leaves nothing after
  // the label.
  ShowItem("MAIN message base ...............: ", TrimRight(main.MsgFile));
  ShowItem("MAIN users file .................: ", TrimRight(main.UserFile));
  ShowItem("Highest message # in MAIN .......: ", std::to_string(main_base.highest_message));
  ShowItem("Last msg # YOU read in MAIN .....: ", std::to_string(main_base.last_read));
  ShowItem("Filename of protocol definitions : ", s.ProFilePath);
  ShowItem("Filename of list of archivers ...: ", s.ArlFilePath);
  ShowItem("Filename of log file ............: ", LogFilePath());
  ShowItem("Filename of list of FMS dirs ....: ", s.FmsFilePath);
  ShowItem("Swap-to-disk information file ...: ", s.SwpFilePath);
  // Reads the field assigned above, so the assignment has to come before this line for the screen
  // to show the current figure.
  ShowItem("Approx disk space needed for swap: ", std::to_string(s.SwapBytesNeeded));

  PressAnyKey(Colour::kGreen);
}

}  // namespace lark
