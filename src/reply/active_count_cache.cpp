/*
 * Counts the messages in a message file and spares the caller a repeated scan. CachedMessageCount
 * runs CountMessages only when the checkpoint no longer matches the one stored with the count.
 * NoteDoorPost moves that stored checkpoint along with the door's own post, so the post is not
 * mistaken for another writer's change.
 */
#include "reply/active_count_cache.h"

#include <algorithm>

#include "qwk/read_ahead_file.h"
#include "session/caller_output.h"

namespace lark {

int CountMessages(File& unread_file, const RbbsCheckpoint& checkpoint, bool preformatted,
                  int32_t* count) {
  *count = 0;
  int64_t length = 0;
  int err = unread_file.Size(&length);
  if (err != kOk) return err;
  const int64_t start = RecordOffset(checkpoint.FirstHeaderRecord());
  const int64_t end = MessageDataEnd(length, checkpoint, preformatted);
  // A small file needs no more memory than it holds.
  const int64_t window = std::clamp<int64_t>(end - std::max<int64_t>(start, 0), kRbbsRecordSize,
                                             ReadAheadFile::kDefaultWindow);
  ReadAheadFile file(&unread_file, static_cast<size_t>(window));
  int32_t counted = 0;
  bool have_previous = false;
  int32_t previous_number = 0;
  err = WalkMessageHeaders(
      file, start < 0 ? 0 : start, end,
      [&](const HeaderWalkStep& step) {
        if (!step.valid) return true;
        // The records of one header group share a number: count it once.
        const int32_t number = step.header->MsgNumber();
        // Only neighbouring headers are compared: the numbers 7, 7, 8 count as 2 messages.
        if (!have_previous || number != previous_number) ++counted;
        have_previous = true;
        previous_number = number;
        return true;
      },
      [] {
        ShowSpinner();
        return false;
      });
  PrintText("\b");
  *count = counted;
  // After a failed read the count covers only the headers walked so far, so test the result before
  // using it.
  return err;
}

int CachedMessageCount(ActiveCountCache* cache, File& file, const RbbsCheckpoint& checkpoint,
                       bool preformatted, int32_t* count) {
  if (!cache->counted || checkpoint.HighestMsgNumber() != cache->highest ||
      checkpoint.NextFreeRecord() != cache->next_free) {
    *cache = ActiveCountCache();
    // The cache was cleared first, so a failed scan leaves it uncounted and the next call scans
    // again.
    int err = CountMessages(file, checkpoint, preformatted, &cache->count);
    if (err != kOk) return err;
    cache->counted = true;
    cache->highest = checkpoint.HighestMsgNumber();
    cache->next_free = checkpoint.NextFreeRecord();
  }
  *count = cache->count;
  return kOk;
}

void NoteDoorPost(ActiveCountCache* cache, const RbbsCheckpoint& checkpoint) {
  // With no count to add to, the next full scan will find this post by itself.
  if (!cache->counted) return;
  cache->count += 1;
  cache->highest = checkpoint.HighestMsgNumber();
  cache->next_free = checkpoint.NextFreeRecord();
}

}  // namespace lark
