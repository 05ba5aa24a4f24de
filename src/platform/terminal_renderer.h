#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/screen.h"

namespace lark {

// Draws a LocalScreen on a host terminal with ANSI sequences.  It keeps the
// last frame it drew and sends only the cells that changed since, then puts
// the terminal's cursor where the screen's cursor is.  Cell text is converted
// from code page 437 to UTF-8 unless the terminal shows code page 437 itself.
class TerminalRenderer : public ScreenRenderer {
 public:
  using Sink = std::function<void(std::string_view)>;

  // Writes to a terminal descriptor (not closed by the renderer).
  TerminalRenderer(int fd, bool cp437_output);
  // Hands every frame's bytes to `sink`.
  TerminalRenderer(Sink sink, bool cp437_output);

  void Render(const LocalScreen& screen) override;
  // Forgets the last frame, so the next one is drawn whole (after something
  // else used the terminal).
  void Invalidate() { have_frame_ = false; }

 private:
  struct Cell {
    char ch = ' ';
    uint8_t attr = 0x07;
    bool operator==(const Cell&) const = default;
  };
  void MoveTo(int row, int column, std::string* out);
  void SetAttribute(uint8_t attr, std::string* out);
  void AppendGlyph(char ch, std::string* out) const;

  Sink sink_;
  bool cp437_output_;
  bool have_frame_ = false;
  std::array<std::array<Cell, LocalScreen::kColumns>, LocalScreen::kRows> frame_;
  // Where the terminal's cursor and colour are now; 0 / -1 when unknown.
  int row_ = 0, column_ = 0;
  int attr_ = -1;
};

}  // namespace lark
