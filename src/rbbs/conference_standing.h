#pragma once

// The caller's standing in the current conference, by kind of message base:
// the parts of the selection each MessageBase uses.
namespace lark {

// An RBBS-PC conference: the caller's record in the user file gives his
// security and pointer; an active conference gets his U.LKS record too.
void LoadRbbsStanding(int conference);

// A message-directory conference: the caller's U.LKS record (found or
// re-read under "LKFILES") is his membership, its key his pointer.  A
// caller below its read security finds it unavailable.
void LoadMsgDirStanding(int conference);

}  // namespace lark
