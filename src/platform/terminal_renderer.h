#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/screen.h"

namespace lark {

// Draws a LocalScreen on a host terminal with ANSI sequences.  It keeps the
// last frame it drew and sends only the rows that changed since (within them
// only the changed cells), then puts the terminal's cursor where the
// screen's cursor is; each frame is one write.  After a quiet spell changes
// are drawn at once, up to kBurstFrames frames (the greeting of a call is
// one such burst); a steady stream of changes gets one frame per tick of
// kFrameMilliseconds: a change without a frame is held back until the next
// change that gets one or until Present.  Cell text is converted
// from code page 437 to UTF-8 unless the terminal shows code page 437 itself.
class TerminalRenderer : public ScreenRenderer {
 public:
  using Sink = std::function<void(std::string_view)>;
  // Milliseconds of a steady clock.
  using Milliseconds = std::function<int64_t()>;
  static constexpr int64_t kFrameMilliseconds = 33;
  static constexpr int kBurstFrames = 32;

  // Writes to a terminal descriptor (not closed by the renderer).
  TerminalRenderer(int fd, bool cp437_output);
  // Hands every frame's bytes to `sink`; `now` replaces the steady clock.
  TerminalRenderer(Sink sink, bool cp437_output, Milliseconds now = nullptr);

  void Render(const LocalScreen& screen) override;
  void ScreenChanged(const LocalScreen& screen) override;
  void Present(const LocalScreen& screen) override;
  // Forgets the last frame, so the next one is drawn whole (after something
  // else used the terminal).
  void Invalidate() { have_frame_ = false; }

 private:
  using Cell = LocalScreen::Cell;
  void DrawRow(const LocalScreen& screen, int r, std::string* out);
  void MoveTo(int row, int column, std::string* out);
  void SetAttribute(uint8_t attr, std::string* out);
  void AppendGlyph(char ch, std::string* out) const;
  // Takes the credit for a frame now; false when the credit is spent.
  bool TakeFrameCredit();

  Sink sink_;
  bool cp437_output_;
  Milliseconds now_;
  bool have_frame_ = false;
  bool held_back_ = false;
  // Frames that may be drawn at once; one comes back per tick.
  int frame_credit_ = kBurstFrames;
  int64_t credit_ms_ = 0;
  std::array<LocalScreen::Row, LocalScreen::kRows> frame_;
  // The screen's row versions when the frame was drawn.
  std::array<uint32_t, LocalScreen::kRows> drawn_versions_{};
  // Where the terminal's cursor and colour are now; 0 / -1 when unknown.
  int row_ = 0, column_ = 0;
  int attr_ = -1;
};

}  // namespace lark
