#include "reader/msgdir_reading.h"

#include "session/caller_output.h"

namespace lark {

MsgDirRange MsgDirReadingRange(int) { return {}; }

void ReadMsgDirConference(int, int32_t, bool, ReadingRun*) {
  SetColor(Colour::kBrightRed);
  PrintLine("Message-directory conferences cannot be read online yet.");
}

}  // namespace lark
