#include "session/caller_output.h"

#include <array>

#include "session/door_context.h"

namespace lark {

namespace {

// Indexed by Colour, so the order must match the enum. The dark entries reset bold and set a black
// background; the bright ones change only bold and foreground.
const std::array<std::string, 14>& ColourTable() {
  static const std::array<std::string, 14> table = {
      "\x1b[0;40;31m", "\x1b[1;31m",    "\x1b[0;40;32m", "\x1b[1;32m",    "\x1b[0;40;33m",
      "\x1b[1;33m",    "\x1b[0;40;34m", "\x1b[1;34m",    "\x1b[0;40;35m", "\x1b[1;35m",
      "\x1b[0;40;36m", "\x1b[1;36m",    "\x1b[0;40;37m", "\x1b[1;37m",
  };
  return table;
}

LocalScreen& Screen() { return *Door().platform.screen; }

bool LineInUse() { return !Session().LocalMode && Door().line != nullptr; }

}  // namespace

// The clear screen and form feed, then the cursor home: terminals that
// take the form feed as a line feed and leave the cursor in its column
// after the clear start the next screen at the top left too.
const char kClearScreenText[] = "\x1b[2J\x0c\x1b[H";

const std::string& ColourSequence(Colour colour) {
  return ColourTable()[static_cast<size_t>(colour)];
}

void SendToLine(std::string_view bytes) {
  if (LineInUse()) Door().line->Write(bytes);
}

void PrintLocal(std::string_view text) { Screen().Write(text); }

void PrintLocalLine(std::string_view text) {
  KeepStatusRowFree();
  Screen().Write(text);
  // Checked again because the text itself may have moved the cursor down.
  KeepStatusRowFree();
  Screen().NewLine();
}

void PrintText(std::string_view text) {
  SendToLine(text);
  Screen().Write(text);
}

void PrintLine(std::string_view text) {
  PrintLocalLine(text);
  if (LineInUse()) {
    std::string line(text);
    line += kCrLf;
    Door().line->Write(line);
  }
}

void PrintBlankLine() { PrintLine(""); }

void SetColor(Colour colour) {
  if (Session().GraphicsMode >= kGraphicsAnsi) PrintText(ColourSequence(colour));
}

void ClearScreen() {
  Screen().Clear();
  // Clearing wipes the status line too, so it has to be drawn again.
  if (Door().hooks.draw_status_line) Door().hooks.draw_status_line();
  SendToLine(kClearScreenText);
}

void EraseLine() {
  int columns = Screen().CursorColumn();
  std::string erase;
  for (int i = 0; i < columns; ++i) erase += "\b \b";
  PrintText(erase);
}

void ShowSpinner() {
  // The backspace and the new face go out as one write: each turn still
  // reaches the line at once, at half the system calls.
  static const char* const kTurns[] = {"\b+", "\b-", "\b+", "\b*"};
  int& counter = Door().resources.spinner;
  // Each face begins with a backspace and so replaces the character before the cursor; the first
  // turn needs one there.
  counter = (counter + 1) % 4;
  PrintText(kTurns[counter]);
}

void ShowCommandLetters(std::string_view letters) {
  if (letters.size() < 2) return;
  SetColor(Colour::kYellow);
  std::string shown;
  for (size_t i = 0; i + 1 < letters.size(); ++i) {
    shown += letters[i];
    shown += ',';
  }
  shown += letters.back();
  PrintText(shown);
}

void KeepStatusRowFree() {
  LocalScreen& screen = Screen();
  constexpr int kLastScrollingRow = 23;
  // With the cursor on row 25 the excess is 2: rows 1 to 24 scroll up by two and the cursor
  // returns to row 23.
  int excess = screen.CursorRow() - kLastScrollingRow;
  if (excess <= 0) return;
  screen.ScrollUp(1, 24, excess, 0x07);
  screen.SetCursor(kLastScrollingRow, screen.CursorColumn());
}

void PresentLocalScreen() {
  if (Door().platform.screen != nullptr) Door().platform.screen->Present();
}

std::string ProperCase(std::string_view text) {
  std::string out(text);
  bool start_of_word = true;
  for (char& c : out) {
    // Lowers first, then raises at a word start: "MARY-ANN (SMITH" becomes "Mary-Ann (Smith".
    // Bytes outside A-Z and a-z are unchanged.
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    if (start_of_word && c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    start_of_word = c == ' ' || c == '"' || c == '(' || c == ',' || c == '-' || c == '/';
  }
  return out;
}

}  // namespace lark
