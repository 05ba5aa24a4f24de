/*
 * Chooses the message-base implementation from a conference's definition, so that callers work
 * through the MessageBase interface.
 */
#include "rbbs/message_base.h"

#include "platform/text.h"
#include "rbbs/conference_state.h"

namespace lark {

const MessageBase& MessageBaseFor(const ConferenceRecord& conference) {
  // A BaseType other than "F", blank included, selects the RBBS-PC file.
  if (UpperCase(Trim(conference.BaseType)) != "F") return RbbsMessageFileBase();
  return MsgDirBase(IsYes(conference.NetmailArea) ? BaseKind::kNetmailArea : BaseKind::kEchoArea);
}

const MessageBase& CurrentBase() { return MessageBaseFor(CurrentConf().Record); }

const MessageBase& BaseOf(int conference) { return MessageBaseFor(ConfState(conference).Record); }

}  // namespace lark
