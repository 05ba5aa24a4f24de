#include "fidonet/netmail_reply.h"

#include "fidonet/post_netmail.h"
#include "platform/text.h"
#include "rbbs/conference_state.h"
#include "reply/reply_report.h"
#include "session/door_context.h"

namespace lark {

namespace {

constexpr int64_t kSummaryWidth = 25;

// The reply's date "mm-dd-yy" read as 19yy and its time "hh:mm", or the
// current date and time when the board says so.
std::string ReplyDateTime(const QwkMessageHeader& reply) {
  if (IsYes(Config().UseCurrentDate)) return FidoDateTime(TheClock().Now());
  const std::string date = reply.Date();
  return FidoDateTime(Left(date, static_cast<int64_t>(date.size()) - 2) + "19" + Right(date, 2),
                      reply.Time() + ":00");
}

}  // namespace

ReplyPostOutcome PostNetmailReply(ReplyReader& reader, const ReplyEntry& entry,
                                  const QwkMessageHeader& reply, bool is_private) {
  MsgHeader header;
  header.SetFromUser(reply.From());
  header.SetToUser(reply.To());
  header.SetSubject(reply.Subject());
  header.SetDateTime(ReplyDateTime(reply));
  header.SetAttribute(is_private ? kFidoPrivate : 0);
  ShowSummary(ReplySummaryLine(CurrentConf().Record.Name, Left(header.ToUser(), kSummaryWidth),
                               Left(header.Subject(), kSummaryWidth), is_private));
  NetmailSource source;
  source.reader = &reader;
  source.entry = &entry;
  switch (PostNetmail(CurrentConf().CurrentConference, header, source)) {
    case NetmailOutcome::kPosted: return ReplyPostOutcome::kPosted;
    case NetmailOutcome::kAborted: return ReplyPostOutcome::kAborted;
    case NetmailOutcome::kFailed: break;
  }
  return ReplyPostOutcome::kFailed;
}

}  // namespace lark
