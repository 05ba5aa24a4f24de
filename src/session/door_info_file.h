#pragma once

#include <string>
#include <string_view>

namespace lark {

// Reads the door information file RBBS-PC wrote for this call into the
// session (line, caller, graphics, security, time).  Returns 0 or the DOS
// error number of the open.
int ReadDoorInfoFile(std::string_view path);

}  // namespace lark
