#pragma once

#include <string>
#include <string_view>

namespace lark {

// dir + "\" + name, without doubling the backslash when dir is a root ("C:\")
// or a bare drive ("C:").
std::string DosJoin(std::string_view dir, std::string_view name);

}  // namespace lark
