#pragma once

#include "qwk/qwk_header.h"
#include "qwk/qwke.h"
#include "rbbs/rbbs_message_file.h"
#include "reply/active_count_cache.h"
#include "reply/reply_reader.h"

// Posting one reply of a reply file into the current RBBS-PC conference:
// its text read in chunks of 50 blocks, filtered as the conference asks,
// split into parts by the line limit.  Nothing of a part reaches the message
// file before the part is complete.
namespace lark {

enum class ReplyPostOutcome {
  kPosted,   // every part is in the message file
  kFull,     // the base had no room (reported); parts before it stay posted
  kFailed,   // the message file or the reply file failed (reported)
  kAborted,  // the caller chose not to post it (reported)
};

struct ReplyPostContext {
  ActiveCountCache* cache = nullptr;
  int line_limit = 0;           // lines per part, 0: no limit
  bool network_caller = false;  // NetUserType not 0
  // The long header lines opening the text, taken into the header: the
  // lines not taken stand in their place.  Null: none.
  const ReplyHeadLines* head = nullptr;
};

// `reply` is the reply's header as read (its NetTag counts); `header` the
// message header prepared for the post.  Reports what it posted (summary
// line per part, then the addressee lookup).
ReplyPostOutcome PostReply(ReplyReader& reader, const ReplyEntry& entry,
                           const QwkMessageHeader& reply, const RbbsMessageHeader& header,
                           const ReplyPostContext& context);

// The chunk size of reply text: 50 blocks of 128 bytes.
inline constexpr int64_t kReplyChunkBlocks = 50;

// Shows and logs that the reply file could not be read further.
void ReportReplyReadError(int error);

}  // namespace lark
