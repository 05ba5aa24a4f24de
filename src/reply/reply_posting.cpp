/*
 * Posts one reply by pulling its text from the reader in chunks, through the conference filter and
 * into a splitter, which calls a sink that drives the RbbsPost steps. The splitter gets no result
 * back from the sink, so the sink remembers the first step that did not succeed and PostReply asks
 * for it after each chunk and at the end. The message lock is held from begin until the last part
 * is finished or the post is closed.
 */
#include "reply/reply_posting.h"

#include <algorithm>
#include <string>

#include "platform/text.h"
#include "rbbs/conference_state.h"
#include "reply/flag_addressee.h"
#include "reply/net_trailer.h"
#include "reply/rbbs_post.h"
#include "reply/reply_filters.h"
#include "reply/reply_report.h"
#include "reply/reply_split.h"
#include "session/caller_output.h"
#include "session/door_log.h"
#include "session/door_session.h"

namespace lark {

namespace {

// Hands the parts of the split reply to the posting, one message each.
class PostPartSink : public ReplyPartSink {
 public:
  PostPartSink(RbbsPost* post, const RbbsMessageHeader& first, bool network_caller)
      : post_(post), first_(first), network_caller_(network_caller) {}

  // Once a step has failed or found the base full, this and the other callbacks do nothing, so the
  // splitter can run on without writing more.
  void WriteText(std::string_view text) override {
    if (result_ == PostResult::kPosted) WriteRbbsText(post_, text);
  }

  void FinishPart(std::string_view last_text, int /*part*/, bool more) override {
    if (result_ != PostResult::kPosted) return;
    result_ = FinishRbbsPost(post_, last_text, network_caller_, more);
    if (result_ == PostResult::kPosted) ShowPostedSummary(post_->header);
  }

  // Starts from the untouched first header, since the one in the post may already carry "(1)" in
  // its Subject.
  void BeginPart(int part) override {
    if (result_ != PostResult::kPosted) return;
    RbbsMessageHeader next = first_;
    next.SetSubject(PartSubject(first_.record().Raw(75, 25), part));
    result_ = BeginRbbsContinuation(post_, next);
  }

  PostResult result() const { return result_; }

 private:
  RbbsPost* post_;
  RbbsMessageHeader first_;
  bool network_caller_;
  PostResult result_ = PostResult::kPosted;
};

// For results other than kPosted only: anything that is not kFull comes back as kFailed. The close
// also frees the lock that a kFull begin or finish leaves held.
ReplyPostOutcome Outcome(PostResult result, RbbsPost* post) {
  if (result == PostResult::kFull) ReportFullBase();
  CloseRbbsPost(post);
  return result == PostResult::kFull ? ReplyPostOutcome::kFull : ReplyPostOutcome::kFailed;
}

}  // namespace

void ReportReplyReadError(int error) {
  const std::string what = "Error #" + std::to_string(error) + " reading the reply file";
  SetColor(Colour::kBrightRed);
  PrintLine("Error reading the reply file.  Above message not posted!");
  WriteLog(std::string(kIndent) + "*** " + what + ".  Above msg not posted ***");
  NotePostFailure(what);
}

ReplyPostOutcome PostReply(ReplyReader& reader, const ReplyEntry& entry,
                           const QwkMessageHeader& reply, const RbbsMessageHeader& header,
                           const ReplyPostContext& context) {
  RbbsPost post;
  PostResult begun =
      BeginRbbsPost(&post, context.cache, header, static_cast<int>(entry.text_blocks + 1));
  if (begun != PostResult::kPosted) return Outcome(begun, &post);

  // A network caller's tag counts only if a trailer is really found; for other callers the tag
  // alone decides.
  bool tagged = reply.NetTag() == '*';
  NetTrailer trailer;
  if (tagged && context.network_caller) {
    trailer = ExtractNetTrailer(reader, entry);
    tagged = trailer.found;
  }
  ReplyTextFilter filter(CurrentConferenceFilterSettings(
      tagged && context.network_caller ? trailer.tear_offset : std::string::npos));
  SplitSettings split;
  split.line_limit = context.line_limit;
  split.trailer = trailer.text;
  split.trailer_lines = trailer.lines;
  split.eni_kludge = tagged;
  // One byte before the "---", so the line break in front of it is protected too: a tear line at
  // offset 500 forbids cuts from 499 on.
  if (tagged && context.network_caller) split.no_cut_from = trailer.tear_offset - 1;

  PostPartSink sink(&post, header, context.network_caller);
  std::unique_ptr<ReplySplitter> splitter;
  std::string chunk;
  // The second condition forces one pass even for a reply without text blocks, because the
  // splitter is created inside the loop and used after it.
  for (int64_t first = 0; first < entry.text_blocks || !splitter; first += kReplyChunkBlocks) {
    int error = reader.ReadText(entry, first, kReplyChunkBlocks, &chunk);
    if (error != 0) {
      ReportReplyReadError(error);
      // Parts already finished stay in the message file; only the unfinished one is lost.
      CloseRbbsPost(&post);
      return ReplyPostOutcome::kFailed;
    }
    // Only the first chunk holds the start of the text. The replacement comes before the filter,
    // so the kept head is filtered like the rest.
    if (first == 0 && context.head && context.head->length > 0)
      chunk.replace(0, std::min(context.head->length, chunk.size()), context.head->kept);
    std::string filtered = filter.Feed(chunk);
    if (!splitter) {
      // The filter holds back the last bytes of a chunk, so the pending ones are added or an
      // addressee line ending there would be cut short.
      split.addressee_lines = CollectAddresseeLines(filtered + filter.pending());
      splitter = std::make_unique<ReplySplitter>(split, &sink);
    }
    splitter->Feed(filtered);
    if (sink.result() != PostResult::kPosted) break;
  }
  // Also reached after the break above, where the sink ignores whatever these calls bring.
  splitter->Feed(filter.Finish());
  splitter->Finish();
  if (sink.result() != PostResult::kPosted) return Outcome(sink.result(), &post);

  CloseRbbsPost(&post);
  // Closing resets just the file and the lock, so the header of the last part can still be read
  // here.
  FlagAddresseeMail(post.header.record().Raw(36, 22), AddresseeVariant::kReply);
  return ReplyPostOutcome::kPosted;
}

}  // namespace lark
