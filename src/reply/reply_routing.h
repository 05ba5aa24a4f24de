#pragma once

#include <functional>

#include "platform/env.h"
#include "qwk/qwke.h"
#include "reply/reply_posting.h"
#include "reply/reply_reader.h"

// The message loop of reply processing: each reply of an open reply file is
// taken to its conference, checked, and posted, turned into a notice to its
// author, handed to the control-message handler, or skipped.
namespace lark {

struct ReplyRunSummary {
  int posted = 0;   // replies posted (a split reply once)
  int notices = 0;  // undelivered notices posted
  int control = 0;  // control messages handled
  int skipped = 0;  // replies without text blocks, or closed to a network node
  int killed = 0;   // private replies the caller chose not to post
  int full = 0;     // replies refused by a full message base
  int failed = 0;   // replies lost to a message-file or reply-file error
};

// Posts a reply to the netmail area (the private check made; `is_private`
// its outcome), with the reply's full names (`names`) and its long header
// lines (`head`, to leave its text).  The netmail code sits a floor above and
// registers it at start-up; without it, replies to the netmail area are
// returned to their writer as undelivered.
using NetmailReplyPoster = std::function<ReplyPostOutcome(
    ReplyReader& reader, const ReplyEntry& entry, const QwkMessageHeader& reply,
    const FullHeaderFields& names, const ReplyHeadLines& head, bool is_private)>;
void RegisterNetmailReplyPoster(NetmailReplyPoster poster);

// Reads the replies of `reply_file` from the block after its packet block
// to its end.  The caller opened the file and closes it.
ReplyRunSummary ProcessReplyMessages(File& reply_file);

}  // namespace lark
