#pragma once

#include <string_view>

namespace lark {

// The door's own flags file tag for OpenFlagsFile.
inline constexpr std::string_view kDoorFlagsTag = "LKSP";

// Named locks between nodes: "MESSAGE", "USER", "MISC", "LKFILES", "LKCFG",
// "LKUSER" (any case).  They are taken under every network type.
// LockResource returns when the resource is held; it may end the call on a
// sysop abort or a lost carrier while waiting.
void LockResource(std::string_view name);
void UnlockResource(std::string_view name);
void UnlockAllResources();

// Opens LKFLAGS (path = kDoorFlagsTag) or the IBMFLAGS
// file in the directory of the message file `path`, creating it when missing.
void OpenFlagsFile(std::string_view path);
// Opens both: LKFLAGS and the IBMFLAGS beside conference 1's message file.
void OpenSessionFlagsFiles();
// Closes both flags files (sysop's shell, leaving the door).
void CloseFlagsFiles();

// Gives the rest of this pass to other processes.
void ReleaseTimeSlice();

}  // namespace lark
