/*
 * Extracts the new messages of one *.MSG conference into the packet. Run opens the packet files,
 * turns the last-read pointer into a starting file number and hands over to Scan, which takes the
 * messages through Load, Wanted and TakeMessage. Totals and the message list are kept in
 * Extraction() and run on across conferences, while count_ and personal_count_ cover this one. The
 * write offset belongs to the caller and moves on only with a fully written QWK message.
 */
#include "qwk/msgdir_scan.h"

#include <memory>
#include <string>

#include "platform/text.h"
#include "qwk/conference_scan_parts.h"
#include "qwk/msgdir_packet_message.h"
#include "qwk/qwke.h"
#include "rbbs/conference_membership.h"
#include "rbbs/conference_state.h"
#include "rbbs/msgdir_files.h"
#include "rbbs/msgdir_index.h"
#include "rbbs/rbbs_message_file.h"
#include "session/caller_input.h"
#include "session/caller_output.h"
#include "session/door_context.h"
#include "session/door_log.h"

namespace lark {

namespace {

// Serves one conference for one run. Members are initialised in declaration order, so current_ has
// to stay above place_ and name_, which read its Record. caller_ and limits_ are references and
// must outlive the object.
class MsgDirScan {
 public:
  MsgDirScan(const ExtractionCaller& caller, const ExtractionLimits& limits, int conference,
             int64_t* write_offset)
      : caller_(caller),
        limits_(limits),
        conference_(conference),
        write_offset_(write_offset),
        state_(Extraction()),
        current_(CurrentConf()),
        place_(MsgDirPlaceOf(current_.Record)),
        name_(TrimFieldRight(current_.Record.Name)),
        network_(Session().NetUserType != 0),
        rules_(caller, limits),
        caller_identity_(SessionCaller()),
        viewer_(MsgDirViewer()) {}

  void Run();

 private:
  enum class Take { kSkip, kTaken, kWriteError };

  void Scan(int start);
  // Reads n.MSG; false (logged when damaged) when there is none to take,
  // `missing` set when the number has no message file.
  bool Load(int n, MsgDirPacketMessage* message, bool* missing);
  bool Wanted(const MsgDirPacketMessage& message, const std::string& from,
              const std::string& to) const;
  Take TakeMessage(MsgDirPacketMessage* message);

