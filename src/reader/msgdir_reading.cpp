#include "reader/msgdir_reading.h"

#include <string>

#include "fidonet/message/fido_message.h"
#include "fidonet/message/fido_message_text.h"
#include "platform/text.h"
#include "qwk/extraction_run.h"
#include "rbbs/conference_state.h"
#include "rbbs/msgdir_files.h"
#include "rbbs/msgdir_index.h"
#include "rbbs/rbbs_message_file.h"
#include "reader/reply_to_message.h"
#include "reader/show_message.h"
#include "session/caller_input.h"
#include "session/caller_output.h"
#include "session/door_context.h"

namespace lark {

namespace {

// Ten numbers without a file end the reading.
constexpr int kMissesEndReading = 10;

ShownMessage ShownFrom(int conference, int number, const MsgHeader& h) {
  ShownMessage shown;
  shown.To = h.ToUser();
  shown.From = h.FromUser();
  shown.Subject = ShownFidoSubject(h.Subject());
  shown.Status = (h.Attribute() & kFidoPrivate) ? '*' : ' ';
  shown.ConfNumber = conference;
  shown.MsgNumber = number;
  shown.OrigZone = h.OrigZone();
  shown.OrigNet = h.OrigNet();
  shown.OrigNode = h.OrigNode();
  shown.OrigPoint = h.OrigPoint();
  shown.DestZone = h.DestZone();
  shown.DestNet = h.DestNet();
  shown.DestNode = h.DestNode();
  shown.DestPoint = h.DestPoint();
  shown.Attribute = static_cast<int16_t>(h.Attribute());
  shown.Sent = TrimFieldRight(h.DateTime());
  return shown;
}

// The shown lines: an empty line holds one blank; at most 99.
MessageLines LinesOf(std::string_view body) {
  MessageLines lines;
  for (std::string& line : ReadFidoMessageText(body).lines) {
    if (lines.size() >= kMaxMessageLines) break;
    lines.push_back(line.empty() ? " " : std::move(line));
  }
  return lines;
}

// A private message is for the sysop and for its addressee only.
bool MayRead(const MsgHeader& h) {
  if (!(h.Attribute() & kFidoPrivate) || Session().ConferenceSecurity >= Config().SysopSecurity)
    return true;
  const std::string me = UpperCase(TrimFieldRight(Session().MessageName));
  const std::string to = UpperCase(h.ToUser());
  return to == me || to.rfind(me + " @", 0) == 0;
}

}  // namespace

ReadingRange MsgDirReadingRange(int conference) {
  const MsgDirPlace place = MsgDirPlaceOf(conference);
  return {LowestMsgFileNumber(place), HighestMsgFileNumber(place)};
}

void ReadMsgDirConference(int conference, int32_t start, bool personal_only, ReadingRun* run) {
  const MsgDirPlace place = MsgDirPlaceOf(conference);
  if (HighestMsgFileNumber(place) < start) return;
  const int limit = LimitsFor(ExtractionCaller{}).system;
  CallerIdentity caller = SessionCaller();
  caller.alias.clear();
  int misses = 0;
  for (int n = std::max(start, 1); n <= kMaxMsgFileNumber; ++n) {
    CheckCarrier();
    // An echo area's first file is its tosser's high-water mark.
    if (n == 1 && !place.netmail) continue;
    std::string bytes;
    if (ReadWholePlainFile(&Files(), MsgFilePath(place.dir, n), &bytes) != kOk) {
      if (++misses >= kMissesEndReading) return;
      continue;
    }
    PrintBlankLine();
    SetColor(Colour::kYellow);
    PrintText("Locating message...");
    if (bytes.size() <= kMsgHeaderSize) continue;
    const MsgHeader header(std::string_view(bytes).substr(0, kMsgHeaderSize));
    if (!MayRead(header)) continue;
    const bool personal = IsAddressedToCaller(header.ToUser(), caller);
    if (personal_only && !personal) continue;
    if (static_cast<int>(run->shown.size()) >= limit) return;
    run->shown.push_back({n, personal});
    if (personal) ++run->personal_shown;
    const MessageLines lines = LinesOf(std::string_view(bytes).substr(kMsgHeaderSize));
    Conferences().HighestRead = MessageKey(header);
    const ShownMessage shown = ShownFrom(conference, n, header);
    const ShowOutcome outcome = ShowMessage(shown, lines);
    if (!outcome.go_on) return;
    if (outcome.reply) ReplyToMessage(shown, outcome.reply_lines);
  }
}

}  // namespace lark
