#pragma once

#include "qwk/qwke.h"
#include "reply/reply_posting.h"
#include "reply/reply_reader.h"

namespace lark {

// A reply to the netmail area (the current conference): its stored-message
// header prepared from the reply and its full names (cut to the *.MSG
// fields), its summary line shown and logged, and the netmail dialogue and
// posting with the reply's text, the head lines taken from it left out.
ReplyPostOutcome PostNetmailReply(ReplyReader& reader, const ReplyEntry& entry,
                                  const QwkMessageHeader& reply, const FullHeaderFields& names,
                                  const ReplyHeadLines& head, bool is_private);

}  // namespace lark
