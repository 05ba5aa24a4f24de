#pragma once

#include <cstdint>

#include "platform/env.h"
#include "rbbs/rbbs_message_file.h"

// How many messages a conference's message file holds, for the full-base
// test of posting.  Counting scans the whole file, so reply processing keeps
// the count and adds its own posts to it.
namespace lark {

// Messages stored from FirstHeaderRecord to the end of the data, killed ones
// included, each message number once.  Turns the spinner once per 50-record
// chunk and prints a backspace over it at the end.  Returns 0 or the error
// of a failed read.
int CountMessages(File& file, const RbbsCheckpoint& checkpoint, bool preformatted,
                  int32_t* count);

// The count of the current conference during one reply run.  Both values
// are 0 after every conference selection (assign a fresh cache).
struct ActiveCountCache {
  int32_t count = 0;        // messages in the file; 0 means not counted yet
  int32_t last_posted = 0;  // MsgNumber of the door's last post there
};

// The count for the full test: taken again when none is cached or when
// another writer has posted since the door's last post (HighestMsgNumber
// is not the door's number).
int CachedMessageCount(ActiveCountCache* cache, File& file, const RbbsCheckpoint& checkpoint,
                       bool preformatted, int32_t* count);

// One more message posted by the door.
void NoteDoorPost(ActiveCountCache* cache, int32_t msg_number);

}  // namespace lark
