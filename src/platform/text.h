#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Byte-string helpers in the manner of the door's own text handling.  Text is
// bytes in code page 437; case changes touch only the ASCII letters.
namespace lark {

// One byte upper-cased: only the ASCII letters change.
char UpperChar(char c);
std::string UpperCase(std::string_view text);
std::string LowerCase(std::string_view text);

std::string TrimLeft(std::string_view text);   // removes leading blanks
std::string TrimRight(std::string_view text);  // removes trailing blanks
std::string Trim(std::string_view text);       // both ends
// Whether a one-letter setting says yes: "Y" in either case, blanks around
// it ignored.
bool IsYes(std::string_view setting);
// Removes trailing blanks and NUL bytes, as stored text fields are read.
std::string TrimFieldRight(std::string_view text);

// Cuts or pads with blanks to exactly `width` bytes.
std::string PadRight(std::string_view text, size_t width);
// Pads with blanks on the left to at least `width` bytes.
std::string PadLeft(std::string_view text, size_t width);

// BASIC-style 1-based substring helpers.  Out-of-range arguments give the
// empty or whole text rather than failing.
std::string Left(std::string_view text, int64_t count);
std::string Right(std::string_view text, int64_t count);
std::string Mid(std::string_view text, int64_t start);
std::string Mid(std::string_view text, int64_t start, int64_t count);
// 1-based position of `needle` at or after `start`, 0 when absent.
int64_t InStr(std::string_view text, std::string_view needle, int64_t start = 1);

// Decimal value of the text's leading number: leading blanks are skipped, an
// optional sign and digits are read, anything after them is ignored.  Text
// without a number is 0.  Inline: the scans read a few numbers per record
// of every message file.
inline int64_t DecimalValue(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
    negative = text[i] == '-';
    ++i;
  }
  int64_t value = 0;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
    if (value < (int64_t{1} << 56)) value = value * 10 + (text[i] - '0');
    ++i;
  }
  return negative ? -value : value;
}
// Whether the text is one to nine decimal digits and nothing else: a number
// DecimalValue reads whole and that fits an int32.
bool IsPlainNumber(std::string_view text);

// Case-insensitive comparison of ASCII text.
bool EqualsIgnoreCase(std::string_view a, std::string_view b);

}  // namespace lark
