/*
 * Fills the two caller structs from the door user record and chains the stages of a mail download.
 * The extraction run goes first, and only its kContinue outcome leads on to the extras and the
 * download flow. The session's exit flag is set before any of that.
 */
#include "qwk/mail_packet_command.h"

#include <string>

#include "qwk/download_flow.h"
#include "qwk/packet_extras.h"
#include "rbbs/door_user_session.h"
#include "session/door_context.h"

namespace lark {

ExtractionCaller ExtractionCallerFromProfile() {
  const DoorUserRecord& record = Profile().record;
  ExtractionCaller caller;
  caller.OptionFlags = record.OptionFlags();
  caller.PacketFormat = record.PacketFormat();
  caller.MaxPerPacket = record.MaxPerPacket();
  caller.MaxPerConference = record.MaxPerConference();
  return caller;
}

PacketCaller PacketCallerFromProfile() {
  const DoorUserRecord& record = Profile().record;
  PacketCaller caller;
  caller.OptionFlags = record.OptionFlags();
  caller.LastLogon = record.LastLogon();
  caller.PacketFormat = std::string(1, record.PacketFormat());
  // Looks the profile up when it is called and captures nothing, so the callback holds no
  // reference into the record.
  caller.mark_new_files_sent = [](int conference) {
    SetConferenceActive(Profile().NewFilesSent, conference, true);
  };
  return caller;
}

DownloadEnd MailPacketCommand(bool exit_after_download) {
  Session().ExitAfterDownload = exit_after_download;
  const ExtractionOutcome outcome = ExtractionRun(ExtractionCallerFromProfile());
  if (outcome == ExtractionOutcome::kReplyCheck) return DownloadReplyCheck();
  // kAborted and kReturnToMenu both end here.
  if (outcome != ExtractionOutcome::kContinue) return DownloadEnd::kMenu;
  const PacketCaller caller = PacketCallerFromProfile();
  // Only this packet's new-file listings count.
  Profile().NewFilesSent.clear();
  const PacketExtras extras = BuildPacketExtras(caller);
  return DownloadFlow(caller, extras, caller.GetsExtras());
}

}  // namespace lark
