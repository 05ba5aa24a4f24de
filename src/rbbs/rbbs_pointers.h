#pragma once

#include <cstdint>

// Moving the caller's last-read pointers: in the conference's RBBS-PC user
// file (with a copy in U.LKS), or for a message-directory conference in U.LKS
// as a message key.  Every operation prints and logs its own failures and
// leaves the pointer unchanged then.
namespace lark {

// After a successful download: every active conference moves up to what
// the packet held (ConfPacketHigh).  The caller first clears the selection
// cache so every conference is loaded afresh.
void UpdatePointersAfterDownload();

// After online reading: the conference's pointer moves to HighestRead.
void UpdatePointerAfterReading(int conference);

// Sets the pointer of one conference to `value` (a message key in a
// message-directory conference), up or down.  True when it was written.
bool SetPointer(int conference, int16_t value);

// The message-directory form of the first two: `key` names the last message
// taken.  Needs the message-directory lookups (MsgDirHooks); without them
// nothing is changed.
void UpdateMsgDirPointer(int conference, int16_t key, bool from_reading);

// Records today as the date up to which new-file listings were sent.
void StampNewFilesDate(int conference);

}  // namespace lark
