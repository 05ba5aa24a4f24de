#pragma once

#include "reply/reply_posting.h"
#include "reply/reply_reader.h"

namespace lark {

// A reply to the netmail area (the current conference): its stored-message
// header prepared from the reply, its summary line shown and logged, and
// the netmail dialogue and posting with the reply's text.
ReplyPostOutcome PostNetmailReply(ReplyReader& reader, const ReplyEntry& entry,
                                  const QwkMessageHeader& reply, bool is_private);

}  // namespace lark
