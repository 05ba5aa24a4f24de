#pragma once

#include <string>
#include <string_view>

namespace lark {

// Decimal text of a 4-byte Microsoft Binary Format single as the door shows
// stored counts: "0" for zero, "> 33.5 Million" from 2^24 on.
std::string MbfToText(std::string_view four_bytes);

}  // namespace lark
