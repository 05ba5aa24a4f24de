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
// writes of one message therefore go in this order, all under "MESSAGE":
//
//  1. Anything past NextFreeRecord in a file that is not preformatted is
//     what an interrupted writer left behind; it is cut off, so that the
//     walks that run to the end of such a file meet no stray records.
//  2. The header, marked killed (0xE2) and already carrying its final
//     BlockCount, and the text are written in one write starting at the
//     header.  Cut short, this leaves a killed message that readers skip,
//     whose BlockCount carries any walk past whatever text did arrive.
//  3. The same header marked active (0xE1) replaces it: one 128-byte
//     record, never written in part.
//  4. The checkpoint (one 128-byte record) is rewritten with the new
//     HighestMsgNumber and NextFreeRecord.  Only now do readers that go by
//     the checkpoint see the message.
//
// A message whose steps did not all run is not in the checkpoint; the next
// post reuses its records (step 1 clears them first where walks could see
// them; in a preformatted file they lie in the free space no reader walks).
namespace lark {

// A message number fills a 4-character field; BlockCount the same.
inline constexpr int32_t kHighestMessageNumber = 9999;
inline constexpr int32_t kMostMessageBlocks = 9999;

// Whether the checkpoint gives a place to write: the first header record
// and the next free record are record 2 or later, in that order.
bool CheckpointAllowsPosting(const RbbsCheckpoint& checkpoint);

// Step 1: cuts the records past NextFreeRecord of a file that is not
// preformatted.  Returns 0 or the error.
int CutUnfinishedTail(File& file, const RbbsCheckpoint& checkpoint, bool preformatted);

// Steps 2 and 3: the header (its ActiveFlag as the message should end up)
// and its text, already padded to whole records, at record header_record.
int WriteMessageRecords(File& file, int32_t header_record, const RbbsMessageHeader& header,
                        std::string_view padded_text);

// Step 4: HighestMsgNumber := msg_number, NextFreeRecord := next_free and,
// in a file that is not preformatted, LastRecord := next_free - 1; the rest
// of the record as read.  Writes the checkpoint back.
int CommitCheckpoint(File& file, RbbsCheckpoint* checkpoint, int32_t msg_number,
                     int32_t next_free, bool preformatted);

}  // namespace lark
