/*
 * Runs the extraction: removes the leftovers of the previous packet, walks the conferences in
 * number order, puts their new messages into the packet and ends as aborted, with messages or
 * without. PackConference picks the scan by the kind of message base. Totals, the message list and
 * the abort flag are shared through Extraction(), which each run resets. The scans work on the
 * current conference, so SelectConference has to come first. ConfPacketHigh keeps, for each
 * conference, the number of the last message examined.
 */
#include "qwk/extraction_run.h"

#include <algorithm>
#include <memory>
#include <string>

#include "platform/clock.h"
#include "platform/text.h"
#include "qwk/conference_scan_parts.h"
#include "qwk/msgdir_scan.h"
#include "qwk/passed_over_conference.h"
#include "qwk/qwk_header.h"
#include "qwk/qwk_index.h"
#include "qwk/qwk_message_writer.h"
#include "qwk/qwke.h"
#include "qwk/read_ahead_file.h"
#include "qwk/text_packet.h"
#include "rbbs/alias_lookup.h"
#include "rbbs/callers_record_update.h"
#include "rbbs/conference_state.h"
#include "rbbs/door_user_session.h"
#include "rbbs/message_base.h"
#include "rbbs/rbbs_message_file.h"
#include "rbbs/rbbs_pointers.h"
#include "rbbs/select_conference.h"
#include "session/caller_input.h"
#include "session/caller_output.h"
#include "session/door_context.h"
#include "session/door_log.h"
#include "session/file_open.h"
#include "session/leave_door.h"

namespace lark {

namespace {

// Signed and 64 bits wide like the file offsets, so that products such as BlockCount() * kRecord
// are computed in 64 bits.
constexpr int64_t kRecord = static_cast<int64_t>(kRbbsRecordSize);
// Two ASCII blanks read as one 16-bit number, 8224. That is below 9999, so LimitsFor has to test
// for it separately.
constexpr uint16_t kTwoBlanks = 0x2020;

std::string Right(int64_t value, size_t width) { return PadLeft(std::to_string(value), width); }

std::string Indented(std::string_view text) { return std::string(kIndent) + std::string(text); }

// A leftover that is not there is no failure; one that stays stops the next
// run (DeletePreviousPacket).
void DeleteIfPresent(const std::string& pattern) { IgnoreError(Files().DeleteMatching(pattern)); }

// Writes the lowered last-read pointer into the caller's record of the
// conference's user file, read afresh under "USER".
void LowerPointer(int conference, int16_t highest) {
  CurrentConferenceState& current = CurrentConf();
  // The copies in memory change first: the scan that follows starts from CurrentLastRead, even if
  // the user file cannot be updated.
  current.CurrentLastRead = highest;
  current.UserRecord.SetLastMsgRead(highest);
  const int record_number = Conferences().Call(conference).ConfUserRec;
  // A caller without a record in this user file has nothing on disk to correct.
  if (record_number < 1) return;
  const RecordUpdateResult result =
      UpdateCallersUserRecord(record_number, [&](RbbsUserRecord& record) {
        // Changes this one field in the record as just read; writing back the whole copy held in
        // memory could undo changes made to the file since.
        record.SetLastMsgRead(highest);
        return true;
      });
  if (result.outcome == RecordUpdate::kFailed)
    WriteLog(Indented("Error " + std::to_string(result.error) + " lowering last msg read in " +
                      TrimFieldRight(current.Record.Name)));
}

// One conference's scan of its RBBS-PC message file.
class ConferenceScan {
 public:
  // Takes its name, viewer and rules from the session and the current conference at this moment,
  // so construct it only after SelectConference and LookupAlias.
  ConferenceScan(const ExtractionCaller& caller, const ExtractionLimits& limits, int conference,
                 int32_t highest, int64_t* write_offset)
      : caller_(caller),
        limits_(limits),
        conference_(conference),
        listed_highest_(highest),
        write_offset_(write_offset),
        state_(Extraction()),
        current_(CurrentConf()),
        name_(TrimFieldRight(current_.Record.Name)),
        network_(Session().NetUserType != 0),
        viewer_(SessionViewer()),
        rules_(caller, limits) {}

