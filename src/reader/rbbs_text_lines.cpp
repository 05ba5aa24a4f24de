#include "reader/rbbs_text_lines.h"

#include <string>

#include "session/door_session.h"

namespace lark {

namespace {

constexpr std::string_view kSeenBy = "SEEN-BY:";
constexpr char kKludge = 0x01;

// Cuts every "SEEN-BY:" that starts a line up to and with its line end.
std::string WithoutRoutingLines(std::string_view text) {
  std::string out(text);
  const std::string marker = std::string(1, kLineSeparator) + std::string(kSeenBy);
  size_t at = 0;
  while ((at = out.find(marker, at)) != std::string::npos) {
    const size_t from = at + 1;
    const size_t end = out.find(kLineSeparator, from);
    out.erase(from, end == std::string::npos ? std::string::npos : end - from + 1);
    at = from - 1;
  }
  return out;
}

}  // namespace

MessageLines RbbsMessageLines(std::string_view stored) {
  const std::string text = WithoutRoutingLines(stored);
  MessageLines lines;
  size_t start = 0;
  while (lines.size() < kMaxMessageLines) {
    const size_t end = text.find(kLineSeparator, start);
    const std::string piece =
        text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    const bool last = end == std::string::npos;
    const bool kludge = !piece.empty() && piece[0] == kKludge;
    // Text after the last line end is a line of its own unless empty.
    if (!kludge && (!last || !piece.empty())) lines.push_back(piece.empty() ? " " : piece);
    if (last) break;
    start = end + 1;
  }
  return lines;
}

}  // namespace lark