  const ExtractionCaller& caller_;
  const ExtractionLimits& limits_;
  const int conference_;
  int64_t* write_offset_;
  ExtractionState& state_;
  CurrentConferenceState& current_;
  const MsgDirPlace place_;
  const std::string name_;
  const bool network_;
  const bool qwke_ = QwkeForThisCall();  // long fields as lines at the top of the text
  const ScanRules rules_;
  const CallerIdentity caller_identity_;
  const Viewer viewer_;
  ScanPacketFiles files_;
  int count_ = 0;
  int personal_count_ = 0;
};

bool MsgDirScan::Load(int n, MsgDirPacketMessage* message, bool* missing) {
  const std::string path = MsgFilePath(place_.dir, n);
  std::string bytes;
  const int rc = ReadWholePlainFile(&Files(), path, &bytes);
  // Asked only when the read fails, so that a message costs one look.
  *missing = rc != kOk && (rc == kFileNotFound || !Files().FileExists(path));
  if (*missing) return false;
  // A file no longer than the header counts as damaged: it is logged and passed over, and
  // `missing` stays false.
  if (rc != kOk || bytes.size() <= kMsgHeaderSize) {
    WriteLog(std::string(kIndent) + "Error opening " + path);
    return false;
  }
  message->number = n;
  message->header = MsgHeader(std::string_view(bytes).substr(0, kMsgHeaderSize));
  message->text = ReadFidoMessageText(std::string_view(bytes).substr(kMsgHeaderSize));
  message->netmail = place_.netmail;
  return true;
}

// The sender is checked against the caller's own name, so Scan replaces the alias in both names
// first; otherwise mail under the alias would not count as the caller's.
bool MsgDirScan::Wanted(const MsgDirPacketMessage& message, const std::string& from,
                        const std::string& to) const {
  const bool is_private = (message.header.Attribute() & kFidoPrivate) != 0;
  if (!IsVisibleToCaller(MsgDirAccess(is_private, from, to, rules_.me()), viewer_)) return false;
  return rules_.IncludeOwn() || !rules_.IsOwn(from);
}

MsgDirScan::Take MsgDirScan::TakeMessage(MsgDirPacketMessage* message) {
  if (!message->personal && rules_.PersonalOnlyHere()) return Take::kSkip;
  if (!state_.List.Add(message->number, conference_, message->personal)) return Take::kSkip;
  // Counted before writing because the logical number in the header includes this message; a write
  // error below takes back the counts and the list entry.
  ++state_.TotalExtracted;
  if (message->personal) ++state_.PersonalTotal;
  ShowSpinner();

  MsgDirPacketSettings settings;
  settings.conference = conference_;
  settings.logical_number = state_.TotalExtracted;
  settings.network_caller = network_;
  int err = kOk;
  if (caller_.QwkForm()) {
    settings.tag_line = files_.write_settings().tag_line;
    settings.long_field_lines = qwke_;
    const std::string blocks = QwkBlocksOf(*message, settings, TheClock().Now());
    err = files_.packet().WriteAt(*write_offset_, blocks);
    // The index entry follows only once the blocks are in, and the offset moves only when both
    // worked: 4 blocks at 1280 move it to 1792, a failure cuts the packet back to 1280.
    if (err == kOk)
      err = AddIndexEntry(&files_.indexes(), conference_, *write_offset_, message->personal);
    if (err == kOk) {
      *write_offset_ += static_cast<int64_t>(blocks.size());
    } else {
      // No part of the message stays in the packet (a full disk takes
      // only some of its blocks); the error is reported as it is.
      IgnoreError(files_.packet().Truncate(*write_offset_));
    }
  } else {
    settings.conference_name = files_.text_settings().conference_name;
    settings.graphics_mode = files_.text_settings().graphics_mode;
    err = files_.packet().Append(TextRecordOf(*message, settings));
  }
  if (err != kOk) {
    --state_.TotalExtracted;
    if (message->personal) --state_.PersonalTotal;
    state_.List.RemoveLast();
    return Take::kWriteError;
  }
  ++count_;
  if (message->personal) ++personal_count_;
  return Take::kTaken;
}

void MsgDirScan::Scan(int start) {
  ConferenceCallState& call = Conferences().Call(conference_);
  const std::string alias = NameKey(current_.Alias);
  const std::string shown_sysop = ProperCase(Session().FirstName + " " + Session().LastName);
  MsgDirWalk walk(start, place_.first_file());
  for (int n = walk.Next(); n != 0; n = walk.Next()) {
    CheckCarrier();
    // Tested before the message is loaded, so one that a limit holds back is not noted as
    // examined.
    if (CallerAborts() || rules_.StopsAtLimit(count_)) return;
    MsgDirPacketMessage message;
    bool missing = false;
    if (!Load(n, &message, &missing)) {
      // A damaged file still occupies its number, so only an absent one is reported to the walk as
      // a miss.
      if (missing) walk.Miss();
      continue;
    }
    std::string to = NameKey(message.header.ToUser());
    std::string from = NameKey(message.header.FromUser());
    // The high mark is set before the rules are applied, so rejected messages count as examined
    // too; the earlier value is kept for ReportPacketWriteError.
    const int16_t examined_before = call.ConfPacketHigh;
    call.ConfPacketHigh = MessageKey(message.header);
    // An empty alias must not match an empty name. Key and header both change, so the rules and
    // the packet see the same person.
    if (!alias.empty() && from == alias) {
      from = rules_.me();
      message.header.SetFromUser(TrimFieldRight(Session().MessageName));
    }
    if (!alias.empty() && to == alias) {
      to = rules_.me();
      message.header.SetToUser(TrimFieldRight(Session().MessageName));
    }
    if (!Wanted(message, from, to)) continue;
    message.personal = IsAddressedToCaller(to, caller_identity_);
    message.shown_to = message.personal && to == "SYSOP" ? shown_sysop : message.header.ToUser();
    if (TakeMessage(&message) == Take::kWriteError) {
      ReportPacketWriteError(conference_, examined_before);
      return;
    }
  }
}

void MsgDirScan::Run() {
  if (!files_.Open(conference_, caller_.QwkForm())) return;
  if (network_ && !(current_.DoorRecord.NetFlags() & kNetNodeMayUse)) {
    PrintLine(" No net access");
    // The files are already open at this point, so this exit has to close them.
    files_.Close(false);
    return;
  }
  RefreshMsgDirIndex(place_);
  AddMsgDirMember(conference_);
  const int16_t pointer = current_.DoorRecord.LastRead();
  const int read = NumberForKey(place_, pointer);
  int highest = HighestMsgFileNumber(place_);
  PrintText(PadLeft(std::to_string(read), 4) + "  " + PadLeft(std::to_string(highest), 4) + "   ");
  // Starts at the stored pointer, so a conference with nothing new keeps its old value.
  Conferences().Call(conference_).ConfPacketHigh = pointer;
  // The pointer is a message key, not a file number: if it maps to 120, the scan starts at 121 and
  // is skipped when 120 is the highest file. A pointer of 0 starts at 1.
  const int start = pointer != 0 ? 1 + read : 1;
  if (highest > 0 && highest >= start) Scan(start);
  files_.Close(false);
  if (state_.Aborted) return;
  PrintScanSummary(conference_, name_, count_, personal_count_, limits_);
}

}  // namespace

// The conference has to be the current one already: its record comes from CurrentConf(), its call
// state from the number passed in.
void ScanMsgDirConference(const ExtractionCaller& caller, const ExtractionLimits& limits,
                          int conference, int64_t* write_offset) {
  MsgDirScan(caller, limits, conference, write_offset).Run();
}

}  // namespace lark
