/*
 * Saves an edited message as a message-directory post, inside FinishDespiteCarrierLoss so that the
 * save and the report of a full area run as one step.
 */
#include "fidonet/msgdir_posting.h"

#include "reply/fido_post.h"
#include "reply/online_post.h"
#include "session/caller_input.h"
#include "session/caller_output.h"

namespace lark {

void PostMsgDirMessage(const EditedMessage& message) {
  PrintLine("done.");
  FinishDespiteCarrierLoss([&] {
    if (PostFidoMessage(message.Conference,
                        FidoOnlineHeader(message.To, message.Subject, message.Private),
                        FidoOnlineText(message.Lines)) == FidoPostOutcome::kFull)
      ReportOnlinePostFull();
  });
}

}  // namespace lark
