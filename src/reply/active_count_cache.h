#pragma once

#include <cstdint>
#include <map>

#include "platform/env.h"
#include "rbbs/rbbs_message_file.h"

// How many messages a conference's message file holds, for the full-base
// test of posting.  Counting scans the whole file, so reply processing keeps
// each conference's count for the whole run and adds its own posts to it.
namespace lark {

// Messages stored from FirstHeaderRecord to the end of the data, killed ones
// included, each message number once.  Turns the spinner once per 50-record
// chunk and prints a backspace over it at the end; the file is read ahead in
// large pieces.  Returns 0 or the error of a failed read.
int CountMessages(File& file, const RbbsCheckpoint& checkpoint, bool preformatted, int32_t* count);

// The count of one conference's message file during one reply run, with the
// checkpoint it holds for: the file's HighestMsgNumber and NextFreeRecord
// when it was counted or when the door last posted there.
struct ActiveCountCache {
  bool counted = false;
  int32_t count = 0;  // messages in the file
  int32_t highest = 0;
  int32_t next_free = 0;
};

// The counts of every conference a reply run posted in, kept for the whole
// run: replies that move between conferences do not count a file again.
class ActiveCounts {
 public:
  ActiveCountCache* Of(int64_t conference) { return &caches_[conference]; }

 private:
  std::map<int64_t, ActiveCountCache> caches_;
};

// The count for the full test: taken again when none is cached or when the
// checkpoint changed since (another writer posted or the file was packed).
int CachedMessageCount(ActiveCountCache* cache, File& file, const RbbsCheckpoint& checkpoint,
                       bool preformatted, int32_t* count);

// One more message posted by the door; `checkpoint` is the file's checkpoint
// after the post.
void NoteDoorPost(ActiveCountCache* cache, const RbbsCheckpoint& checkpoint);

}  // namespace lark
