#pragma once

#include <string>
#include <string_view>

#include "platform/env.h"

namespace lark {

// A door information file that lacks what a call needs (the caller's name,
// the minutes left): the door refuses it rather than start a call for nobody.
inline constexpr int kDoorInfoIncomplete = -1;

// Reads the door information file RBBS-PC wrote for this call into the
// session (line, caller, graphics, security, time).  Returns 0, the DOS
// error number of the open, or kDoorInfoIncomplete with the session left
// as it was and `missing` naming what the file lacks.
[[nodiscard]] int ReadDoorInfoFile(std::string_view path, std::string* missing = nullptr);

// The door information file names of a node, in the order they are looked
// for in the current directory: "DORINFO<node>.DEF", then "DINF<node>.DEF".
std::string PrimaryDoorInfoName(std::string_view node_id);
std::string FallbackDoorInfoName(std::string_view node_id);

// The door information file of a node in the current directory: the first
// name, or the second when only that one exists.
std::string DoorInfoFileName(Env* env, std::string_view node_id);

// Whether that file names the line COM0, which is how RBBS-PC starts a
// local logon: the call is shown on the door's own terminal and read from
// its keyboard.  Read before the door context exists, to choose the console.
bool DoorInfoNamesLocalLine(Env* env, std::string_view node_id);

}  // namespace lark
