#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace lark {

// The words of a caller's line, split at blanks (runs of blanks make no
// empty words).
std::vector<std::string> SplitAtBlanks(std::string_view line);

}  // namespace lark
