/*
 * Stores a message entered online in the current conference's message file and then flags its
 * addressee. The text is filtered and padded first; under the "MESSAGE" lock the file is
 * recovered, checked for room and extended, and the checkpoint is written last. The number given
 * under the lock travels back in the header copy, which is what the caller's confirmation shows.
 */
#include "reply/online_post.h"

#include <memory>

#include "platform/text.h"
#include "rbbs/conference_state.h"
#include "reply/active_count_cache.h"
#include "reply/flag_addressee.h"
#include "reply/rbbs_message_commit.h"
#include "session/caller_output.h"
#include "session/door_context.h"
#include "session/door_log.h"
#include "session/locks.h"

namespace lark {

namespace {

std::string PaddedText(const std::vector<std::string>& lines, const TextFilter& filters) {
  std::string text;
  for (const std::string& line : lines) text += line + kLineSeparator;
  // An empty std::function throws when called, hence the test. Padding comes last because a filter
  // may change the length, and the block count relies on whole records.
  if (filters) filters(text);
  PadToWholeRecords(&text);
  return text;
}

// The post itself, under "MESSAGE" with the file open.
PostResult PostUnderLock(const std::string& path, RbbsMessageHeader* posted,
                         const std::string& text) {
  RbbsMessageHeader& header = *posted;
  const bool preformatted = CurrentBaseIsPreformatted();
  std::unique_ptr<File> file;
  RbbsCheckpoint checkpoint;
  int64_t length = 0;
  if (OpenBaseForPosting(path, &file, &checkpoint, &length) != kOk) return PostResult::kFailed;
  int err = RecoverUnfinishedPost(*file, length, &checkpoint, preformatted);
  // Number and place are taken after the recovery, which may have moved the checkpoint past a
  // finished message; earlier values could point at that message.
  const int32_t number = checkpoint.HighestMsgNumber() + 1;
  const int32_t next = checkpoint.NextFreeRecord();
  const int64_t text_blocks = static_cast<int64_t>(text.size() / kRbbsRecordSize);
  header.SetMsgNumber(number);
  // The count includes the header: 300 bytes of text are padded to 384, which is 3 blocks of 128,
  // so BlockCount is 4.
  SetBlankLedBlockCount(&header, text_blocks + 1);

  PrintLine("done.");
  PrintText("Finding next available message...  ");
  SetColor(Colour::kYellow);
  int32_t count = 0;
  if (err == kOk) err = CountMessages(*file, checkpoint, preformatted, &count);
  if (err != kOk) {
    ReportPostFailure(path, err);
    return PostResult::kFailed;
  }
  // A number or a size that its field cannot hold is refused like a full base.
  if (count >= checkpoint.MaxActiveMessages() ||
      (preformatted && checkpoint.LastRecord() < next + text_blocks) ||
      number > kHighestMessageNumber || text_blocks + 1 > kMostMessageBlocks) {
    // The message takes records next to next + text_blocks. With next 101 and 3 text blocks it
    // ends at 104, so a preformatted file with LastRecord 103 is full and one with 104 just has
    // room. None of this message has been written yet.
    ReportOnlinePostFull();
    return PostResult::kFull;
  }
  err = WriteMessageRecords(*file, next, number - 1, header, text);
  // The checkpoint is read again just before it is rewritten.
  if (err == kOk) err = ReadCheckpoint(*file, &checkpoint);
  if (err == kOk) {
    // Continuing the example, the next free record becomes 101 + 3 + 1 = 105.
    err = CommitCheckpoint(*file, &checkpoint, checkpoint.HighestMsgNumber() + 1,
                           static_cast<int32_t>(next + text_blocks + 1), preformatted);
  }
  if (err != kOk) {
    ReportPostFailure(path, err);
    return PostResult::kFailed;
  }
  return PostResult::kPosted;
}

}  // namespace

void ReportOnlinePostFull() {
  SetColor(Colour::kBrightRed);
  PrintLine("     Message base is full!");
  PrintLine("Unable to post message:  Please notify SysOp!");
  WriteLog(std::string(kIndent) + "*** " + TrimFieldRight(CurrentConf().Record.Name) +
           " message base FULL.  Online message not posted.");
}

PostResult PostOnlineRbbsMessage(const RbbsMessageHeader& header,
                                 const std::vector<std::string>& lines,
                                 const TextFilter& conference_filters) {
  const std::string path = TrimFieldRight(CurrentConf().Record.MsgFile);
  const std::string text = PaddedText(lines, conference_filters);
  ScopedLock lock("MESSAGE");
  RbbsMessageHeader posted = header;
  PostResult result = PostUnderLock(path, &posted, text);
  // The lock is released before the addressee is looked up, since that step works under its own
  // "USER" lock.
  lock.Release();
  if (result != PostResult::kPosted) return result;
  PrintLine("Message #" + TrimFieldRight(posted.MsgNumberText()) + " posted.");
  FlagAddresseeMail(posted.To(), AddresseeVariant::kOnline);
  return PostResult::kPosted;
}

}  // namespace lark
