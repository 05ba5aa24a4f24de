#include "session/terminal_safe_text.h"

#include "session/door_session.h"

namespace lark {

namespace {

constexpr char kBel = 7;

bool InRange(char c, int low, int high) {
  const unsigned char u = static_cast<unsigned char>(c);
  return u >= low && u <= high;
}

// ESC ], ESC P, ESC ^ and ESC _ open a string.
bool OpensString(char c) { return c == ']' || c == 'P' || c == '^' || c == '_'; }

// Past the terminator of the string whose text starts at `at`, or the end of
// the text.
size_t StringEnd(std::string_view text, size_t at) {
  for (size_t i = at; i < text.size(); ++i) {
    if (text[i] == kBel) return i + 1;
    if (text[i] == kEsc && i + 1 < text.size() && text[i + 1] == '\\') return i + 2;
  }
  return text.size();
}

struct Sequence {
  size_t end;     // past its final byte, or where it was cut short
  bool complete;  // it has its final byte
};

// The escape sequence whose ESC is at `at`: a control sequence ESC [,
// parameters and intermediates (0x20-0x3F), final byte 0x40-0x7E; any other
// ESC, intermediates (0x20-0x2F), final byte 0x30-0x7E.
Sequence ScanSequence(std::string_view text, size_t at) {
  size_t i = at + 1;
  const bool control = i < text.size() && text[i] == '[';
  if (control) ++i;
  while (i < text.size() && InRange(text[i], 0x20, control ? 0x3F : 0x2F)) ++i;
  if (i < text.size() && InRange(text[i], control ? 0x40 : 0x30, 0x7E)) return {i + 1, true};
  return {i, false};
}

}  // namespace

std::string TerminalSafeText(std::string_view text, int graphics_mode) {
  const bool ansi = graphics_mode >= kGraphicsAnsi;
  std::string out;
  size_t i = 0;
  for (;;) {
    const size_t esc = text.find(kEsc, i);
    out.append(text.substr(i, esc == std::string_view::npos ? esc : esc - i));
    if (esc == std::string_view::npos) return out;
    if (esc + 1 < text.size() && OpensString(text[esc + 1])) {
      i = StringEnd(text, esc + 2);
      continue;
    }
    const Sequence sequence = ScanSequence(text, esc);
    if (ansi && sequence.complete) out.append(text.substr(esc, sequence.end - esc));
    i = sequence.end;
  }
}

}  // namespace lark
