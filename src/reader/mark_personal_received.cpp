/*
 * Goes through the entries a reading run recorded and passes the personal ones to a
 * ReceivedMarker.
 */
#include "reader/mark_personal_received.h"

#include "qwk/received_marker.h"
#include "session/caller_output.h"
#include "session/door_context.h"

namespace lark {

void MarkPersonalReceived(int conference, const ReadingRun& run) {
  if (run.personal_shown == 0) return;
  SetColor(Colour::kBrightCyan);
  PrintText(" Personal: ");
  {
    ReceivedMarker marker(TheClock().Now(), false);
    for (const ShownEntry& entry : run.shown) {
      // The position is a header offset or a file number, depending on which reader recorded it.
      if (entry.personal) marker.Mark(conference, entry.where);
    }
  }
  PrintBlankLine();
}

}  // namespace lark
