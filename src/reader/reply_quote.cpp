/*
 * Turns a shown message into the lines its reply opens with. ReplyLines puts the prefix from
 * QuotePrefix before the text, and ConferenceHasGatewayFile tells its caller whether two blank
 * lines come first.
 */
#include "reader/reply_quote.h"

#include <string>

#include "platform/text.h"
#include "profile/input_words.h"
#include "rbbs/conference_state.h"
#include "rbbs/message_base.h"
#include "session/door_context.h"

namespace lark {

std::string QuotePrefix(std::string_view from) {
  const std::string author = Trim(from);
  std::string initials;
  if (UpperCase(author) == "SYSOP") {
    initials = Left(Trim(Config().SysopFirstName), 1) + Left(Trim(Config().SysopLastName), 1);
  } else {
    const std::vector<std::string> words = SplitAtBlanks(author);
    for (size_t i = 0; i < words.size() && i < 2; ++i) initials += words[i][0];
  }
  return UpperCase(initials) + "> ";
}

MessageLines ReplyLines(const MessageLines& message, std::string_view from, bool quote,
                        bool two_line_head, int limit) {
  if (!quote) return {};
  const std::string prefix = QuotePrefix(from);
  MessageLines lines;
  if (two_line_head) lines = {"", ""};
  for (const std::string& line : message) {
    // Two initials put the ">" at index 2, so "JS> text" quoted again stays as it is and prefixes
    // don't pile up.
    const bool quoted = line.size() >= 3 && (line[2] == '>' || line[2] == '|');
    lines.push_back(line.empty() || quoted ? line : prefix + line);
  }
  // The two head lines count here: 98 lines of text and the head make 100, so the last one is cut.
  if (lines.size() > kMaxMessageLines) lines.resize(kMaxMessageLines);
  // A negative limit leaves only the cut above.
  if (limit >= 0 && lines.size() > static_cast<size_t>(limit))
    lines.resize(static_cast<size_t>(limit));
  return lines;
}

bool ConferenceHasGatewayFile() {
  const MessageBase& base = CurrentBase();
  return base.GatewayFileRole() == GatewayRole::kShapesQuotes &&
         Files().FileExists(base.GatewayFilePath(CurrentConf().Record));
}

}  // namespace lark
