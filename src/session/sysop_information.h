#pragma once

#include <cstdint>
#include <string_view>

namespace lark {

// Conference 1's numbers as the screen shows them.
struct MainBaseFigures {
  int32_t highest_message = 0;
  int32_t last_read = 0;  // the caller's pointer there
};

// The "I" command's screen: the door's version, paths, environment, the
// caller's line, memory, conference 1's files and numbers and the side-file
// names, then a key.
void SysopInformation(std::string_view os_text, const MainBaseFigures& main_base);

}  // namespace lark
