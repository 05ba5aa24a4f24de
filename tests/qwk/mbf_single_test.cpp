/*
 * Checks the four-byte Microsoft Binary Format encoding of whole numbers from 1 to 65535. Known
 * byte patterns come first, then DecodeMbf reads back the encoding of the full range, and values
 * outside it must give four zero bytes.
 */
#include "qwk/mbf_single.h"

#include <cmath>
#include <string>

#include <gtest/gtest.h>

namespace lark {
namespace {

// Reads an MBF single back: exponent byte 3 (bias 129 with the mantissa's
// leading 1 implied), sign in bit 7 of byte 2.
double DecodeMbf(const std::string& b) {
  const auto u = [&](int i) { return static_cast<uint32_t>(static_cast<uint8_t>(b[i])); };
  if (u(3) == 0) return 0.0;
  const uint32_t mantissa = ((u(2) | 0x80) << 16) | (u(1) << 8) | u(0);
  // The mantissa is read as a 24-bit integer, 23 bits too high, so the shift is 129 + 23 = 152.
  // For 3 the bytes 00 00 40 82 give 0xC00000 and 130 - 152 = -22, and 12582912 / 4194304 is 3.
  const double value = std::ldexp(static_cast<double>(mantissa), static_cast<int>(u(3)) - 152);
  return (u(2) & 0x80) ? -value : value;
}

TEST(MbfSingleTest, KnownEncodings) {
  struct Case {
    int64_t value;
    std::string bytes;
  } cases[] = {
      {1, std::string("\x00\x00\x00\x81", 4)},   {2, std::string("\x00\x00\x00\x82", 4)},
      {3, std::string("\x00\x00\x40\x82", 4)},   {7, std::string("\x00\x00\x60\x83", 4)},
      {129, std::string("\x00\x00\x01\x88", 4)}, {255, std::string("\x00\x00\x7F\x88", 4)},
      {256, std::string("\x00\x00\x00\x89", 4)}, {65535, std::string("\x00\xFF\x7F\x90", 4)},
  };
  for (const Case& c : cases) EXPECT_EQ(EncodeMbfSingle(c.value), c.bytes) << c.value;
}

TEST(MbfSingleTest, EveryRecordNumberReadsBack) {
  // Sixteen bits fit into the 24-bit mantissa, so the comparison can ask for exact equality.
  for (int64_t n = 1; n <= 65535; ++n) {
    const std::string bytes = EncodeMbfSingle(n);
    ASSERT_EQ(bytes.size(), 4u);
    ASSERT_EQ(DecodeMbf(bytes), static_cast<double>(n)) << n;
    ASSERT_EQ(static_cast<uint8_t>(bytes[2]) & 0x80, 0) << n;
  }
}

TEST(MbfSingleTest, OutOfRangeIsZero) {
  for (int64_t n : {int64_t{0}, int64_t{-1}, int64_t{65536}, int64_t{100000}})
    EXPECT_EQ(EncodeMbfSingle(n), std::string(4, '\0')) << n;
}

}  // namespace
}  // namespace lark
