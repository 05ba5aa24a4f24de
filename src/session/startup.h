#pragma once

#include <string>
#include <string_view>

namespace lark {

// Runs one call from the command line to its end.  Never returns normally:
// the call ends through LeaveDoor, which throws DoorExit.
[[noreturn]] void RunCall(std::string_view command_line);

// The DOS version as the start-up screen shows it ("DOS version 6.22").
std::string OsVersionText(int dos_version);

}  // namespace lark
