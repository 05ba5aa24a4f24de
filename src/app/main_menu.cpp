#include "app/main_menu.h"

#include <string>

#include "platform/text.h"
#include "session/caller_input.h"
#include "session/caller_output.h"
#include "session/display_files.h"
#include "session/door_context.h"
#include "session/door_log.h"
#include "session/leave_door.h"

namespace lark {

namespace {

constexpr int kCommandInputLength = 3;
constexpr char kRipResetLine[] = "!|*";

bool HangupAllowed() { return Config().HangupAllowed == "Y"; }
bool IsSysop() { return Session().Security >= Config().SysopSecurity; }

void ResetRipWindows() {
  if (Session().GraphicsMode == kGraphicsRip) PrintLine(kRipResetLine);
}

// Empty when the caller may not use the command.
std::string Refused(const std::string& command) {
  const std::string& messaging = Config().OnlineMessaging;
  if (command == "G" && !HangupAllowed()) return "";
  if ((command == "R" || command == "P") && messaging == "N") return "";
  if (command == "I" && !IsSysop()) return "";
  return command;
}

void NotRecognized() {
  PrintBlankLine();
  PrintLine("Command not recognized.");
  WaitSeconds(2);
}

void Dispatch(const MenuCommands& commands, const std::string& command) {
  auto action = command.size() == 1 ? commands.find(command[0]) : commands.end();
  if (action == commands.end()) {
    NotRecognized();
    return;
  }
  action->second();
}

std::string ReadCommand() {
  if (Session().TurboKeys) {
    std::string key = GetKey();
    // An extended key (the sysop's F10 or F2) has nothing to show.
    PrintLine(key.size() == 1 ? UpperCase(key) : "");
    return key;
  }
  std::string typed = InputLine("", kCommandInputLength).text;
  PrintBlankLine();
  return typed.substr(0, 1);
}

}  // namespace

std::string MenuLetters(const MenuCommands& commands) {
  std::string offered = HangupAllowed() ? "CDEGH" : "CDEH";
  if (IsSysop()) offered += "I";
  offered += Config().OnlineMessaging == "Y" ? "PQRUWX?" : "QUWX?";
  std::string letters;
  for (char letter : offered) {
    if (commands.count(letter) != 0) letters += letter;
  }
  return letters;
}

std::string MainMenuPrompt(const MenuCommands& commands) {
  DoorSession& s = Session();
  ResetRipWindows();
  // A board without a menu file shows none; the prompt lists the commands.
  if (!s.ExpertMode) IgnoreError(ShowTextFile(ResolveDisplayFile(".MNU")));
  KeepStatusRowFree();
  PrintBlankLine();
  if (UpdateTimeLeft() <= 0) EndCallTimeExpired();
  SetColor(Colour::kCyan);
  PrintLine(s.TimeLeft + " min(s) left");
  SetColor(Colour::kGreen);
  PrintText("Your choice, " + s.FirstName);
  SetColor(Colour::kBrightCyan);
  PrintText(" <");
  ShowCommandLetters(MenuLetters(commands));
  SetColor(Colour::kBrightCyan);
  PrintText("> ");
  SetColor(Colour::kGreen);
  PrintText("-> ");
  SetColor(Colour::kWhite);
  FlushInput();
  return ReadCommand();
}

void MainLoop(const MenuCommands& commands) {
  DoorSession& s = Session();
  const bool one_command = s.AutoMode || s.ExportMode || s.ImportMode;
  for (;;) {
    std::string command;
    if (s.ExportMode || s.AutoMode) {
      command = "E";
    } else if (s.ImportMode) {
      command = "U";
    } else {
      do {
        command = MainMenuPrompt(commands);
      } while (s.Redisplay);
    }
    command = Refused(UpperCase(Trim(command)));
    ResetRipWindows();
    Dispatch(commands, command);
    // The transfer flows leave the door themselves in these modes; one that
    // comes back (nothing to do, or a command this build lacks) must not
    // start the same command again forever.
    if (one_command) LeaveDoor(false);
  }
}

}  // namespace lark
