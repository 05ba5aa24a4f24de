#include "platform/screen.h"

#include <algorithm>
#include <vector>

namespace lark {

namespace {

constexpr char kEsc = 27;
// A sequence longer than this is not one the screen knows; it is dropped so
// that a stray Esc cannot swallow the rest of the output.
constexpr size_t kMaxEscapeLength = 32;

// ANSI colour numbers (red = 1, ..., as terminals count) to PC colour numbers
// (blue = 1, ..., as the video attribute counts).  The mapping is its own
// inverse.
constexpr uint8_t kAnsiToPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

std::vector<int> ParseParameters(std::string_view params) {
  std::vector<int> values;
  int value = 0;
  bool any = false;
  for (char c : params) {
    if (c >= '0' && c <= '9') {
      value = std::min(value * 10 + (c - '0'), 9999);
      any = true;
    } else if (c == ';') {
      values.push_back(any ? value : -1);
      value = 0;
      any = false;
    }
  }
  values.push_back(any ? value : -1);
  return values;
}

// Bytes of a control sequence after "ESC [": parameters and intermediates.
bool IsSequenceBody(unsigned char c) { return c >= 0x20 && c <= 0x3F; }
bool IsSequenceFinal(unsigned char c) { return c >= 0x40 && c <= 0x7E; }

}  // namespace

LocalScreen::LocalScreen() = default;

void LocalScreen::Write(std::string_view bytes) {
  for (char ch : bytes) {
    const unsigned char c = static_cast<unsigned char>(ch);
    if (!pending_escape_.empty()) {
      if (pending_escape_.size() == 1) {
        // Only "ESC [" starts a sequence the screen reads; any other
        // two-byte escape is swallowed.
        if (ch == '[') {
          pending_escape_.push_back(ch);
        } else {
          pending_escape_.clear();
        }
        continue;
      }
      if (IsSequenceFinal(c)) {
        std::string params = pending_escape_.substr(2);
        pending_escape_.clear();
        ApplyEscape(params, ch);
        continue;
      }
      if (IsSequenceBody(c) && pending_escape_.size() < kMaxEscapeLength) {
        pending_escape_.push_back(ch);
        continue;
      }
      // A control byte or an overlong sequence ends the sequence unread; the
      // byte itself is written as usual.
      pending_escape_.clear();
    }
    if (ch == kEsc) {
      pending_escape_.assign(1, ch);
    } else {
      PutChar(ch);
    }
  }
  Changed();
}

void LocalScreen::NewLine() {
  column_ = 1;
  LineFeed();
  Changed();
}

void LocalScreen::Clear() {
  for (auto& row : cells_) row.fill(Cell{});
  TouchRows(1, kRows);
  row_ = 1;
  column_ = 1;
  pending_escape_.clear();
  Changed();
}

void LocalScreen::SetCursor(int row, int column) {
  row_ = std::clamp(row, 1, kRows);
  column_ = std::clamp(column, 1, kColumns);
  Changed();
}

void LocalScreen::ScrollUp(int top, int bottom, int lines, uint8_t fill_attr) {
  top = std::max(top, 1);
  bottom = std::min(bottom, kRows);
  if (top > bottom || lines <= 0) return;
  const int height = bottom - top + 1;
  lines = std::min(lines, height);
  for (int r = top; r <= bottom; ++r) {
    const int source = r + lines;
    if (source <= bottom) {
      cells_[r - 1] = cells_[source - 1];
    } else {
      cells_[r - 1].fill(Cell{' ', fill_attr});
    }
  }
  TouchRows(top, bottom);
  Changed();
}

void LocalScreen::PutText(int row, int column, std::string_view text, uint8_t attr) {
  if (row < 1 || row > kRows) return;
  Touch(row);
  for (size_t i = 0; i < text.size(); ++i) {
    const int c = column + static_cast<int>(i);
    if (c < 1) continue;
    if (c > kColumns) break;
    cells_[row - 1][c - 1] = Cell{text[i], attr};
  }
  Changed();
}

uint8_t LocalScreen::AttributeAt(int row, int column) const {
  if (row < 1 || row > kRows || column < 1 || column > kColumns) return 0;
  return cells_[row - 1][column - 1].attr;
}

char LocalScreen::CharAt(int row, int column) const {
  if (row < 1 || row > kRows || column < 1 || column > kColumns) return ' ';
  return cells_[row - 1][column - 1].ch;
}

std::string LocalScreen::RowText(int row) const {
  if (row < 1 || row > kRows) return std::string();
  std::string text;
  for (const Cell& cell : cells_[row - 1]) text.push_back(cell.ch);
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

std::string LocalScreen::Text() const {
  std::string text;
  for (int r = 1; r <= kRows; ++r) {
    if (r > 1) text.push_back('\n');
    text += RowText(r);
  }
  return text;
}

void LocalScreen::SetRenderer(ScreenRenderer* renderer) {
  renderer_ = renderer;
  Changed();
}

void LocalScreen::Present() {
  if (renderer_ != nullptr) renderer_->Present(*this);
}

void LocalScreen::TouchRows(int top, int bottom) {
  for (int r = top; r <= bottom; ++r) Touch(r);
}

void LocalScreen::PutChar(char c) {
  switch (c) {
    case '\r': column_ = 1; return;
    case '\n': LineFeed(); return;
    case '\b':
      if (column_ > 1) --column_;
      return;
    case '\a': ++bells_; return;
    case '\f': return;
    case '\t': {
      const int next = ((column_ - 1) / 8 + 1) * 8 + 1;
      if (next > kColumns) {
        column_ = 1;
        LineFeed();
      } else {
        column_ = next;
      }
      return;
    }
    default: break;
  }
  cells_[row_ - 1][column_ - 1] = Cell{c, attr_};
  Touch(row_);
  if (++column_ > kColumns) {
    column_ = 1;
    LineFeed();
  }
}

void LocalScreen::LineFeed() {
  // The output area is rows 1-24; the status row below it never scrolls.
  if (row_ >= kStatusRow - 1) {
    // The renderer hears of the scroll with the rest of the write.
    ScreenRenderer* renderer = renderer_;
    renderer_ = nullptr;
    ScrollUp(1, kStatusRow - 1, 1, 0x07);
    renderer_ = renderer;
    row_ = kStatusRow - 1;
  } else {
    ++row_;
  }
}

void LocalScreen::ApplyEscape(std::string_view params, char command) {
  const std::vector<int> values = ParseParameters(params);
  auto value_or = [&](size_t index, int fallback) {
    return index < values.size() && values[index] >= 0 ? values[index] : fallback;
  };
  switch (command) {
    case 'm':
      for (int v : values) {
        if (v <= 0) {
          attr_ = 0x07;
        } else if (v == 1) {
          attr_ |= 0x08;
        } else if (v >= 30 && v <= 37) {
          attr_ = static_cast<uint8_t>((attr_ & 0xF8) | kAnsiToPc[v - 30]);
        } else if (v >= 40 && v <= 47) {
          attr_ = static_cast<uint8_t>((attr_ & 0x8F) | (kAnsiToPc[v - 40] << 4));
        }
      }
      break;
    case 'J':
      // Clears the caller's part of the screen; the status row is the
      // sysop's and stays.
      if (value_or(0, 0) == 2) {
        for (int r = 1; r < kStatusRow; ++r) cells_[r - 1].fill(Cell{' ', attr_});
        TouchRows(1, kStatusRow - 1);
        row_ = 1;
        column_ = 1;
      }
      break;
    case 'K':
      for (int c = column_; c <= kColumns; ++c) cells_[row_ - 1][c - 1] = Cell{' ', attr_};
      Touch(row_);
      break;
    case 'H':
    case 'f':
      row_ = std::clamp(value_or(0, 1), 1, kRows);
      column_ = std::clamp(value_or(1, 1), 1, kColumns);
      break;
    default: break;  // other sequences are read and ignored
  }
}

void LocalScreen::Changed() {
  if (renderer_ != nullptr) renderer_->ScreenChanged(*this);
}

}  // namespace lark
