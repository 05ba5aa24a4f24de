/*
 * Carries one posting into the message file through a shared RbbsPost: begin takes the lock, opens
 * the file and picks number and record; text gathers in memory; finish pads, measures, tests and
 * writes it. A continuation reuses the open file, the held lock and the header_record that finish
 * advanced, so it must follow a finish made with more_parts. A kFull result leaves file and lock
 * in place until CloseRbbsPost, while errors met in begin or finish are reported and closed on the
 * spot.
 */
#include "reply/rbbs_post.h"

#include "platform/text.h"
#include "rbbs/conference_state.h"
#include "reply/rbbs_message_commit.h"
#include "reply/reply_report.h"
#include "session/caller_output.h"
#include "session/door_context.h"
#include "session/door_log.h"
#include "session/file_open.h"
#include "session/locks.h"

namespace lark {

namespace {

// The error given for a checkpoint that names no place to post.
constexpr int kDamagedCheckpoint = kBadFileName;

bool NumberFits(int32_t number) { return number >= 1 && number <= kHighestMessageNumber; }

// Leaves header_record alone: begin sets it and finish advances it. Clearing text_overflow here is
// what lets a new part start afresh after begin or a finish.
void StartPart(RbbsPost* post, const RbbsMessageHeader& header, int32_t number) {
  post->header = header;
  post->header.SetMsgNumber(number);
  post->text.clear();
  post->text_overflow = false;
  post->part += 1;
}

PostResult Fail(RbbsPost* post, int error) {
  ReportPostFailure(post->path, error);
  CloseRbbsPost(post);
  return PostResult::kFailed;
}

}  // namespace

// The estimate 12 is handed over as " 12".
void SetBlankLedBlockCount(RbbsMessageHeader* header, int64_t blocks) {
  header->record().SetText(116, 4, ' ' + std::to_string(blocks));
}

// Rounds up: 130 bytes become 256, while 128 bytes and an empty text stay as they are.
void PadToWholeRecords(std::string* text) {
  text->resize((text->size() + kRbbsRecordSize - 1) / kRbbsRecordSize * kRbbsRecordSize, ' ');
}

void ReportPostFailure(const std::string& path, int error) {
  const std::string what = error == kDamagedCheckpoint
                               ? "Damaged checkpoint record in " + path
                               : "Error #" + std::to_string(error) + " on message file " + path;
  SetColor(Colour::kBrightRed);
  PrintLine("Message base error!  Message not posted.  Please notify SysOp!");
  WriteLog(std::string(kIndent) + "*** " + what + ".  Message not posted.");
  NotePostFailure(what);
}

// Each step runs only when the one before it succeeded, so the first error is the one reported and
// returned. On failure *file is null.
int OpenBaseForPosting(const std::string& path, std::unique_ptr<File>* file,
                       RbbsCheckpoint* checkpoint, int64_t* length) {
  *length = 0;
  int err = OpenExistingForUpdate(path, file);
  if (err == kOk) err = (*file)->Size(length);
  if (err == kOk) err = ReadCheckpoint(**file, checkpoint);
  if (err == kOk && !CheckpointAllowsPosting(*checkpoint, *length)) err = kDamagedCheckpoint;
  if (err != kOk) {
    file->reset();
    ReportPostFailure(path, err);
  }
  return err;
}

PostResult BeginRbbsPost(RbbsPost* post, ActiveCountCache* cache, const RbbsMessageHeader& header,
                         int estimated_blocks) {
  // The file must close before the lock goes; the assignment below alone would replace the lock
  // first, as it is the earlier member.
  CloseRbbsPost(post);
  *post = RbbsPost();
  post->cache = cache;
  post->path = TrimFieldRight(CurrentConf().Record.MsgFile);
  post->preformatted = CurrentBaseIsPreformatted();
  // Taken before the checkpoint is read, so that the number and record chosen from it still hold
  // when the part is written.
  post->lock = std::make_unique<ScopedLock>("MESSAGE");
  int64_t length = 0;
  if (OpenBaseForPosting(post->path, &post->file, &post->checkpoint, &length) != kOk) {
    // OpenBaseForPosting has already reported the error; going through Fail would report it twice.
    CloseRbbsPost(post);
    return PostResult::kFailed;
  }
  // Runs before number and free record are taken, since it may change the checkpoint it is given.
  int err = RecoverUnfinishedPost(*post->file, length, &post->checkpoint, post->preformatted);
  if (err != kOk) return Fail(post, err);

  const RbbsCheckpoint& checkpoint = post->checkpoint;
  const int32_t number = checkpoint.HighestMsgNumber() + 1;
  if (!NumberFits(number)) return PostResult::kFull;
  int32_t count = 0;
  err = CachedMessageCount(cache, *post->file, checkpoint, post->preformatted, &count);
  if (err != kOk) return Fail(post, err);
  if (count >= checkpoint.MaxActiveMessages()) return PostResult::kFull;
  // With NextFreeRecord 100 and an estimate of 5, LastRecord must be at least 105 to pass. The
  // finish tests again with the real size.
  if (post->preformatted &&
      checkpoint.NextFreeRecord() + estimated_blocks > checkpoint.LastRecord()) {
    return PostResult::kFull;
  }
  post->header_record = checkpoint.NextFreeRecord();
  StartPart(post, header, number);
  SetBlankLedBlockCount(&post->header, estimated_blocks);
  return PostResult::kPosted;
}

// A piece that does not fit is dropped whole. A shorter one may still be appended later, but the
// flag stays set, so the finish refuses the part anyway.
void WriteRbbsText(RbbsPost* post, std::string_view text) {
  // Past what a BlockCount can describe the part is refused at its end;
  // gathering more would only fill memory.
  const size_t room = static_cast<size_t>(kMostMessageBlocks) * kRbbsRecordSize;
  if (post->text.size() + text.size() > room) {
    post->text_overflow = true;
    return;
  }
  post->text.append(text);
}

PostResult FinishRbbsPost(RbbsPost* post, std::string_view last_text, bool network_caller,
                          bool more_parts) {
  // The lock is gone after the last part's finish and both are gone after a close, so a further
  // finish is refused here.
  if (!post->file || !post->lock) return PostResult::kFailed;
  std::string last = TrimFieldRight(last_text);
  if (last.empty()) {
    // The text ended in what was already gathered (a long text whose last
    // piece is only padding): its end is judged there, or the message would
    // end in an extra empty line.
    last = TrimFieldRight(post->text);
    post->text.clear();
  }
  // When nothing but padding was gathered, this leaves a single separator, so even an empty
  // message gets one text record.
  if (last.empty() || last.back() != kLineSeparator) last += kLineSeparator;
  WriteRbbsText(post, last);
  if (network_caller) WriteRbbsText(post, "SEEN-BY: " + Session().NetNodeId + kLineSeparator);
  std::string& text = post->text;
  PadToWholeRecords(&text);

  // The 1 is the header's own record. A text of 300 bytes is padded to 384, three records, so
  // blocks is 4; with the header at record 50, next_free is 54 and the last record used is 53.
  const int64_t blocks = 1 + static_cast<int64_t>(text.size() / kRbbsRecordSize);
  const int64_t next_free = post->header_record + blocks;
  const RbbsCheckpoint& checkpoint = post->checkpoint;
  // Everything that can make the part too large is tested before the first write, so kFull leaves
  // the file untouched.
  if (post->text_overflow || blocks > kMostMessageBlocks || next_free > kHighestRecordNumber ||
      (post->preformatted && next_free - 1 > checkpoint.LastRecord())) {
    return PostResult::kFull;
  }
  RbbsMessageHeader& header = post->header;
  // When the estimate was right the blank-led form from begin stays in the field.
  if (header.BlockCount() != blocks) header.SetBlockCount(blocks);
  if (more_parts && post->part == 1) header.SetSubject(header.record().Raw(75, 22) + "(1)");

  // The records go in first and the checkpoint is committed only if that succeeded; the other
  // order could announce a message whose text is not there.
  int err = WriteMessageRecords(*post->file, post->header_record, checkpoint.HighestMsgNumber(),
                                header, text);
  if (err == kOk) {
    err = CommitCheckpoint(*post->file, &post->checkpoint, header.MsgNumber(),
                           static_cast<int32_t>(next_free), post->preformatted);
  }
  if (err != kOk) return Fail(post, err);
  if (post->cache) NoteDoorPost(post->cache, post->checkpoint);
  // The next part's header goes directly behind this message, at record 54 in the example above.
  post->header_record = static_cast<int32_t>(next_free);
  text.clear();
  if (!more_parts) post->lock.reset();
  return PostResult::kPosted;
}

// Room is not looked at until this part's finish, which can still return kFull after earlier parts
// are in the file.
PostResult BeginRbbsContinuation(RbbsPost* post, const RbbsMessageHeader& header) {
  if (!post->file || !post->lock) return PostResult::kFailed;
  const int32_t number = post->checkpoint.HighestMsgNumber() + 1;
  if (!NumberFits(number)) return PostResult::kFull;
  StartPart(post, header, number);
  return PostResult::kPosted;
}

// The file closes while the lock is still held, so the next holder of "MESSAGE" does not overlap
// with this open file.
void CloseRbbsPost(RbbsPost* post) {
  post->file.reset();
  post->lock.reset();
}

}  // namespace lark
