#pragma once

#include <cstdint>
#include <string_view>

namespace lark {

// The message key of a key text: the CRC-16/XMODEM of the text upper-cased
// (a-z only), stored high byte first.  This is the little-endian 16-bit
// reading of those two bytes, the form in which pointers hold keys (SetInt16
// of it writes the same two bytes).  0 = none.
int16_t MessageKeyOfText(std::string_view key_text);

}  // namespace lark
