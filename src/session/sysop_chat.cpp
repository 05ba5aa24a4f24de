/*
 * Announces the sysop's break-in, then reads lines in a loop until one comes back as the F10 key,
 * logging the start and the end. ChatActive brackets the loop because key handling elsewhere
 * depends on it.
 */
#include "session/sysop_chat.h"

#include <string>

#include "platform/keyboard.h"
#include "session/caller_input.h"
#include "session/caller_output.h"
#include "session/door_context.h"
#include "session/door_log.h"

namespace lark {

namespace {

constexpr int kChatLineLength = 72;

}  // namespace

void SysopChat() {
  DoorSession& s = Session();
  PrintBlankLine();
  PrintBlankLine();
  SetColor(Colour::kYellow);
  PrintText("[[ ");
  SetColor(Colour::kBrightRed);
  PrintText(std::string(kProductTag) + " suspended... ");
  PrintText(ProperCase(Config().SysopFirstName) + " " + ProperCase(Config().SysopLastName));
  PrintText(" is breaking in to chat...");
  SetColor(Colour::kYellow);
  PrintLine(" ]]");
  SetColor(Colour::kBrightGreen);
  PrintLocal("SysOp:  Press [Esc] or [F10] when finished.");
  PrintBlankLine();
  SetColor(Colour::kCyan);
  WriteLog(std::string(kIndent) + "Chatted with SYSOP - " + NowText());

  // GetKey turns the sysop's Esc into F10 while the chat is on; the caller
  // has no key that ends it.
  s.ChatActive = true;
  std::string line;
  for (;;) {
    // Text carried over from the previous line is handed back in as the start of this one, so
    // nothing typed is lost between lines.
    InputLineResult typed = InputLine(line, kChatLineLength);
    PrintBlankLine();
    if (typed.text == kKeyF10) break;
    line = typed.carry;
  }
  // Cleared once the loop ends, so that GetKey stops turning Esc into F10.
  s.ChatActive = false;
  WriteLog(std::string(kIndent) + "        Chat ended - " + NowText());
}

}  // namespace lark
