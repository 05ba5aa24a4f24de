/*
 * Implements byte-wise text helpers that return new strings and leave their input alone. The
 * larger ones are built from the smaller: the yes test trims and upper-cases, and the counted
 * substring cuts from the left of the uncounted one. Positions are 1-based outside and converted
 * to 0-based at each string_view call, after range checks that keep substr from throwing.
 */
#include "platform/text.h"

#include <algorithm>

namespace lark {

namespace {

char LowerChar(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

}  // namespace

char UpperChar(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

std::string UpperCase(std::string_view text) {
  std::string out(text);
  // The ASCII-only mapping is independent of the locale, so code page 437 letters above 127 stay
  // as they are.
  std::transform(out.begin(), out.end(), out.begin(), UpperChar);
  return out;
}

std::string LowerCase(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), LowerChar);
  return out;
}

std::string TrimLeft(std::string_view text) {
  size_t start = text.find_first_not_of(' ');
  return start == std::string_view::npos ? std::string() : std::string(text.substr(start));
}

std::string TrimRight(std::string_view text) {
  size_t end = text.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string() : std::string(text.substr(0, end + 1));
}

std::string Trim(std::string_view text) { return TrimLeft(TrimRight(text)); }

bool IsYes(std::string_view setting) { return UpperCase(Trim(setting)) == "Y"; }

std::string TrimFieldRight(std::string_view text) {
  size_t end = text.size();
  while (end > 0 && (text[end - 1] == ' ' || text[end - 1] == '\0')) --end;
  return std::string(text.substr(0, end));
}

std::string PadRight(std::string_view text, size_t width) {
  std::string out(text.substr(0, width));
  // The text is already cut to width here, so the resize only ever adds blanks.
  out.resize(width, ' ');
  return out;
}

std::string PadLeft(std::string_view text, size_t width) {
  // Longer text comes back uncut, unlike in PadRight; this check also keeps the unsigned
  // subtraction below from wrapping.
  if (text.size() >= width) return std::string(text);
  return std::string(width - text.size(), ' ') + std::string(text);
}

std::string Left(std::string_view text, int64_t count) {
  // A negative count must stop here, since the cast to size_t would turn it into a huge one.
  if (count <= 0) return {};
  return std::string(text.substr(0, static_cast<size_t>(count)));
}

std::string Right(std::string_view text, int64_t count) {
  if (count <= 0) return {};
  if (static_cast<size_t>(count) >= text.size()) return std::string(text);
  return std::string(text.substr(text.size() - static_cast<size_t>(count)));
}

std::string Mid(std::string_view text, int64_t start) {
  if (start < 1) start = 1;
  // A start just past the end gives an empty text: Mid("ABC", 4) is "".
  if (static_cast<size_t>(start) > text.size()) return {};
  return std::string(text.substr(static_cast<size_t>(start - 1)));
}

std::string Mid(std::string_view text, int64_t start, int64_t count) {
  // Mid("HELLO", 2, 3) first takes "ELLO", then its left three bytes, "ELL".
  return Left(Mid(text, start), count);
}

int64_t InStr(std::string_view text, std::string_view needle, int64_t start) {
  if (start < 1) start = 1;
  // One past the end is still allowed, so an empty needle is found there: InStr("AB", "", 3) is 3.
  if (static_cast<size_t>(start) > text.size() + 1) return 0;
  size_t pos = text.find(needle, static_cast<size_t>(start - 1));
  return pos == std::string_view::npos ? 0 : static_cast<int64_t>(pos) + 1;
}

bool IsPlainNumber(std::string_view text) {
  // Nine digits reach at most 999999999, which an int32 holds; ten could exceed it.
  if (text.empty() || text.size() > 9) return false;
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (UpperChar(a[i]) != UpperChar(b[i])) return false;
  }
  return true;
}

}  // namespace lark
