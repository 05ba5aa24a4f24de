#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "fidonet/message/fido_message.h"
#include "rbbs/message_base.h"
#include "rbbs/rbbs_message_file.h"

// Whether a reply may be posted where it is addressed, and why not.
namespace lark {

enum class UndeliveredReason {
  kNone = 0,
  kWrongName = 1,     // From is neither the caller's name nor his alias
  kSecurity = 2,      // a member below the conference's PostSecurity
  kNotMember = 3,     // not a member of the conference
  kNoConference = 4,  // no such conference, or not available to the caller
  kNetmail = 6,       // the netmail area, in a build without netmail posting
};

// What the checks look at.
struct ReplyStanding {
  bool network_caller = false;  // NetUserType not 0
  bool in_range = false;        // the conference is 1..ConferenceCount
  int16_t conf_user_rec = 0;    // ConfUserRec of the conference
  int16_t caller_security = 0;  // Security of the door information file
  int16_t conference_security = 0;
  int16_t post_security = 0;
  int16_t sysop_security = 0;
  std::string from;         // the reply's From, alias applied
  std::string caller_name;  // FIRST LAST, upper case
  std::string alias;        // the caller's alias here, or empty
  BaseKind base = BaseKind::kMessageFile;
  bool netmail_posting = false;  // netmail replies can be posted
};

// Whether a conference number names one of the board's conferences
// (1..ConferenceCount).
bool IsKnownConference(int64_t conference);

UndeliveredReason ReasonFor(const ReplyStanding& standing);

// The text a notice gives for the reason.  `from` is the reply's From,
// `conference_field` its MessageNumber field, `conference_name` the name of
// the conference it was meant for.
std::string ReasonText(UndeliveredReason reason, std::string_view from,
                       std::string_view conference_field, std::string_view conference_name);

// A private reply in a conference that takes no private messages (and a
// caller below SysopSecurity) is made public, and the caller decides:
// "U" posts it public, anything else kills it.  True when it is posted.
bool CheckPrivateAllowed(RbbsMessageHeader* header);
// The same for a *.MSG message, whose Private attribute bit is cleared.
bool CheckPrivateAllowed(MsgHeader* header);

}  // namespace lark
