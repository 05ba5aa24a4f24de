#pragma once

#include <string>
#include <string_view>

// After a post: finds the addressee in the current conference's user file
// and sets the member's mail-waiting flag.
namespace lark {

enum class AddresseeVariant {
  kReply,   // a reply from a reply packet
  kOnline,  // a message entered online
};

// The name to look up for a To field (22 characters): "SYSOP" and the
// sysop's full name stand for SysopMsgName; in a reply a name with "@"
// after its first character stands for the part before the "@"; an alias
// of the conference's alias file stands for its user.  Writes "Can't open
// alias file" to the log when the alias file will not open.
std::string AddresseeLookupName(std::string_view to, AddresseeVariant variant);

// Shows "Looking for addressee", looks the name up and, for a member, sets
// the MailWaiting bit under "USER".  The caller's own user record of the
// conference is kept unchanged.
void FlagAddresseeMail(std::string_view to, AddresseeVariant variant);

}  // namespace lark
