#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace lark {

class ScreenRenderer;

// The sysop's local screen: 80 x 25 text cells with PC colour attributes
// (background*16 + foreground), a cursor, and the status line on row 25.
// Bytes written to it are code page 437 text with ANSI colour sequences, as
// the door sends them to the caller.  Rows and columns are 1-based.
class LocalScreen {
 public:
  static constexpr int kRows = 25;
  static constexpr int kColumns = 80;
  static constexpr int kStatusRow = 25;

  struct Cell {
    char ch = ' ';
    uint8_t attr = 0x07;
    bool operator==(const Cell&) const = default;
  };
  using Row = std::array<Cell, kColumns>;

  LocalScreen();

  // Writes text at the cursor, interpreting CR, LF, BS, BEL, TAB and the ANSI
  // sequences SGR ("m"), erase display ("2J"), erase line ("K") and cursor
  // position ("H").  Text wraps at column 80; a line feed on row 24 scrolls
  // rows 1-24 and never touches the status line.
  void Write(std::string_view bytes);
  // Ends the current line (carriage return and line feed).
  void NewLine();
  void Clear();

  int CursorRow() const { return row_; }
  int CursorColumn() const { return column_; }
  void SetCursor(int row, int column);

  // Scrolls rows top..bottom up by `lines`, filling with blanks of `fill_attr`.
  void ScrollUp(int top, int bottom, int lines, uint8_t fill_attr = 0x07);
  // Writes text straight into the cells, without moving the cursor.
  void PutText(int row, int column, std::string_view text, uint8_t attr);

  uint8_t CurrentAttribute() const { return attr_; }
  uint8_t AttributeAt(int row, int column) const;
  char CharAt(int row, int column) const;
  // The row's characters with trailing blanks removed.
  std::string RowText(int row) const;
  // Every row joined with '\n', trailing blanks of each row removed.
  std::string Text() const;
  // Bells received (counted, not drawn).
  int bell_count() const { return bells_; }

  // The cells of a row (1-based), and a number that changes whenever any of
  // them may have changed, so that a renderer looks only at those rows.
  const Row& RowCells(int row) const { return cells_[row - 1]; }
  uint32_t RowVersion(int row) const { return row_versions_[row - 1]; }

  void SetRenderer(ScreenRenderer* renderer);
  // Has the renderer show any change it has held back; the door calls it
  // before it waits, pauses, runs a child program or ends.
  void Present();

 private:
  void PutChar(char c);
  void Touch(int row) { ++row_versions_[row - 1]; }
  void TouchRows(int top, int bottom);
  void LineFeed();
  void ApplyEscape(std::string_view params, char command);
  void Changed();

  std::array<Row, kRows> cells_;
  std::array<uint32_t, kRows> row_versions_{};
  int row_ = 1, column_ = 1;
  uint8_t attr_ = 0x07;
  int bells_ = 0;
  std::string pending_escape_;  // an escape sequence split across writes
  ScreenRenderer* renderer_ = nullptr;
};

// Shows a LocalScreen somewhere (a host terminal).
class ScreenRenderer {
 public:
  virtual ~ScreenRenderer() = default;
  // Draws the screen now.
  virtual void Render(const LocalScreen& screen) = 0;
  // The screen changed: a renderer may draw now or hold the change back
  // until Present.
  virtual void ScreenChanged(const LocalScreen& screen) { Render(screen); }
  // Draws whatever change was held back.
  virtual void Present(const LocalScreen&) {}
};

}  // namespace lark
