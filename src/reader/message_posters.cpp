#include "reader/message_posters.h"

#include "platform/text.h"
#include "rbbs/conference_state.h"
#include "reader/msgdir_posting.h"
#include "reader/netmail_posting.h"
#include "reply/online_rbbs_entry.h"

namespace lark {

MessagePoster PosterFor(int conference) {
  SelectConferenceViaHook(conference);
  const CurrentConferenceState& current = CurrentConf();
  if (!current.IsMsgDir) return PostEditedRbbsMessage;
  return IsYes(current.Record.NetmailArea) ? PostNetmailMessage : PostMsgDirMessage;
}

}  // namespace lark
