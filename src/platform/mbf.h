#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The 4-byte Microsoft Binary Format single, as the BBS's user files keep
// counts and the index files of a packet keep record numbers: byte 3 the
// exponent (bit count + 128; 0 for zero), bytes 2..0 the mantissa below the
// implied leading bit, most significant in byte 2, whose top bit is the sign.
namespace lark {

// The single of a whole number.  Only 1 to 65535 are encoded; any other
// value gives four zero bytes (the format's zero).
std::string EncodeMbfSingle(int64_t value);

// Decimal text of a single as the door shows stored counts: "0" for zero,
// "> 33.5 Million" from 2^24 on.
std::string MbfToText(std::string_view four_bytes);

}  // namespace lark
