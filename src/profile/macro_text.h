#pragma once

#include <string>
#include <string_view>

namespace lark {

// Replaces every occurrence of `macro` in `text` by `value`, left to right;
// the inserted value is never searched again, so a value that contains the
// macro cannot make the expansion run on.
std::string ReplaceMacro(std::string_view text, std::string_view macro, std::string_view value);

}  // namespace lark
