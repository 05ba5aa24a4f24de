#pragma once

#include <string_view>

#include "platform/env.h"

// Becoming a member of a conference through the door: a record in the
// conference's RBBS-PC user file (a join), or in the door's own U.LKS file.
namespace lark {

// Makes the caller a member of the conference: in a message-directory
// conference by a U.LKS record, in an RBBS-PC conference by a copy of the
// caller's conference-1 record placed in a free slot of the conference's
// user file (under the lock "USER").  Prints and logs its own refusals and
// failures; the caller stays a non-member then.
void JoinConference(int conference);

// Makes sure the caller has his U.LKS record of the conference; sets
// ConfDoorRec.
void AddDoorConfUser(int conference);

// The per-kind forms behind MessageBase.  An RBBS-PC conference: a join
// (refused when JoinAllowed is "N"); the caller's U.LKS record found or
// appended beside the user file (under the lock "LKFILES").
void JoinRbbsConference(int conference);
void AddRbbsDoorRecord(int conference);

// Makes the caller a member of a message-directory conference by appending
// a U.LKS record (under the lock "LKFILES"); only for a non-member.
void AddMsgDirMember(int conference);

enum class FreeSlotOutcome { kFound, kFull, kReadError };

struct FreeSlot {
  FreeSlotOutcome outcome = FreeSlotOutcome::kReadError;
  int record_number = 0;  // when found
};

// Probes a user file by the placement hash of `name` for a record that is
// blank or holds a deleted user (NUL then "DELETED USER").  A read error, a
// name shorter than three characters or an empty file gives kReadError; as
// many probes as records without a free one, kFull.
FreeSlot FindFreeUserSlot(File& file, std::string_view name);

}  // namespace lark
