/*
 * Takes a mail download from the finished extraction to its end and returns where the door goes
 * on. DownloadFlow settles whether there is a packet to send, writes the control files, packs,
 * transfers and records the result; DownloadReplyCheck then looks for a reply packet. The pointers
 * move in SendNothing and DownloadSucceeded, but not when the caller declines or the transfer
 * fails. In local mode nothing is transferred and a packed packet counts as delivered.
 */
#include "qwk/download_flow.h"

#include <string>
#include <string_view>
#include <utility>

#include "platform/clock.h"
#include "platform/text.h"
#include "qwk/extraction_run.h"
#include "qwk/mark_received.h"
#include "qwk/pack_packet.h"
#include "qwk/transfer_plan.h"
#include "qwk/transfer_time.h"
#include "rbbs/conference_state.h"
#include "rbbs/door_user_session.h"
#include "rbbs/message_base.h"
#include "rbbs/rbbs_pointers.h"
#include "rbbs/select_conference.h"
#include "session/caller_input.h"
#include "session/caller_output.h"
#include "session/door_context.h"
#include "session/door_log.h"
#include "session/kept_reply_packet.h"
#include "session/leave_door.h"
#include "session/status_line.h"

namespace lark {

namespace {

constexpr int kAnswerLength = 3;

std::string Indented(std::string_view text) { return std::string(kIndent) + std::string(text); }
std::string Now() { return TimeText(TheClock().Now()); }

// Leaves the door when the exit countdown runs out (or is set to none).
void ExitCountdown() {
  // Zero or a negative value leaves at once. A countdown that ends with anything but 0 returns to
  // the calling code, and the door goes on.
  int16_t seconds = Session().ExitCountdown;
  if (seconds <= 0 || CountdownToExit(seconds) == 0) LeaveDoor(true);
}

// Messages are only one reason to send: news, bulletins or a NEWFILES.DAT in the work directory
// are each enough.
bool NothingToSend(const PacketExtras& extras) {
  return !extras.news && Extraction().TotalExtracted == 0 && extras.bulletins == 0 &&
         !Files().FileExists("NEWFILES.DAT");
}

DownloadEnd SendNothing() {
  DoorSession& s = Session();
  if (!s.ExitAfterDownload) {
    SetColor(Colour::kWhite);
    PrintLine("Nothing to send you!");
    WaitSeconds(2);
    // The messages passed over are not offered again.
    ForgetCurrentConference();
    UpdatePointersAfterDownload();
    WaitSeconds(2);
  }
  // Tested before ExitAfterDownload, so an auto-mode call goes on to the reply upload without a
  // countdown.
  if (s.AutoMode) return DownloadEnd::kUploadReply;
  if (s.ExitAfterDownload) ExitCountdown();
  return DownloadEnd::kMenu;
}

// True when the caller takes the packet.
bool CallerWantsPacket() {
  SetColor(Colour::kBrightGreen);
  PrintText("Do you wish to receive this packet ([Y]/N)? ");
  char answer = 'Y';
  if (Session().AutoMode) {
    PrintLine("Y");
  } else if (Session().TurboKeys) {
    std::string key = UpperCase(GetKey());
    // Y is the default: any key other than N, CR included, accepts the packet.
    answer = key == "N" ? 'N' : 'Y';
    PrintLine(std::string(1, answer));
  } else {
    std::string typed = UpperCase(InputLine("", kAnswerLength).text);
    answer = !typed.empty() && typed[0] == 'N' ? 'N' : 'Y';
    PrintBlankLine();
  }
  if (answer == 'Y') {
    PrintBlankLine();
    return true;
  }
  // Removes what the extraction and the extras have built so far. The pointers are not touched, so
  // the declined messages stay new for the next download.
  for (const char* pattern :
       {"*.NDX", "*.DAT", "DOOR.ID", "TOREADER.EXT", "NEWS", "BLT-*.*", "???LOG"})
    IgnoreError(Files().DeleteMatching(pattern));  // any that were never made are not there
  WriteLog(Indented("User chose not to download packet."));
  return false;
}

// Steps before sending: nothing to send, the size and the time check.
// False sends nothing.
bool ReadyToSend(const PacketPack& pack, int64_t size, const TransferPlan& plan) {
  const DoorSession& s = Session();
  PrintBlankLine();
  if (size < 1) {
    PrintLine("Nothing to send you!");
    PrintLine("Messages = " + std::to_string(Extraction().TotalExtracted));
    PrintLine("FileSize of " + pack.Archive + " = " + std::to_string(size));
    return false;
  }
  const TransferTime time = EstimateTransferTime(size, s.ConnectBaud, plan.TransferEfficiency);
  SetColor(Colour::kCyan);
  PrintLine("Estimated transfer time at " + std::to_string(s.ConnectBaud) + " BPS: " +
            std::to_string(time.minutes) + " min, " + std::to_string(time.seconds) + " sec.");
  // Only whole minutes are compared: with 5 minutes left, an estimate of 5 min 40 sec still goes
  // out and one of 6 min 0 sec does not.
  if (UpdateTimeLeft() < time.minutes) {
    PrintBlankLine();
    SetColor(Colour::kBrightRed);
    PrintLine("Not enough time remaining!");
    PrintBlankLine();
    return false;
  }
  SetColor(Colour::kYellow);
  PrintBlankLine();
  PrintLine("Ready to send " + pack.Archive + " (" + std::to_string(size) + " bytes)");
  PrintLine(Trim(plan.ShownName) + "...");
  PrintBlankLine();
  PrintBlankLine();
  return true;
}

void StampNewFilesDates(const PacketCaller& caller) {
  if (caller.Option(PacketCaller::kNoNewFileLists)) return;
  for (int n = 1; n <= Config().ConferenceCount; ++n) {
    // Only conferences whose new-files list went into this packet are stamped; the others keep
    // their date.
    if (!IsConferenceActive(Profile().NewFilesSent, n)) continue;
    // Comes before the ConfUserRec test, so that the caller's record there has been looked up.
    // Without a record there is nothing to stamp.
    SelectConference(n);
    if (Conferences().Call(n).ConfUserRec > 0) BaseOf(n).StampNewFilesDate(n);
  }
}

void DownloadSucceeded(const PacketCaller& caller, const PacketPack& pack, int64_t size,
                       const std::string& letter) {
  ClearScreen();
  DrawStatusLine();
  SetColor(Colour::kYellow);
  PrintBlankLine();
  PrintBlankLine();
  PrintLine("Download successful.");
  WriteLog(Indented("Downloaded " + pack.Archive + " (" + std::to_string(size) + " bytes), using " +
                    letter + " at " + Now()));
  // Pointers, received marks and dates are written only at this point, after the transfer has
  // succeeded; done earlier, a broken transfer would lose the caller's place.
  ForgetCurrentConference();
  UpdatePointersAfterDownload();
  if (Extraction().PersonalTotal > 0) MarkReceived();
  StampNewFilesDates(caller);
  if (!Session().ExitAfterDownload) WaitSeconds(2);
}

// Only tells the caller and the log. Because no pointer moves, the same messages can be extracted
// again.
void DownloadFailed(const std::string& letter) {
  SetColor(Colour::kBrightRed);
  PrintBlankLine();
  PrintBlankLine();
  PrintLine("Download aborted.");
  WriteLog(Indented("Download aborted, using " + letter + " at " + Now()));
}

}  // namespace

DownloadEnd DownloadFlow(const PacketCaller& caller, const PacketExtras& extras,
                         bool extras_built) {
  DoorSession& s = Session();
  // Without built extras there is nothing reliable to judge by, so both the empty check and the
  // question are skipped.
  if (extras_built && NothingToSend(extras)) return SendNothing();
  if (extras_built && caller.Option(kOptionAskBeforeSending) && !CallerWantsPacket()) {
    return DownloadEnd::kMenu;
  }
  // Must precede PackPacket, which puts the files of the work directory into the archive.
  WritePacketControlFiles(caller);

  // False only for a network node whose stored format is not "Q"; ordinary callers always get
  // true.
  const bool qwk_packets = !caller.NetworkNode() || caller.PacketFormat == "Q";
  const PacketPack pack = PlanPacketPack(caller.QwkForm(), qwk_packets);
  SetColor(Colour::kGrey);
  DrawStatusLine();
  int64_t size = 0;
  if (PackPacket(pack, caller.QwkForm(), &size) != kOk) return DownloadEnd::kMenu;

  // Stays true in local mode, where no transfer runs, so that the pointers are updated there too.
  bool success = true;
  std::string letter;
  if (!s.LocalMode) {
    TransferPlan plan;
    if (!PlanTransfer(pack.Archive, TransferDirection::kSend, &plan)) return DownloadEnd::kMenu;
    letter = std::string(1, plan.Letter);
    // Nothing is sent and no pointer moves, but the call still ends through the reply check.
    if (!ReadyToSend(pack, size, plan)) return DownloadReplyCheck();
    success = RunTransfer(plan);
  }
  WaitSeconds(2);
  if (success) {
    DownloadSucceeded(caller, pack, size, letter);
  } else {
    DownloadFailed(letter);
  }
  // Reached after a failed transfer as well, since a bidirectional transfer may have brought a
  // reply packet all the same.
  return DownloadReplyCheck();
}

DownloadEnd DownloadReplyCheck() {
  DoorSession& s = Session();
  const std::string reply_packet = Config().PacketId + ".REP";
  if (s.ExportMode && Files().FileExists(reply_packet)) {
    // An export call posts nothing; the next call must not take it either.
    IgnoreError(KeepReplyPacket(reply_packet, "received in an export call"));  // logs its failure
  }
  // Tested before ExitAfterDownload, so that a reply just received is processed before the door
  // can be left.
  if (!s.ExportMode && Files().FileExists(reply_packet)) return DownloadEnd::kUploadReply;
  if (s.ExitAfterDownload) {
    if (s.ExportMode) LeaveDoor(true);
    ExitCountdown();
  } else {
    do {
      PrintBlankLine();
      SetColor(Colour::kWhite);
      PrintText("  Press a key to continue...");
      GetKey();
    } while (s.Redisplay);
    PrintBlankLine();
  }
  return s.AutoMode ? DownloadEnd::kUploadReply : DownloadEnd::kMenu;
}

}  // namespace lark