  void Run();

 private:
  // kSkip leaves all counts as they were and the scan goes on; kWriteError ends this conference.
  enum class Take { kSkip, kTaken, kWriteError };

  void ClosePacketFiles(bool keep_empty_index);
  // A network node is never denied messages as its own; for other callers the conference flags and
  // their option decide.
  bool SkipAsOwn(const std::string& author) const {
    return !network_ && !rules_.IncludeOwn() && rules_.IsOwn(author);
  }
  Take TakeMessage(const RbbsMessage& message);
  void MessageLoop(int64_t first_offset);

  // These references and write_offset_ belong to ExtractionRun, which outlives each scan.
  const ExtractionCaller& caller_;
  const ExtractionLimits& limits_;
  const int conference_;
  const int32_t listed_highest_;
  int64_t* write_offset_;
  ExtractionState& state_;
  CurrentConferenceState& current_;
  // Initialised from current_, so it must stay declared after it: members are initialised in order
  // of declaration.
  const std::string name_;
  const bool network_;
  const Viewer viewer_;  // the caller and his rights in this conference
  const ScanRules rules_;

  // Owns the file that messages_file_ reads through a plain pointer. Being declared first, it is
  // destroyed after its reader.
  std::unique_ptr<File> opened_file_;
  // The message file as the scan reads it, a window at a time.
  std::unique_ptr<ReadAheadFile> messages_file_;
  ScanPacketFiles packet_files_;
  RbbsCheckpoint checkpoint_;
  bool qwke_ = QwkeForThisCall();  // long fields as lines at the top of the text
  // Counts for this conference only, needed for its own limit and the summary row; the totals of
  // the run are in state_.
  int count_ = 0;
  int personal_count_ = 0;
};

void ConferenceScan::ClosePacketFiles(bool keep_empty_index) {
  // The reader goes before the file it points to.
  messages_file_.reset();
  opened_file_.reset();
  packet_files_.Close(keep_empty_index);
}

// Enters the message in the list and the totals first, then writes it, and takes both back if
// nothing was written.
ConferenceScan::Take ConferenceScan::TakeMessage(const RbbsMessage& message) {
  // Personal mail always passes this test, and a network node gets everything whatever the option
  // says.
  if (!message.personal && !network_ && rules_.PersonalOnlyHere()) return Take::kSkip;
  // A refused entry returns before any count has changed, so there is nothing to undo.
  if (!state_.List.Add(message.header_offset, conference_, message.personal)) return Take::kSkip;
  // Raised before writing because the header fill below receives the new total: after 41 messages,
  // the next one passes 42.
  ++state_.TotalExtracted;
  if (message.personal) ++state_.PersonalTotal;

  const QwkMessageSource source = SourceOf(*messages_file_, message);
  int err = kOk;
  bool written = true;
  if (caller_.QwkForm()) {
    const QwkHeaderFill fill = SessionHeaderFill(conference_, message.header_count,
                                                 message.personal, state_.TotalExtracted);
    QwkMessageHeader header = FillQwkHeader(message.header, fill);
    const std::string lead_lines =
        qwke_ ? LongFieldLines(QwkFullFields(message.header, fill), kLineSeparator) : std::string();
    QwkWriteResult result;
    // The offset is carried on from conference to conference, because they all write into the same
    // message file.
    err = WriteQwkMessage(packet_files_.packet(), write_offset_, &header, source,
                          packet_files_.write_settings(), &result, lead_lines);
    // A message the writer skipped is no error, yet it is not in the packet either; it must get no
    // index entry and ends as kSkip.
    written = err == kOk && !result.skipped;
    if (written)
      err = AddIndexEntry(&packet_files_.indexes(), conference_, result.header_offset,
                          message.personal);
  } else {
    err = WriteTextMessage(packet_files_.packet(), message.header, message.header_count,
                           message.personal, source, packet_files_.text_settings());
    written = err == kOk;
  }
  if (!written) {
    --state_.TotalExtracted;
    if (message.personal) --state_.PersonalTotal;
    // Nothing has been added since Add above, so the last entry is this message.
    state_.List.RemoveLast();
    return err == kOk ? Take::kSkip : Take::kWriteError;
  }
  ++count_;
  if (message.personal) ++personal_count_;
  return Take::kTaken;
}

// Erases the spinner and tells that the message file could not be read on.
void ReportReadError() {
  PrintText("\b \b");
  SetColor(Colour::kBrightRed);
  PrintText("\b");
  PrintLine("Error reading msg header.");
}

void ConferenceScan::MessageLoop(int64_t first_offset) {
  ConferenceCallState& call = Conferences().Call(conference_);
  const int32_t highest = checkpoint_.HighestMsgNumber();
  const int64_t next_free = checkpoint_.NextFreeRecord();
  int64_t length = 0;
  // Without the file's length the loop could not tell where its data ends.
  const bool sized = messages_file_->Size(&length) == kOk;
  if (!sized) ReportReadError();
  int64_t position = first_offset;
  while (sized) {
    CheckCarrier();
    ShowSpinner();
    // The totals are already cleared by then, so the row ends without a summary and ExtractionRun
    // sees the Aborted flag.
    if (CallerAborts()) {
      ClosePacketFiles(false);
      return;
    }
    // Offsets count from 0 and records from 1: an offset of four records is record 5, and if 5 is
    // the next free record, no message follows.
    if (position / kRecord + 1 >= next_free) break;
    RbbsMessageHeader header;
    if (ReadMessageHeader(*messages_file_, position, &header) != kOk) {
      ReportReadError();
      break;
    }
    // Where no valid header stands, the scan moves on by a single record and looks for a header
    // there.
    int64_t next = position + kRecord;
    if (header.MsgNumber() > 0 && header.IsValidHeader()) {
      // The block count includes the header: a message of 6 blocks that starts at record 10 is
      // followed by record 16.
      next = position + header.BlockCount() * kRecord;
      const int16_t examined_before = call.ConfPacketHigh;
      // Raised before any filter, so messages the caller may not see or does not want count as
      // examined too. The old value is kept for a failed write.
      call.ConfPacketHigh = static_cast<int16_t>(header.MsgNumber());
      RbbsMessage message;
      ReadHeaderGroup(*messages_file_, position, header, viewer_.caller, &message);
      // The order matters: the tests run from left to right, and TakeMessage, which writes and
      // counts, may run only when all the others have passed.
      if (message.state == MessageState::kReadable && !SkipAsOwn(NameKey(message.author)) &&
          IsVisibleToCaller(message, viewer_) && TakeMessage(message) == Take::kWriteError) {
        ReportPacketWriteError(conference_, examined_before);
        break;
      }
    }
    position = next;
    if (rules_.StopsAtLimit(count_)) break;
    // Ends at the highest number in the checkpoint or at the end of the file, whichever comes
    // first.
    if (call.ConfPacketHigh >= highest || position >= length) break;
  }
  ClosePacketFiles(false);
  PrintScanSummary(conference_, name_, count_, personal_count_, limits_);
}

void ConferenceScan::Run() {
  // Opened read-only: the scan never writes the BBS's file, and a missing
  // file must not be created in the BBS's directory.
  const std::string path = TrimFieldRight(current_.Record.MsgFile);
  // The BBS's file is opened before the packet files, so a conference that cannot be read creates
  // no index for itself.
  int err = OpenByMode(path, "I", &opened_file_);
  if (err != kOk) {
    const std::string text = " Error opening " + name_ + " message file";
    PrintText(text);
    PrintLine(".  Please inform SysOp.");
    WriteLog("    " + text + " " + path + " Error " + std::to_string(err));
    LogPassedOver(conference_, "message file cannot be opened (error " + std::to_string(err) + ")",
                  path);
    return;
  }
  messages_file_ = std::make_unique<ReadAheadFile>(opened_file_.get());
  if (!packet_files_.Open(conference_, caller_.QwkForm())) {
    ClosePacketFiles(false);
    return;
  }
  // A network node needs this conference's net flag; without it the row ends before anything is
  // read.
  if (network_ && !(current_.DoorRecord.NetFlags() & kNetNodeMayUse)) {
    PrintLine(" No net access");
    ClosePacketFiles(false);
    return;
  }
  const int16_t last_read = current_.CurrentLastRead;
  PrintText(Right(last_read, 4) + "  " + Right(listed_highest_, 4) + "   ");
  // ExtractionRun has set this to 0. Starting at the stored pointer means that a scan which finds
  // nothing new leaves the caller's place unchanged.
  Conferences().Call(conference_).ConfPacketHigh = last_read;

  err = ReadCheckpoint(*messages_file_, &checkpoint_);
  if (err != kOk) {
    const std::string text = "Error retrieving CheckPoint record.";
    PrintBlankLine();
    PrintLine(text);
    PrintLine("  Please Inform SysOp.");
    ClosePacketFiles(true);
    WriteLog(Indented("Conf " + std::to_string(conference_) + ": " + text + "  Error " +
                      std::to_string(err)));
    return;
  }
  // Saves the search through the file when the checkpoint already shows nothing beyond the
  // pointer.
  if (checkpoint_.HighestMsgNumber() <= last_read) {
    PrintLine("    No new messages.");
    ClosePacketFiles(false);
    return;
  }
  // CheckAbortKey is passed in so that the caller can also stop a long search, before MessageLoop
  // makes its own checks.
  FindResult found = FindMessageAfter(*messages_file_, checkpoint_, last_read, CheckAbortKey);
  if (found.outcome != FindOutcome::kFound) {
    PrintText("\b");
    PrintLine(found.outcome == FindOutcome::kDamaged
                  ? "Error finding new msg.  Please notify sysop."
                  : "     No new messages.");
    // The search only reports the key; the flag set here is what makes ExtractionRun end as
    // aborted.
    if (found.aborted) state_.Aborted = true;
    ClosePacketFiles(false);
    return;
  }
  MessageLoop(found.offset);
}

// Leaves the cursor on the row, since the scan adds its numbers and result to the same line.
void StartRow(int conference) {
  SetColor(Colour::kWhite);
  PrintText(Right(conference, 5) + " ");
  SetColor(Colour::kCyan);
  PrintText(PadRight(TrimFieldRight(CurrentConf().Record.Name), 8) + ":  ");
  SetColor(Colour::kYellow);
}

void TableHeading() {
  SetColor(Colour::kBrightCyan);
  PrintLine("Extracting new mail.  Press [Esc] to abort.");
  PrintBlankLine();
  PrintLine("                 Last  High");
  PrintLine("Area  Conf Name  Read  Msg.  Messages Extracted");
  SetColor(Colour::kGrey);
  PrintLine("----- ---------  ----  ----  --------------------------------");
}

// Puts the current conference's new messages into the packet, by its kind
// of message base.
void PackConference(const ExtractionCaller& caller, const ExtractionLimits& limits, int conference,
                    int64_t* write_offset) {
  switch (CurrentBase().Kind()) {
    case BaseKind::kMessageFile: {
      // A pointer beyond the highest message (a renumbered base) comes down.
      const int32_t highest = GetHighestMsgNumber(conference);
      // With a pointer of 500 and a highest message of 320, the pointer becomes 320; otherwise
      // messages 321 to 500 would later be taken as read. A negative result leaves it alone.
      if (highest >= 0 && highest < CurrentConf().CurrentLastRead)
        LowerPointer(conference, static_cast<int16_t>(highest));
      LookupAlias();
      ConferenceScan(caller, limits, conference, highest, write_offset).Run();
      return;
    }
    case BaseKind::kEchoArea:
    case BaseKind::kNetmailArea:
      LookupAlias();
      // Gets the same write offset as the other scan, so messages from both kinds of base follow
      // one another in the packet.
      ScanMsgDirConference(caller, limits, conference, write_offset);
      return;
  }
}

ExtractionOutcome EndAborted() {
  DoorSession& s = Session();
  PrintBlankLine();
  SetColor(Colour::kBrightRed);
  PrintText("Extraction aborted!  ");
  // An export call has nobody to press a key, so it does not wait.
  if (!s.ExportMode) {
    SetColor(Colour::kWhite);
    PrintText("Press a key to return to menu...");
    do {
      GetKey();
    } while (s.Redisplay);
  }
  PrintBlankLine();
  ExtractionState& state = Extraction();
  // Clearing the totals and the list keeps later steps from treating messages of the deleted
  // packet as sent. No pointer is moved, so they remain new.
  state.TotalExtracted = 0;
  state.PersonalTotal = 0;
  state.List.Reset(state.List.capacity());
  DeleteIfPresent("*.NDX");
  DeleteIfPresent(std::string(kMessagesFileName));
  WriteLog(Indented("User aborted message extraction at " + TimeText(TheClock().Now())));
  if (s.ExportMode) LeaveDoor(false);
  return ExtractionOutcome::kAborted;
}

ExtractionOutcome EndWithMessages(const ExtractionLimits& limits) {
  const ExtractionState& state = Extraction();
  SetColor(Colour::kWhite);
  PrintLine(std::to_string(state.TotalExtracted) + " message(s) extracted, " +
            std::to_string(state.PersonalTotal) + " to you.");
  WriteLog(Indented("Extracted " + std::to_string(state.TotalExtracted) + " messages (" +
                    std::to_string(state.PersonalTotal) + " personal)"));
  DeletePersonalIndexIfEmpty(state.PersonalTotal > 0);
  // Only the limits of the whole run count here; PrintScanSummary has already reported a
  // conference limit in its row.
  if (state.TotalExtracted >= limits.system || state.TotalExtracted >= limits.packet) {
    PrintBlankLine();
    SetColor(Colour::kBrightRed);
    PrintLine("* Packet size limit reached! *");
  }
  // Set by a scan that stopped at a limit, including a conference limit while the packet still had
  // room.
  if (state.MoreWaiting) {
    SetColor(Colour::kGreen);
    PrintBlankLine();
    PrintLine("To pick up any additional waiting messages, you may download another");
    PrintLine("packet AFTER this one, if you have sufficient time remaining.");
    PrintBlankLine();
    WaitSeconds(3);
  }
  return ExtractionOutcome::kContinue;
}

// A run that cannot make a clean packet: the caller and the log are told.
ExtractionOutcome RefuseRun(const std::string& text) {
  SetColor(Colour::kBrightRed);
  PrintLine(text + ".  Please inform SysOp.");
  WriteLog(Indented(text));
  return ExtractionOutcome::kReturnToMenu;
}

ExtractionOutcome EndWithoutMessages(const ExtractionCaller& caller) {
  DoorSession& s = Session();
  WriteLog(Indented("No new messages"));
  SetColor(Colour::kYellow);
  PrintText("No new messages.");
  DeleteIfPresent("*.NDX");
  // Without this option the run goes on as usual, because the extras may still be worth a packet;
  // the message file stays for it.
  if (!caller.Option(ExtractionCaller::kAbandonIfEmpty)) {
    PrintBlankLine();
    return ExtractionOutcome::kContinue;
  }
  DeleteIfPresent(std::string(kMessagesFileName));
  // The messages passed over are not scanned again next time.
  ForgetCurrentConference();
  UpdatePointersAfterDownload();
  // With nobody at the menu, these calls go straight on to the reply check.
  if (s.AutoMode || s.ExportMode) return ExtractionOutcome::kReplyCheck;
  if (s.ExitAfterDownload) {
    // Expert mode skips the countdown here.
    if (s.ExpertMode) return ExtractionOutcome::kReplyCheck;
    int16_t seconds = s.ExitCountdown;
    if (seconds < 1 || CountdownToExit(seconds) == 0) LeaveDoor(true);
    // The caller stopped the countdown: the extras still go out.
    return ExtractionOutcome::kContinue;
  }
  PrintLine("  Returning to Menu ...");
  WaitSeconds(2);
  return ExtractionOutcome::kReturnToMenu;
}

}  // namespace

// A network node always gets the QWK form, whatever format is stored for it.
bool ExtractionCaller::QwkForm() const { return PacketFormat == 'Q' || Session().NetUserType != 0; }

ExtractionLimits LimitsFor(const ExtractionCaller& caller) {
  ExtractionLimits limits;
  const uint16_t stored = Config().MaxMessages;
  // A blank, zero or too large setting becomes 1000.
  limits.system = (stored == kTwoBlanks || stored > 9999 || stored < 1) ? 1000 : stored;
  // Values of 0 or less mean that the caller set no limit. With 300 stored, no packet limit and 50
  // per conference, the result is 300, 300 and 50.
  limits.packet = caller.MaxPerPacket > 0 ? caller.MaxPerPacket : limits.system;
  limits.conference = caller.MaxPerConference > 0 ? caller.MaxPerConference : limits.system;
  return limits;
}

// The scans, the download flow and the functions that end a run reach the same totals through this
// call, so a change made in one is seen by the others.
ExtractionState& Extraction() { return Door().parts.Get<ExtractionState>(); }

int DeletePreviousPacket() {
  int first_error = kOk;
  // None there is no failure; one that stays would go into the new packet.
  auto delete_leftover = [&first_error](const std::string& pattern) {
    const int error = Files().DeleteMatching(pattern);
    // Every pattern is tried even after a failure; only the first real error is kept for the
    // message.
    if (first_error == kOk && error != kFileNotFound) first_error = error;
  };
  const std::string& id = Config().PacketId;
  delete_leftover(id + ".QWK");
  delete_leftover(id + ".RBX");
  // This pattern also matches a .REP file, so in local mode a reply packet in the work directory
  // is left alone.
  if (!Session().LocalMode) delete_leftover(id + ".R??");
  for (const char* ext : {".ZIP", ".LZH", ".ARJ", ".ARC"}) delete_leftover(id + ext);
  for (const char* pattern :
       {"*.NDX", "*.DAT", "DOOR.ID", "TOREADER.EXT", "NEWS", "BLT-*.*", "???LOG"})
    delete_leftover(pattern);
  return first_error;
}

ExtractionOutcome ExtractionRun(const ExtractionCaller& caller) {
  PrintBlankLine();
  // Has to run before WriteProducerBlock, since its *.DAT pattern would delete the newly created
  // message file.
  if (int err = DeletePreviousPacket(); err != kOk)
    return RefuseRun("Error " + std::to_string(err) + " removing the previous packet");

  const ExtractionLimits limits = LimitsFor(caller);
  ExtractionState& state = Extraction();
  // Assigned in place, so the references that other code obtains from Extraction() see the fresh
  // state.
  state = ExtractionState();
  state.List.Reset(limits.system);
  // The first message goes behind the producer block; from there the scans move the offset on.
  int64_t write_offset = kFirstMessageOffset;
  if (caller.QwkForm()) {
    if (int err = WriteProducerBlock(); err != kOk)
      return RefuseRun("Error " + std::to_string(err) + " creating " +
                       std::string(kMessagesFileName));
  }
  TableHeading();

  const int count = Config().ConferenceCount;
  // A loop of its own, because the next one may stop early: conferences it never reaches must not
  // keep a value from an earlier run.
  for (int n = 1; n <= count; ++n) Conferences().Call(n).ConfPacketHigh = 0;
  for (int n = 1; n <= count; ++n) {
    if (CheckAbortKey()) {
      state.Aborted = true;
      break;
    }
    // Both limits cover the whole run, so no later conference could add a message.
    if (state.TotalExtracted >= limits.system || state.TotalExtracted >= limits.packet) break;
    if (!IsConferenceActive(n)) continue;
    SelectConference(n);
    const CurrentConferenceState& current = CurrentConf();
    // A negative standing or a blank message file name leaves nothing to scan; the conference is
    // logged and gets no row.
    if (Conferences().Call(n).ConfUserRec < 0 || TrimFieldRight(current.Record.MsgFile).empty()) {
      LogPassedOverConference(n);
      continue;
    }
    StartRow(n);
    PackConference(caller, limits, n, &write_offset);
    // Catches an abort inside the scan; the check below catches a key pressed after it.
    if (state.Aborted) break;
    if (CheckAbortKey()) {
      state.Aborted = true;
      break;
    }
  }

  // Comes before the totals are looked at, since an abort during a search can leave messages from
  // earlier conferences counted.
  if (state.Aborted) return EndAborted();
  PrintBlankLine();
  if (state.TotalExtracted > 0) return EndWithMessages(limits);
  return EndWithoutMessages(caller);
}

}  // namespace lark
