#pragma once

#include <string>
#include <string_view>

#include "qwk/qwk_header.h"
#include "reply/active_count_cache.h"
#include "reply/reply_checks.h"
#include "reply/reply_posting.h"
#include "reply/reply_reader.h"

// A reply that cannot be delivered goes back to its author: a private
// notice from the door in the caller's home conference, with the reply's
// particulars, the reason, and the reply's own text unchanged.
namespace lark {

// The notice's text up to the reply's own text.  `conference_name` is the
// name of the conference the reply was meant for, as stored.
std::string NoticeText(const QwkMessageHeader& reply, std::string_view first_name,
                       std::string_view conference_name, std::string_view reason_text);

// Posts the notice in the current conference (the caller's home
// conference), the reply's text blocks copied after `notice_text`.
ReplyPostOutcome PostUndeliveredNotice(ReplyReader& reader, const ReplyEntry& entry,
                                       const std::string& notice_text, ActiveCountCache* cache,
                                       bool network_caller);

// One upload returns at most this many notices to its caller: the last one
// only counts the undelivered replies beyond the others.
inline constexpr int kMostNoticesPerUpload = 20;

// The notice that stands for `count` further undelivered replies.
std::string WithheldNoticesText(std::string_view first_name, int count);

// Posts a notice of the given text, with no reply text after it, in the
// current conference (the caller's home conference).
ReplyPostOutcome PostNoticeText(const std::string& text, ActiveCountCache* cache,
                                bool network_caller);

}  // namespace lark
