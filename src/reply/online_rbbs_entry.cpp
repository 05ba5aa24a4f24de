/*
 * Carries a message finished in the editor through to one post: header built, private status
 * settled, then lines and filter handed on together, all inside FinishDespiteCarrierLoss.
 */
#include "reply/online_rbbs_entry.h"

#include <string>
#include <utility>

#include "reply/online_post.h"
#include "reply/rbbs_post_header.h"
#include "reply/reply_checks.h"
#include "reply/reply_filters.h"
#include "session/caller_input.h"

namespace lark {

namespace {

void FilterAsConferenceSays(std::string& text) {
  ReplyTextFilter filter(CurrentConferenceFilterSettings());
  // Finish must follow Feed: what it returns is the tail of the filtered text.
  std::string filtered = filter.Feed(text);
  filtered += filter.Finish();
  text = std::move(filtered);
}

}  // namespace

void PostEditedRbbsMessage(const EditedMessage& message) {
  FinishDespiteCarrierLoss([&] {
    RbbsMessageHeader header = OnlinePostHeader(message.To, message.Subject, message.Private);
    if (!CheckPrivateAllowed(&header)) return;
    PostOnlineRbbsMessage(header, message.Lines, FilterAsConferenceSays);
  });
}

}  // namespace lark
