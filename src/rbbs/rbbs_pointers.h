#pragma once

#include <cstdint>

// Moving the caller's last-read pointers: in the conference's RBBS-PC user
// file (with a copy in U.LKS), or for a message-directory conference in U.LKS
// as a message key.  Every operation prints and logs its own failures and
// leaves the pointer unchanged then.  The conference's MessageBase picks the
// form; the per-kind forms below are its parts.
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

// Records today as the date up to which new-file listings were sent.
void StampNewFilesDate(int conference);

// The RBBS-PC forms: the pointer in the user file, its copy in U.LKS.
void RaiseRbbsPointerAfterDownload(int conference);
void RaiseRbbsPointerAfterReading(int conference);
bool SetRbbsPointer(int conference, int16_t value);
// The pointer taken as current is the one in the user file, which online
// reading moves without touching the copy in U.LKS.
void RestoreRbbsPreviousPointer(int conference);

// The message-directory forms: the key in U.LKS.  `key` names the last
// message taken.
void UpdateMsgDirPointer(int conference, int16_t key, bool from_reading);
bool SetMsgDirPointer(int conference, int16_t value);
void RestoreMsgDirPreviousPointer(int conference);

}  // namespace lark
