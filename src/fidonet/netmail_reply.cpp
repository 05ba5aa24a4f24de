/*
 * Posts a reply as netmail: it builds the stored header, shows its summary, runs PostNetmail and
 * translates the result for the reply code. The source passed along holds only addresses of the
 * arguments, which must therefore stay alive during that call.
 */
#include "fidonet/netmail_reply.h"

#include "fidonet/post_netmail.h"
#include "rbbs/conference_state.h"
#include "reply/fido_post.h"
#include "reply/reply_report.h"

namespace lark {

ReplyPostOutcome PostNetmailReply(ReplyReader& reader, const ReplyEntry& entry,
                                  const QwkMessageHeader& reply, const FullHeaderFields& names,
                                  const ReplyHeadLines& head, bool is_private) {
  MsgHeader header = FidoReplyHeader(reply, names);
  // Replaces the whole attribute word, so no bits that FidoReplyHeader may have set remain.
  header.SetAttribute(static_cast<uint16_t>(kFidoLocal | (is_private ? kFidoPrivate : 0)));
  ShowFidoReplySummary(header);
  NetmailSource source;
  source.reader = &reader;
  source.entry = &entry;
  source.head = &head;
  switch (PostNetmail(CurrentConf().CurrentConference, header, source)) {
    case NetmailOutcome::kPosted: return ReplyPostOutcome::kPosted;
    case NetmailOutcome::kAborted: return ReplyPostOutcome::kAborted;
    case NetmailOutcome::kFull: ReportFullBase(); return ReplyPostOutcome::kFull;
    case NetmailOutcome::kFailed: break;
  }
  return ReplyPostOutcome::kFailed;
}

}  // namespace lark
