#pragma once

#include <string>

#include "rbbs/message_base.h"

// Who is a member of the current conference under a name (upper case), by
// kind of message base: the parts of MessageBase::MemberNamed.
namespace lark {

// An RBBS-PC conference: its user file, searched by the placement hash; the
// search leaves the record it read in the current conference, so the
// caller's own is read back.
NameOwner RbbsMemberNamed(int conference, const std::string& name);

// A message-directory conference: its U.LKS records in order, under
// "LKFILES".
NameOwner MsgDirMemberNamed(int conference, const std::string& name);

}  // namespace lark
