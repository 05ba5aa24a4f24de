#pragma once

#include <cstdint>

#include "qwk/packet_list.h"
#include "rbbs/door_user_record.h"

// The extraction run: the first half of a mail download.  It deletes the
// previous packet, walks every conference the caller scans, takes the
// messages that arrived since the caller's last-read pointer and pass the
// selection rules (own messages, personal mail only, security, private
// messages, network flags, the three limits), writes them with the message
// and index writers and shows a progress table while it runs.
namespace lark {

// What the run needs of the caller's door user record.
struct ExtractionCaller {
  static constexpr uint8_t kNoOwnMessages = kOptionNoOwnMessages;
  static constexpr uint8_t kAbandonIfEmpty = kOptionAbortIfEmpty;
  static constexpr uint8_t kPersonalOnly = kOptionPersonalOnly;

  uint8_t OptionFlags = 0;
  char PacketFormat = 'Q';       // 'Q' QWK packets, 'T' text packets
  int16_t MaxPerPacket = 0;      // 0: the system limit
  int16_t MaxPerConference = 0;  // 0: the system limit

  bool Option(uint8_t bit) const { return (OptionFlags & bit) != 0; }
  // The QWK form is written for 'Q' callers and for every network node.
  bool QwkForm() const;
};

struct ExtractionLimits {
  int system = 1000;      // MaxMessages of the configuration; the packet list's size
  int packet = 1000;      // messages per packet
  int conference = 1000;  // messages per conference
};
// The system limit is the configuration's MaxMessages, or 1000 when that
// holds two blanks or lies outside 1..9999; the caller's own limits apply
// when above 0.
ExtractionLimits LimitsFor(const ExtractionCaller& caller);

// What the last run put into the packet; valid until the next run.  The
// per-conference ConfPacketHigh (the last message number examined) lives in
// the conference call state.
struct ExtractionState {
  int TotalExtracted = 0;
  int PersonalTotal = 0;
  bool MoreWaiting = false;  // a limit stopped a conference scan
  bool Aborted = false;
  PacketList List;
};
ExtractionState& Extraction();

enum class ExtractionOutcome {
  kAborted,       // the caller aborted: nothing left of the packet
  kReturnToMenu,  // nothing extracted and the caller wants no empty packet
  kReplyCheck,    // nothing extracted; go straight on to the reply check
  kContinue,      // on to the packet extras and the download
};

// The whole run, from deleting the previous packet to the summary.  May
// leave the door (an aborted run in export mode; an empty packet followed
// by the exit countdown).
ExtractionOutcome ExtractionRun(const ExtractionCaller& caller);

// Deletes the packet files of an earlier run from the work directory: 0, or
// the DOS error of the first one that is there and could not be removed.
[[nodiscard]] int DeletePreviousPacket();

}  // namespace lark
