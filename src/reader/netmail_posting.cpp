/*
 * Turns the edited message into a netmail header and text and hands both to PostNetmail; a full
 * outcome is reported to the caller.
 */
#include "reader/netmail_posting.h"

#include <string>

#include "fidonet/post_netmail.h"
#include "reply/fido_post.h"
#include "reply/online_post.h"
#include "reply/reply_checks.h"
#include "session/caller_output.h"

namespace lark {

void PostNetmailMessage(const EditedMessage& message) {
  MsgHeader header = FidoOnlineHeader(message.To, message.Subject, message.Private);
  // A refusal ends the save before the text is built or "done." is printed.
  if (!CheckPrivateAllowed(&header)) return;
  NetmailSource source;
  source.text = FidoOnlineText(message.Lines);
  PrintLine("done.");
  if (PostNetmail(message.Conference, header, source) == NetmailOutcome::kFull)
    ReportOnlinePostFull();
}

}  // namespace lark
