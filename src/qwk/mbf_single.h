#pragma once

#include <cstdint>
#include <string>

namespace lark {

// The 4-byte Microsoft Binary Format single of a whole number, as the index
// files of a packet store record numbers: byte 3 the exponent (bit count +
// 128), bytes 2..0 the mantissa below the leading bit, most significant in
// byte 2, whose top bit is the (clear) sign.  Only 1 to 65535 are encoded;
// any other value gives four zero bytes (the format's zero).
std::string EncodeMbfSingle(int64_t value);

}  // namespace lark
