#pragma once

#include <string>
#include <string_view>

#include "platform/env.h"

namespace lark {

// Reads the door information file RBBS-PC wrote for this call into the
// session (line, caller, graphics, security, time).  Returns 0 or the DOS
// error number of the open.
[[nodiscard]] int ReadDoorInfoFile(std::string_view path);

// The door information file of a node in the current directory:
// "DORINFO<node>.DEF", or "DINF<node>.DEF" when only that one exists.
std::string DoorInfoFileName(Env* env, std::string_view node_id);

// Whether that file names the line COM0, which is how RBBS-PC starts a
// local logon: the call is shown on the door's own terminal and read from
// its keyboard.  Read before the door context exists, to choose the console.
bool DoorInfoNamesLocalLine(Env* env, std::string_view node_id);

}  // namespace lark
