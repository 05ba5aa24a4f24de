#include "session/terminal_safe_text.h"

#include <gtest/gtest.h>

#include <string>

#include "session/door_session.h"

namespace lark {
namespace {

TEST(TerminalSafeText, StringsGoForEveryCallerAndOtherSequencesBelowAnsi) {
  struct Case {
    std::string text;
    std::string plain;  // graphics modes 0 and 1
    std::string ansi;   // modes 2 and 3
  } cases[] = {
      {"Hello, world", "Hello, world", "Hello, world"},
      // Code page 437 letters, among them the bytes of 8-bit controls.
      {"\x80\x8D\x9B\x9D\x9F\xE2\xFF", "\x80\x8D\x9B\x9D\x9F\xE2\xFF",
       "\x80\x8D\x9B\x9D\x9F\xE2\xFF"},
      // Colours and cursor moves: ANSI art.
      {"a\x1b[1;31mred\x1b[0m b", "ared b", "a\x1b[1;31mred\x1b[0m b"},
      {"\x1b[2J\x1b[H\x1b[10;5Hx", "x", "\x1b[2J\x1b[H\x1b[10;5Hx"},
      {"\x1b[?1049h", "", "\x1b[?1049h"},
      // Other escape sequences: save and restore the cursor, a reset.
      {"\x1b"
       "7saved\x1b"
       "8\x1b"
       "c",
       "saved",
       "\x1b"
       "7saved\x1b"
       "8\x1b"
       "c"},
      {"\x1b(0q\x1b(B", "q", "\x1b(0q\x1b(B"},
      // A window title ended by BEL, the clipboard written (ended by ESC \).
      {"x\x1b]0;owned\x07y", "xy", "xy"},
      {"x\x1b]52;c;ZWNobyBoaQ==\x1b\\y", "xy", "xy"},
      // Device control (a terminal asked to answer), privacy, application.
      {"\x1bP+q544e\x1b\\z", "z", "z"},
      {"a\x1b^private\x1b\\b", "ab", "ab"},
      {"a\x1b_command\x07"
       "b",
       "ab", "ab"},
      // A string that never ends takes the rest of the text with it.
      {"ok\x1b]0;title and the rest", "ok", "ok"},
      {"ok\x1bP", "ok", "ok"},
      // An ESC inside a string does not end it, unless a backslash follows.
      {"\x1b]0;a\x1b[31mb\x07"
       "c",
       "c", "c"},
      // Cut short: an ESC at the very end, a control sequence with no final
      // byte, one broken off by the next ESC or by a line end.
      {"text\x1b", "text", "text"},
      {"text\x1b[1;", "text", "text"},
      {"a\x1b[1\x1b[32mb", "ab", "a\x1b[32mb"},
      {"a\x1b\r\nb", "a\r\nb", "a\r\nb"},
      {"a\x1b[3\r1m", "a\r1m", "a\r1m"},
      {"\x1b\x1b]0;x\x07\x1b[0m!", "!", "\x1b[0m!"},
      // The 8-bit forms are letters here: kept with what follows them.
      {"\x9b"
       "2J\x9d"
       "0;x\x07",
       "\x9b"
       "2J\x9d"
       "0;x\x07",
       "\x9b"
       "2J\x9d"
       "0;x\x07"},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    for (int mode : {kGraphicsNone, kGraphicsAscii}) {
      EXPECT_EQ(TerminalSafeText(c.text, mode), c.plain) << "mode " << mode << ": " << c.text;
    }
    for (int mode : {kGraphicsAnsi, kGraphicsRip}) {
      EXPECT_EQ(TerminalSafeText(c.text, mode), c.ansi) << "mode " << mode << ": " << c.text;
    }
  }
}

}  // namespace
}  // namespace lark
