#pragma once

#include <cstdint>
#include <string_view>

#include "platform/env.h"
#include "rbbs/rbbs_message_file.h"

// Putting one finished message into a message file so that a process killed
// at any moment leaves a file every reader reads correctly.
//
// Readers trust two things: the checkpoint (HighestMsgNumber and
// NextFreeRecord say which messages exist and where the data ends), and,
// when they walk the file, each header's ActiveFlag and BlockCount (a walk
// that meets a record that is no header reports the file damaged).  The
// door's own walks of a file that is not preformatted run to the end of the
// file, past NextFreeRecord.  The writes of one message therefore go in
// this order, all under "MESSAGE":
//
//  1. Recovery.  In a file that is not preformatted, records past
//     NextFreeRecord are what an interrupted writer left.  A whole active
//     message there numbered HighestMsgNumber + 1 lacked only step 4, and
//     walks may already have read it: the checkpoint is advanced over it.
//     Anything else there is cut off.
//  2. The header, marked killed (0xE2) with the number of the last message
//     already in the file (so that it can never carry a reader's pointer
//     past the number it will get) and with its final BlockCount, and the
//     text are written in one write starting at the header.  Cut short,
//     this leaves a killed message that readers skip, whose BlockCount
//     carries any walk past whatever text did arrive.
//  3. The real header (active, its own number) replaces it: one 128-byte
//     record, never written in part.
//  4. The checkpoint (one 128-byte record) is rewritten with the new
//     HighestMsgNumber and NextFreeRecord; readers that go by the
//     checkpoint now see the message.
//
// In a preformatted file everything past NextFreeRecord is free space that
// no reader walks; a post cut short there is simply written over.
namespace lark {

// A message number fills a 4-character field; BlockCount the same.
inline constexpr int32_t kHighestMessageNumber = 9999;
inline constexpr int32_t kMostMessageBlocks = 9999;
// NextFreeRecord and LastRecord fill 7-character fields.
inline constexpr int64_t kHighestRecordNumber = 9999999;

// Whether the checkpoint of a file of file_length bytes gives a place to
// write: the first header record and the next free record are record 2 or
// later, in that order, and the next free record lies within the file or
// just after its end (a number past that would post into a hole no reader
// reaches).
bool CheckpointAllowsPosting(const RbbsCheckpoint& checkpoint, int64_t file_length);

// Step 1 for a file that is not preformatted and `length` bytes long (as
// found under the lock); the checkpoint is rewritten when a finished
// message is taken in.  Returns 0 or the error.
int RecoverUnfinishedPost(File& file, int64_t length, RbbsCheckpoint* checkpoint,
                          bool preformatted);

// Steps 2 and 3: the header (as it should end up) and its text, already
// padded to whole records, at record header_record, after the message
// numbered last_number.
[[nodiscard]] int WriteMessageRecords(File& file, int32_t header_record, int32_t last_number,
                                      const RbbsMessageHeader& header,
                                      std::string_view padded_text);

// Step 4: HighestMsgNumber := msg_number, NextFreeRecord := next_free and,
// in a file that is not preformatted, LastRecord := next_free - 1; the rest
// of the record as read.  Writes the checkpoint back.
[[nodiscard]] int CommitCheckpoint(File& file, RbbsCheckpoint* checkpoint, int32_t msg_number,
                                   int32_t next_free, bool preformatted);

}  // namespace lark
