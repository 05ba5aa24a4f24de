#pragma once

#include <functional>
#include <string>
#include <vector>

#include "rbbs/rbbs_message_file.h"
#include "reply/rbbs_post.h"

// Posting a message entered online into the current conference's message
// file in one step, with its texts, then flagging the addressee.
namespace lark {

// The conference's text filters (escapes, seven-bit text, tear lines) as the
// reply run applies them, changing the text in place; empty: none.
using TextFilter = std::function<void(std::string& text)>;

// Posts the lines (each followed by 0xE3, the filters applied, padded to
// whole records) under the header prepared by OnlinePostHeader.  kFull:
// reported to the caller and logged; the lines are to be discarded.
PostResult PostOnlineRbbsMessage(const RbbsMessageHeader& header,
                                 const std::vector<std::string>& lines,
                                 const TextFilter& conference_filters);

// Shows and logs that the current conference is full and the message
// entered online was not posted.
void ReportOnlinePostFull();

}  // namespace lark
