#include "reply/unpack_reply.h"

#include <string>
#include <vector>

#include "platform/text.h"
#include "profile/archiver_list.h"
#include "qwk/archive_type.h"
#include "qwk/qwke.h"
#include "qwk/transfer_commands.h"
#include "rbbs/door_user_session.h"
#include "reply/process_reply_file.h"
#include "reply/reply_extraction.h"
#include "reply/reply_packet_names.h"
#include "reply/todoor_ext.h"
#include "session/caller_input.h"
#include "session/caller_output.h"
#include "session/door_context.h"
#include "session/door_log.h"
#include "session/kept_reply_packet.h"
#include "session/leave_door.h"
#include "session/status_line.h"

namespace lark {

namespace {

void CleanUp() {
  const std::string packet = ReplyPacketName();
  // Best effort: an old packet or reply file that stays is never taken for a
  // new one (the upload and the unpacking see to that).
  if (Files().FileExists(packet)) IgnoreError(Files().DeleteFile(packet));
  IgnoreError(Files().DeleteMatching("*.MSG"));  // none matching is no failure here
  if (Files().FileExists(kToDoorFileName)) IgnoreError(Files().DeleteFile(kToDoorFileName));
}

void LeaveWhenAutomatic() {
  DoorSession& s = Session();
  if (s.AutoMode || s.ImportMode || s.ExportMode) LeaveDoor(false);
  if (!s.ExitAfterDownload) return;
  // The countdown runs on a copy: the setting stays for the next transfer.
  int16_t seconds = s.ExitCountdown;
  if (seconds <= 0 || CountdownToExit(seconds) == 0) LeaveDoor(true);
}

}  // namespace

std::string ReplyPacketType(std::string_view packet) {
  std::string type = DetectArchiveType(packet);
  if (type.empty()) type = TrimRight(Profile().record.Archiver());
  if (type.empty()) type = TrimRight(Config().DefaultArchiver);
  return type;
}

std::string ReplyUnpackCommand(std::string_view type, std::string_view member) {
  const std::string file = member.empty() ? ReplyFileName() : std::string(member);
  std::string pack, unpack;
  if (FindArchiver(type, "", ReplyPacketName(), &pack, &unpack, file)) return unpack;
  return BuiltInUnpackCommand(type, ReplyPacketName(), file);
}

namespace {

// The replies an error kept out of their bases are still in the packet: it
// waits for the sysop under a name no upload uses, and the caller is told.
// Those posted stay posted.
void KeepPartlyPostedPacket(const std::string& packet, int not_posted) {
  const std::string count = std::to_string(not_posted) + (not_posted == 1 ? " reply" : " replies");
  const bool kept = KeepReplyPacket(packet, count + " not posted") == kOk;  // logs a failure
  SetColor(Colour::kBrightRed);
  PrintBlankLine();
  PrintLine("Not all of your replies could be posted: " + count + " failed.");
  PrintLine(kept ? "Your reply packet is kept for the sysop." : "Please inform SysOp.");
  WaitSeconds(3);
}

// Unpacks what was received and posts it; then the packet's files go.
void UnpackAndPost(bool received) {
  const std::string packet = ReplyPacketName();
  if (received && Files().FileExists(packet)) {
    const std::string type = ReplyPacketType(packet);
    const std::string command = ReplyUnpackCommand(type);
    WriteLog(std::string(kIndent) + "Uploaded " + type + " reply packet at " +
             TimeText(TheClock().Now()));
    ClearScreen();
    DrawStatusLine();
    SetColor(Colour::kYellow);
    PrintBlankLine();
    PrintBlankLine();
    if (!Session().LocalMode) PrintLine("Upload successful (" + type + " reply packet).");
    std::vector<ReplyPacketMember> members{{command, ReplyFileName()}};
    const bool qwke = QwkeForThisCall();
    if (qwke) members.push_back({ReplyUnpackCommand(type, kToDoorFileName), kToDoorFileName});
    if (ExtractReplyFiles(packet, members)) {
      const ReplyFileResult result = ProcessReplyFile();
      if (!result.repeated && qwke) ApplyToDoorExt();
      if (result.not_posted > 0) KeepPartlyPostedPacket(packet, result.not_posted);
    }
  } else {
    SetColor(Colour::kBrightRed);
    PrintBlankLine();
    PrintBlankLine();
    PrintLine("Upload aborted.");
    WriteLog(std::string(kIndent) + packet + " not found after upload.");
    WaitSeconds(3);
  }
  CleanUp();
}

}  // namespace

void UnpackReplyPacket(bool received) {
  // A packet received is posted to its end, even when the caller hangs up.
  FinishDespiteCarrierLoss([&] { UnpackAndPost(received); });
  LeaveWhenAutomatic();
}

}  // namespace lark
