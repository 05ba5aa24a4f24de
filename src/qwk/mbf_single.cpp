#include "qwk/mbf_single.h"

namespace lark {

std::string EncodeMbfSingle(int64_t value) {
  std::string bytes(4, '\0');
  if (value < 1 || value > 65535) return bytes;
  int top_bit = 0;
  while ((value >> (top_bit + 1)) != 0) ++top_bit;
  // The leading 1 is implied; the remaining bits fill the 23-bit mantissa
  // from its top.
  const uint32_t mantissa = static_cast<uint32_t>(value - (int64_t{1} << top_bit))
                            << (23 - top_bit);
  bytes[0] = static_cast<char>(mantissa & 0xFF);
  bytes[1] = static_cast<char>((mantissa >> 8) & 0xFF);
  bytes[2] = static_cast<char>((mantissa >> 16) & 0x7F);
  bytes[3] = static_cast<char>(top_bit + 129);
  return bytes;
}

}  // namespace lark
