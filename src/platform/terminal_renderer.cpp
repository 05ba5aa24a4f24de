#include "platform/terminal_renderer.h"

#include <time.h>
#include <unistd.h>

#include <cerrno>

#include "platform/cp437.h"

namespace lark {

namespace {

// PC colour numbers to ANSI colour numbers (its own inverse).
constexpr int kPcToAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

void WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // the terminal is gone; the screen lives on in memory
    bytes.remove_prefix(static_cast<size_t>(n));
  }
}

}  // namespace

TerminalRenderer::TerminalRenderer(int fd, bool cp437_output)
    : TerminalRenderer([fd](std::string_view bytes) { WriteAll(fd, bytes); }, cp437_output) {}

TerminalRenderer::TerminalRenderer(Sink sink, bool cp437_output, Milliseconds now)
    : sink_(std::move(sink)), cp437_output_(cp437_output), now_(std::move(now)) {
  if (!now_) {
    // The coarse clock (a few milliseconds fine) is enough for frame ticks
    // and costs a fraction of the precise one: it is read at every change.
    now_ = [] {
      timespec now{};
      clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
      return int64_t{now.tv_sec} * 1000 + now.tv_nsec / 1000000;
    };
  }
  credit_ms_ = now_();
}

void TerminalRenderer::ScreenChanged(const LocalScreen& screen) {
  if (!TakeFrameCredit()) {
    held_back_ = true;
    return;
  }
  Render(screen);
}

bool TerminalRenderer::TakeFrameCredit() {
  const int64_t now = now_();
  const int64_t ticks = (now - credit_ms_) / kFrameMilliseconds;
  if (ticks >= kBurstFrames - frame_credit_) {
    frame_credit_ = kBurstFrames;
    credit_ms_ = now;
  } else {
    frame_credit_ += static_cast<int>(ticks);
    credit_ms_ += ticks * kFrameMilliseconds;
  }
  if (frame_credit_ == 0) return false;
  --frame_credit_;
  return true;
}

void TerminalRenderer::Present(const LocalScreen& screen) {
  if (held_back_) Render(screen);
}

void TerminalRenderer::Render(const LocalScreen& screen) {
  std::string out;
  if (!have_frame_) {
    attr_ = -1;
    SetAttribute(0x07, &out);
    out += "\x1b[2J";
    row_ = column_ = 0;
    for (auto& row : frame_) row.fill(Cell{});
  }
  for (int r = 1; r <= LocalScreen::kRows; ++r) {
    const uint32_t version = screen.RowVersion(r);
    if (have_frame_ && drawn_versions_[r - 1] == version) continue;
    drawn_versions_[r - 1] = version;
    if (frame_[r - 1] != screen.RowCells(r)) DrawRow(screen, r, &out);
  }
  have_frame_ = true;
  held_back_ = false;
  MoveTo(screen.CursorRow(), screen.CursorColumn(), &out);
  if (!out.empty()) sink_(out);
}

// The changed cells of one row.
void TerminalRenderer::DrawRow(const LocalScreen& screen, int r, std::string* out) {
  const LocalScreen::Row& cells = screen.RowCells(r);
  LocalScreen::Row& shown_row = frame_[r - 1];
  for (int c = 1; c <= LocalScreen::kColumns; ++c) {
    const Cell& cell = cells[c - 1];
    Cell& shown = shown_row[c - 1];
    // A cleared terminal shows blanks in grey on black, as a fresh frame
    // holds, so only real changes are sent.
    if (cell == shown) continue;
    // A short run of unchanged cells is cheaper to write again than to
    // jump over with a cursor move.
    constexpr int kShortGap = 6;
    if (row_ == r && column_ > 0 && c > column_ && c - column_ <= kShortGap) {
      for (int gap = column_; gap < c; ++gap) {
        const Cell& same = shown_row[gap - 1];
        SetAttribute(same.attr, out);
        AppendGlyph(same.ch, out);
      }
      column_ = c;
    }
    MoveTo(r, c, out);
    SetAttribute(cell.attr, out);
    AppendGlyph(cell.ch, out);
    shown = cell;
    // After the last column terminals differ in where the cursor is.
    column_ = c < LocalScreen::kColumns ? c + 1 : 0;
  }
}

void TerminalRenderer::MoveTo(int row, int column, std::string* out) {
  if (row == row_ && column == column_) return;
  *out += "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H";
  row_ = row;
  column_ = column;
}

void TerminalRenderer::SetAttribute(uint8_t attr, std::string* out) {
  if (attr == attr_) return;
  *out += "\x1b[0";
  if (attr & 0x08) *out += ";1";
  if (attr & 0x80) *out += ";5";
  *out += ";3" + std::to_string(kPcToAnsi[attr & 0x07]);
  *out += ";4" + std::to_string(kPcToAnsi[(attr >> 4) & 0x07]) + "m";
  attr_ = attr;
}

void TerminalRenderer::AppendGlyph(char ch, std::string* out) const {
  const uint8_t byte = static_cast<uint8_t>(ch);
  if (!cp437_output_) {
    AppendUtf8(Cp437Glyph(byte), out);
  } else if (byte < 0x20 || byte == 0x7F) {
    out->push_back(' ');  // a control byte would act on the terminal
  } else {
    out->push_back(ch);
  }
}

}  // namespace lark
