#include "platform/mbf.h"

#include <cstdint>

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

std::string MbfToText(std::string_view four_bytes) {
  if (four_bytes.size() < 4) return "0";
  uint32_t b1 = static_cast<uint8_t>(four_bytes[0]);
  uint32_t b2 = static_cast<uint8_t>(four_bytes[1]);
  uint32_t b3 = static_cast<uint8_t>(four_bytes[2]);
  uint32_t b4 = static_cast<uint8_t>(four_bytes[3]);
  if (b4 == 0) return "0";
  int e = static_cast<int>(b4) - 129;
  if (e >= 24) return "> 33.5 Million";
  if (e < 0) return "1";
  uint32_t mantissa;
  if (e <= 7) {
    mantissa = b3 >> (7 - e);
  } else if (e <= 15) {
    mantissa = (b3 * 256 + b2) >> (15 - e);
  } else {
    mantissa = (b3 * 65536 + b2 * 256 + b1) >> (23 - e);
  }
  return std::to_string((uint32_t{1} << e) + mantissa);
}

}  // namespace lark
