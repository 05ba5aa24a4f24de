#pragma once

#include <string>
#include <string_view>

#include "reader/shown_message.h"

namespace lark {

// "JS> " for "JOHN SMITH": the first letters of the author's first two
// words; the sysop's initials for "SYSOP".
std::string QuotePrefix(std::string_view from);

// The lines a reply starts from: empty unless quoting; quoted, every line
// not already quoted (third character ">" or "|") gets the prefix; moved
// down two lines when `two_line_head` (the conference's I.DEF); at most
// `limit` lines.
MessageLines ReplyLines(const MessageLines& message, std::string_view from, bool quote,
                        bool two_line_head, int limit);

// Whether the quotes of a reply in the current conference follow its gateway
// file: an RBBS-PC conference with an I.DEF beside its message file.
bool ConferenceHasGatewayFile();

}  // namespace lark
