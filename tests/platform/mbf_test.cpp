/*
 * Checks the conversion of record numbers to four-byte MBF singles and of such singles to text.
 * EncodeMbfSingle is held against fixed byte strings and against DecodeMbf, a separate decoder, so
 * that an error in the encoder cannot cancel itself out. MbfToText is then checked on fixed bytes
 * and on the encoder's own output from 1 to 65535.
 */
#include "platform/mbf.h"

#include <cmath>
#include <string>

#include <gtest/gtest.h>

namespace lark {
namespace {

// Reads an MBF single back: exponent byte 3 (bias 129 with the mantissa's
// leading 1 implied), sign in bit 7 of byte 2.
double DecodeMbf(const std::string& b) {
  // Goes through uint8_t because char may be signed: 0x81 would otherwise widen to 0xFFFFFF81 and
  // spoil the shifts.
  const auto u = [&](int i) { return static_cast<uint32_t>(static_cast<uint8_t>(b[i])); };
  if (u(3) == 0) return 0.0;
  const uint32_t mantissa = ((u(2) | 0x80) << 16) | (u(1) << 8) | u(0);
  // The mantissa is a 24-bit integer with its leading 1 at bit 23, so 152 is the bias of 129 plus
  // those 23 places. For 1 the exponent byte is 129, and 2^23 * 2^(129 - 152) = 1.
  const double value = std::ldexp(static_cast<double>(mantissa), static_cast<int>(u(3)) - 152);
  return (u(2) & 0x80) ? -value : value;
}

TEST(MbfSingleTest, KnownEncodings) {
  struct Case {
    int64_t value;
    // The length is given because the bytes hold NULs, at which a plain C string would end. For
    // 129 the stored 0x01 becomes 0x81 with the implied bit, and 0x810000 * 2^(0x88 - 152) = 129.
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
  for (int64_t n = 1; n <= 65535; ++n) {
    const std::string bytes = EncodeMbfSingle(n);
    // DecodeMbf indexes up to byte 3, so a shorter string must stop the test here.
    ASSERT_EQ(bytes.size(), 4u);
    ASSERT_EQ(DecodeMbf(bytes), static_cast<double>(n)) << n;
    ASSERT_EQ(static_cast<uint8_t>(bytes[2]) & 0x80, 0) << n;
  }
}

TEST(MbfSingleTest, OutOfRangeIsZero) {
  for (int64_t n : {int64_t{0}, int64_t{-1}, int64_t{65536}, int64_t{100000}})
    EXPECT_EQ(EncodeMbfSingle(n), std::string(4, '\0')) << n;
}

TEST(MbfToTextTest, StoredCounts) {
  auto mbf = [](uint8_t b1, uint8_t b2, uint8_t b3, uint8_t b4) {
    return MbfToText(std::string{static_cast<char>(b1), static_cast<char>(b2),
                                 static_cast<char>(b3), static_cast<char>(b4)});
  };
  EXPECT_EQ(mbf(0, 0, 0, 0), "0");
  EXPECT_EQ(mbf(0, 0, 0x00, 0x81), "1");
  EXPECT_EQ(mbf(0, 0, 0x20, 0x87), "80");       // 80 = 1.25 * 2^6
  EXPECT_EQ(mbf(0, 0x80, 0x1C, 0x8B), "1252");  // 1252 = 0x4E4 = 1.0011100100b * 2^10
  EXPECT_EQ(mbf(0x00, 0x24, 0x74, 0x94), "1000000");
  EXPECT_EQ(mbf(0, 0, 0, 0x98), "8388608");         // 2^23
  EXPECT_EQ(mbf(0, 0, 0, 0x99), "> 33.5 Million");  // 2^24
  EXPECT_EQ(mbf(0, 0, 0, 0x80), "1");               // below 1 counts as 1
}

// What the index files write reads back as the same number, the table's
// codings both ways, and every record number the writer encodes.
TEST(MbfSingleTest, EncodedNumbersDecodeToTheirText) {
  struct Case {
    int64_t value;
    std::string bytes;
  } cases[] = {
      {1, std::string("\x00\x00\x00\x81", 4)},
      {80, std::string("\x00\x00\x20\x87", 4)},
      {1252, std::string("\x00\x80\x1C\x8B", 4)},
      {65535, std::string("\x00\xFF\x7F\x90", 4)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EncodeMbfSingle(c.value), c.bytes) << c.value;
    EXPECT_EQ(MbfToText(c.bytes), std::to_string(c.value)) << c.value;
  }
  for (int64_t n = 1; n <= 65535; ++n)
    ASSERT_EQ(MbfToText(EncodeMbfSingle(n)), std::to_string(n)) << n;
  EXPECT_EQ(MbfToText(EncodeMbfSingle(0)), "0");
}

}  // namespace
}  // namespace lark
