/*
 * Goes through the packet's list after a download and hands each personal entry to a
 * ReceivedMarker; it also builds the three-byte date and time stamps.
 */
#include "qwk/mark_received.h"

#include <algorithm>
#include <memory>
#include <string_view>

#include "platform/fixed_record.h"
#include "platform/text.h"
#include "qwk/extraction_run.h"
#include "qwk/received_marker.h"
#include "rbbs/conference_state.h"
#include "rbbs/rbbs_message_file.h"
#include "session/caller_input.h"
#include "session/caller_output.h"
#include "session/door_context.h"
#include "session/door_log.h"
#include "session/file_open.h"
#include "session/locks.h"

namespace lark {

namespace {

std::string ThreeBytes(int a, int b, int c) {
  return {static_cast<char>(a), static_cast<char>(b), static_cast<char>(c)};
}

}  // namespace

std::string ReceivedDateBytes(const LocalDateTime& now) {
  // 7 March 2003 gives the bytes 3, 7 and 3, as the century is dropped.
  return ThreeBytes(now.month, now.day, now.year % 100);
}

std::string ReceivedTimeBytes(const LocalDateTime& now) {
  return ThreeBytes(now.hour, now.minute, now.second);
}

void MarkReceived() {
  PrintBlankLine();
  SetColor(Colour::kBrightCyan);
  PrintText("Marking any messages to you as `RECEIVED' ...");
  const ExtractionState& state = Extraction();
  {
    // One marker, made with one time, serves all entries. The enclosing block ends its life before
    // CheckCarrier is called.
    ReceivedMarker marker(TheClock().Now(), true);
    // Entries count from 1, and the smaller of the two numbers keeps the loop inside the list.
    const int last = std::min(state.TotalExtracted, state.List.size());
    for (int n = 1; n <= last; ++n) {
      const PacketEntry& entry = state.List.at(n);
      if (entry.Personal()) marker.Mark(entry.Conference(), entry.header_offset);
    }
  }
  PrintBlankLine();
  CheckCarrier();
}

}  // namespace lark
