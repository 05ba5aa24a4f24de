/*
 * Builds the text of notices about undelivered replies and posts them. Both posting functions
 * begin a post with an estimated size, write the text only if that succeeded, and pass the result
 * to FinishNotice, which reports it and closes the post. A read error while the original text is
 * being copied is the exception: it closes the post at once and skips FinishNotice.
 */
#include "reply/undelivered_notice.h"

#include "platform/text.h"
#include "reply/flag_addressee.h"
#include "reply/rbbs_post.h"
#include "reply/rbbs_post_header.h"
#include "reply/reply_report.h"
#include "session/door_session.h"

namespace lark {

namespace {

// Reports the end of a notice's post and flags the caller's mail.
ReplyPostOutcome FinishNotice(RbbsPost* post, PostResult result) {
  if (result == PostResult::kFull) ReportFullBase();
  // The post is closed on failure too, even when it could not be begun. A full base keeps its own
  // outcome, and every other failure becomes kFailed.
  if (result != PostResult::kPosted) {
    CloseRbbsPost(post);
    return result == PostResult::kFull ? ReplyPostOutcome::kFull : ReplyPostOutcome::kFailed;
  }
  ShowPostedSummary(post->header);
  CloseRbbsPost(post);
  FlagAddresseeMail(post->header.record().Raw(36, 22), AddresseeVariant::kReply);
  return ReplyPostOutcome::kPosted;
}

}  // namespace

// The text ends with the dashes and a blank line, so that the reply's own blocks, copied straight
// after it, start on a fresh line.
std::string NoticeText(const QwkMessageHeader& reply, std::string_view first_name,
                       std::string_view conference_name, std::string_view reason_text) {
  const FixedRecord& r = reply.record();
  std::string text = "Sorry, " + std::string(first_name) +
                     ", I cannot deliver the following message of yours:" + kLineSeparator +
                     kLineSeparator;
  text += "  Date:       " + TrimLeft(reply.Date()) + kLineSeparator;
  text += "  Time:       " + TrimLeft(reply.Time()) + kLineSeparator;
  text +=
      "  Conference: " + Trim(r.Raw(1, 7)) + " - " + PadRight(conference_name, 7) + kLineSeparator;
  text += "  To:         " + reply.To() + kLineSeparator;
  text += "  From:       " + reply.From() + kLineSeparator;
  text += "  Subject:    " + reply.Subject() + kLineSeparator + kLineSeparator;
  text += reason_text;
  text += std::string(2, kLineSeparator) + "Your original text follows:" + kLineSeparator +
          std::string(27, '-') + kLineSeparator + kLineSeparator;
  return text;
}

std::string WithheldNoticesText(std::string_view first_name, int count) {
  return "Sorry, " + std::string(first_name) + ", " + std::to_string(count) +
         " more of the messages in your upload could not be delivered either." + kLineSeparator +
         kLineSeparator + "They were not posted and are not returned to you " +
         "one by one; please check them and send them again." + kLineSeparator;
}

// The whole text goes in as the last text of the post, so nothing is written before
// FinishRbbsPost. The size is counted in 128-byte blocks and rounded up: 300 bytes give 3, and an
// exact 256 also gives 3.
ReplyPostOutcome PostNoticeText(const std::string& text, ActiveCountCache* cache,
                                bool network_caller) {
  RbbsPost post;
  PostResult result =
      BeginRbbsPost(&post, cache, NoticePostHeader(), static_cast<int>(text.size() / 128 + 1));
  if (result == PostResult::kPosted) result = FinishRbbsPost(&post, text, network_caller, false);
  return FinishNotice(&post, result);
}

ReplyPostOutcome PostUndeliveredNotice(ReplyReader& reader, const ReplyEntry& entry,
                                       const std::string& notice_text, ActiveCountCache* cache,
                                       bool network_caller) {
  RbbsPost post;
  // A 300-byte notice before a reply of 10 text blocks is estimated at 2 + 10 + 1 = 13 blocks.
  const int estimate = static_cast<int>(notice_text.size() / 128 + entry.text_blocks + 1);
  PostResult result = BeginRbbsPost(&post, cache, NoticePostHeader(), estimate);
  if (result == PostResult::kPosted) {
    WriteRbbsText(&post, notice_text);
    std::string chunk, last;
    // Writing runs one chunk behind reading, because FinishRbbsPost must get the last chunk
    // itself. For chunks A, B and C the turns write nothing, A and B, and C is left for the
    // finish. A reply without text blocks finishes with empty text after the notice.
    for (int64_t first = 0; first < entry.text_blocks; first += kReplyChunkBlocks) {
      int error = reader.ReadText(entry, first, kReplyChunkBlocks, &chunk);
      if (error != 0) {
        ReportReplyReadError(error);
        // Closed without FinishRbbsPost, so a notice with only part of the original text is not
        // completed or counted as posted.
        CloseRbbsPost(&post);
        return ReplyPostOutcome::kFailed;
      }
      WriteRbbsText(&post, last);
      last.swap(chunk);
    }
    result = FinishRbbsPost(&post, last, network_caller, false);
  }
  return FinishNotice(&post, result);
}

}  // namespace lark
