#pragma once

#include <string_view>

namespace lark {

// The "I" command: the door's version, paths, environment, the caller's
// line, memory, conference 1's files and numbers and the side-file names,
// then a key.  Conference 1 is current afterwards.
void SysopInformation(std::string_view os_text);

}  // namespace lark
