#pragma once

#include <string>
#include <vector>

#include "reader/shown_message.h"

namespace lark {

struct ShowOutcome {
  bool reply = false;        // the caller wants to answer the message
  bool go_on = true;         // and then to read on
  MessageLines reply_lines;  // what the reply starts from (the quote)
};

// Shows the message with its header in the current conference's colours,
// pausing with the More question each screen, asks the Next question, and
// when a reply is wanted whether to quote.  `address_lines` (the netmail
// area's) come before the text.
ShowOutcome ShowMessage(const ShownMessage& message, const MessageLines& lines,
                        const std::vector<std::string>& address_lines = {});

}  // namespace lark
