#include "reader/netmail_posting.h"

#include <string>

#include "fidonet/post_netmail.h"
#include "platform/text.h"
#include "rbbs/conference_state.h"
#include "rbbs/fido_message.h"
#include "reply/reply_checks.h"
#include "session/caller_output.h"
#include "session/door_context.h"

namespace lark {

namespace {

// The private check on the message's private choice; false when the caller
// kills the message.
bool PrivateCheck(bool* is_private) {
  RbbsMessageHeader probe;
  probe.SetStatus(*is_private ? '*' : ' ');
  if (!CheckPrivateAllowed(&probe)) return false;
  *is_private = probe.Status() == '*';
  return true;
}

}  // namespace

void PostNetmailMessage(const EditedMessage& message) {
  bool is_private = message.Private;
  if (!PrivateCheck(&is_private)) return;
  const std::string alias = TrimFieldRight(CurrentConf().Alias);
  MsgHeader header;
  header.SetFromUser(alias.empty() ? Session().FirstName + " " + Session().LastName : alias);
  header.SetToUser(message.To);
  header.SetSubject(message.Subject);
  header.SetDateTime(FidoDateTime(TheClock().Now()));
  header.SetAttribute(is_private ? kFidoPrivate : 0);
  NetmailSource source;
  for (const std::string& line : message.Lines) source.text += line + kCr;
  PrintLine("done.");
  PostNetmail(message.Conference, header, source);
}

}  // namespace lark
