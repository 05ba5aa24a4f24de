#include "rbbs/message_base.h"

#include "platform/text.h"
#include "rbbs/conference_state.h"
#include "session/door_context.h"

namespace lark {

const MessageBase& MessageBaseFor(const ConferenceRecord& conference) {
  // A BaseType other than "F", blank included, selects the RBBS-PC file.
  if (UpperCase(Trim(conference.BaseType)) != "F") return RbbsMessageFileBase();
  return MsgDirBase(IsYes(conference.NetmailArea) ? BaseKind::kNetmailArea : BaseKind::kEchoArea);
}

const MessageBase& CurrentBase() { return MessageBaseFor(CurrentConf().Record); }

const MessageBase& BaseOf(int conference) {
  // The current conference's definition is at hand; another's is decoded
  // from the table (an empty one for a number the board does not have).
  if (conference == CurrentConf().CurrentConference) return CurrentBase();
  return MessageBaseFor(Door().conferences.Get(conference));
}

}  // namespace lark
