/*
 * Reads a message-directory conference online, one file per message. The walk supplies file
 * numbers; each file is read whole, split into header and text, filtered by access and by
 * addressee, then recorded in the run and shown. HighestRead is kept as a message key, while the
 * run and the screen use file numbers.
 */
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

// Names are compared through NameKey on both sides, so the header's names and the caller's message
// name have the same form before access is decided.
bool MayRead(const MsgHeader& h, const Viewer& viewer) {
  const bool is_private = (h.Attribute() & kFidoPrivate) != 0;
  return IsVisibleToCaller(MsgDirAccess(is_private, NameKey(h.FromUser()), NameKey(h.ToUser()),
                                        NameKey(viewer.caller.message_name)),
                           viewer);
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
  // Only this local copy loses the alias, so mail addressed to the alias does not count as
  // personal here.
  caller.alias.clear();
  const Viewer viewer = MsgDirViewer();
  MsgDirWalk walk(start, place.first_file());
  for (int n = walk.Next(); n != 0; n = walk.Next()) {
    CheckCarrier();
    std::string bytes;
    if (ReadWholePlainFile(&Files(), MsgFilePath(place.dir, n), &bytes) != kOk) {
      // Tells the walk that this number gave no readable file; the messages filtered out further
      // down are not reported as misses.
      walk.Miss();
      continue;
    }
    PrintBlankLine();
    SetColor(Colour::kYellow);
    PrintText("Locating message...");
    // A file no longer than the header has no text to show. Past this test both substr calls stay
    // within the bytes read.
    if (bytes.size() <= kMsgHeaderSize) continue;
    const MsgHeader header(std::string_view(bytes).substr(0, kMsgHeaderSize));
    if (!MayRead(header, viewer)) continue;
    const bool personal = IsAddressedToCaller(header.ToUser(), caller);
    if (personal_only && !personal) continue;
    // Checked after the filters, so skipped messages do not use up the limit. With a limit of 200,
    // the 201st message that would be shown ends the run.
    if (static_cast<int>(run->shown.size()) >= limit) return;
    // Recorded before it is shown, so a message at which the caller stops still counts as shown.
    run->shown.push_back({n, personal});
    if (personal) ++run->personal_shown;
    const MessageLines lines = LinesOf(std::string_view(bytes).substr(kMsgHeaderSize));
    // Takes the header's key, not n, to match the stored last-read value that LoadMsgDirStanding
    // turns back into a file number. Filtered messages leave it alone.
    Conferences().HighestRead = MessageKey(header);
    const ShownMessage shown = ShownFrom(conference, n, header);
    const ShowOutcome outcome = ShowMessage(shown, lines);
    if (!outcome.go_on) return;
    if (outcome.reply) ReplyToMessage(shown, outcome.reply_lines);
  }
}

}  // namespace lark
