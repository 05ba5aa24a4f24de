#pragma once

#include <cstdint>

#include "reader/reading_run.h"

// Online reading of a message-directory (*.MSG) conference.
namespace lark {

// The lowest and highest message file numbers.
ReadingRange MsgDirReadingRange(int conference);

// Shows the conference's messages from file number `start` on, recording
// each one shown in `run` and setting HighestRead to the key of the last.
// An echo area's first file, its tosser's high-water mark, is never shown.
void ReadMsgDirConference(int conference, int32_t start, bool personal_only, ReadingRun* run);

}  // namespace lark
