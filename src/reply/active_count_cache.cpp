#include "reply/active_count_cache.h"

#include "session/caller_output.h"

namespace lark {

int CountMessages(File& file, const RbbsCheckpoint& checkpoint, bool preformatted,
                  int32_t* count) {
  *count = 0;
  int64_t length = 0;
  int err = file.Size(&length);
  if (err != kOk) return err;
  const int64_t start = RecordOffset(checkpoint.FirstHeaderRecord());
  const int64_t end = MessageDataEnd(length, checkpoint, preformatted);
  int32_t counted = 0;
  bool have_previous = false;
  int32_t previous_number = 0;
  err = WalkMessageHeaders(
      file, start < 0 ? 0 : start, end,
      [&](const HeaderWalkStep& step) {
        if (!step.valid) return true;
        // The records of one header group share a number: count it once.
        const int32_t number = step.header->MsgNumber();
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
  return err;
}

int CachedMessageCount(ActiveCountCache* cache, File& file, const RbbsCheckpoint& checkpoint,
                       bool preformatted, int32_t* count) {
  if (cache->count == 0 || checkpoint.HighestMsgNumber() != cache->last_posted) {
    int err = CountMessages(file, checkpoint, preformatted, &cache->count);
    if (err != kOk) {
      cache->count = 0;
      return err;
    }
  }
  *count = cache->count;
  return kOk;
}

void NoteDoorPost(ActiveCountCache* cache, int32_t msg_number) {
  cache->count += 1;
  cache->last_posted = msg_number;
}

}  // namespace lark
