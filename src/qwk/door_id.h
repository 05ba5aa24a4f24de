#pragma once

namespace lark {

// Writes DOOR.ID into the work directory: the door's name and version and
// the control name and commands that reply packets may address to it.  A
// file that cannot be written ends the call ("Disk error - program aborted.").
void WriteDoorId();

// The addressee of control messages in reply packets.
inline constexpr const char* kControlName = "LARKSPR+";

}  // namespace lark
