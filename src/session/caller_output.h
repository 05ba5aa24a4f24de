#pragma once

#include <string>
#include <string_view>

namespace lark {

// The fourteen colours of the door's colour table.
enum class Colour {
  kRed,
  kBrightRed,
  kGreen,
  kBrightGreen,
  kBrown,
  kYellow,
  kBlue,
  kBrightBlue,
  kMagenta,
  kBrightMagenta,
  kCyan,
  kBrightCyan,
  kGrey,
  kWhite,
};

// The ANSI sequence of a colour, sent as is.
const std::string& ColourSequence(Colour colour);

// ESC "[2J" followed by a form feed.
extern const char kClearScreenText[];

// The single output layer: everything shown goes to the local screen and,
// unless the call is local, to the caller's line.
void PrintText(std::string_view text);
void PrintLine(std::string_view text);
void PrintBlankLine();
// Colour sequences are sent only in graphics modes 2 and 3.
void SetColor(Colour colour);
void ClearScreen();
// Removes a prompt just printed: BS blank BS once per local cursor column.
void EraseLine();
void ShowSpinner();
// "CDEH" is shown as C,D,E,H in yellow; one letter or none shows nothing.
void ShowCommandLetters(std::string_view letters);

// The sysop's screen only (never sent to the caller).
void PrintLocal(std::string_view text);
void PrintLocalLine(std::string_view text);
// The caller's line only (nothing in local mode).
void SendToLine(std::string_view bytes);

// Scrolls the local screen so the cursor stays on rows 1-23 and the status
// line on row 25 never moves.
void KeepStatusRowFree();
// Draws on the sysop's terminal whatever change of the local screen is
// still held back; done before every wait, pause, child program and exit.
void PresentLocalScreen();

std::string ProperCase(std::string_view text);

}  // namespace lark
