#include "reply/reply_extraction.h"

#include <string>
#include <vector>

#include "platform/plain_file.h"
#include "platform/remove_tree.h"
#include "session/caller_input.h"
#include "session/caller_output.h"
#include "session/door_context.h"
#include "session/door_log.h"
#include "session/dos_join.h"
#include "session/kept_reply_packet.h"
#include "session/run_child.h"

namespace lark {

namespace {

void LogTrouble(const std::string& what, int error) {
  WriteLog(std::string(kIndent) + "Error " + std::to_string(error) + " " + what + ".");
}

void ReportUnpackFailure(std::string_view packet, int status) {
  SetColor(Colour::kBrightRed);
  PrintBlankLine();
  PrintLine("Your reply packet could not be unpacked.  Nothing was posted from it.");
  PrintLine("It is kept for the sysop.");
  WriteLog(std::string(kIndent) + "Unpacking " + std::string(packet) + " failed (status " +
           std::to_string(status) + ").  Nothing posted.");
  WaitSeconds(3);
}

}  // namespace

bool ExtractReplyFiles(std::string_view packet, const std::vector<ReplyPacketMember>& members) {
  Env* env = &Files();
  const std::string area = kReplyUnpackDir;
  const std::string work = env->CurrentDirectory();
  // An old file (or a link named like it) goes; a directory of that name
  // stays and keeps the new one out.
  // One that cannot be removed stops the member's return below.
  for (const ReplyPacketMember& member : members) IgnoreError(env->DeleteFile(member.name));
  if (int error = RemoveTree(env, area); error != kOk) {
    LogTrouble("clearing " + area, error);
    return true;
  }
  if (int error = env->MakeDirectory(area); error != kOk) {
    LogTrouble("making " + area, error);
    return true;
  }
  const std::string packet_inside = DosJoin(area, packet);
  if (int error = env->RenameFile(packet, packet_inside); error != kOk) {
    LogTrouble("moving " + std::string(packet), error);
    IgnoreError(RemoveTree(env, area));  // the next extraction clears it first
    return true;
  }
  bool unpacked = true;
  if (env->ChangeDirectory(area) == kOk) {
    std::vector<bool> wanted(members.size(), true);
    int status = 0;
    for (size_t i = 0; i < members.size() && status == 0; ++i) {
      // Unpacking a file again could make the unpacker ask whether to
      // replace it.
      if (IsPlainFile(env, members[i].name)) continue;
      const int member_status =
          RunChild(members[i].unpack_command, false, {}, kMostUnpackedFileBytes);
      if (i == 0) status = member_status;
      wanted[i] = member_status == 0;  // an optional member the packet may well not hold
    }
    // `work` was current a moment ago, and no child changes the door's folder.
    IgnoreError(env->ChangeDirectory(work));
    unpacked = status == 0;
    if (!unpacked) {
      ReportUnpackFailure(packet, status);
      // KeepReplyPacket logs a move that fails.
      IgnoreError(KeepReplyPacket(packet_inside, "damaged or oversized archive"));
    }
    for (size_t i = 0; i < members.size() && unpacked; ++i) {
      const std::string inside = DosJoin(area, members[i].name);
      if (!wanted[i] || !IsPlainFile(env, inside)) continue;
      // An old file of that name that could not be removed is in the way:
      // posting it would post an earlier packet's replies.
      if (int error = env->RenameFile(inside, members[i].name); error != kOk) {
        LogTrouble("bringing back " + members[i].name, error);
        ReportUnpackFailure(packet, error);
        IgnoreError(KeepReplyPacket(packet_inside, "its files could not be brought back"));
        unpacked = false;
      }
    }
    // The packet stays until its replies are posted, so that one whose
    // replies cannot all be posted can be kept for the sysop.
    if (int error = unpacked ? env->RenameFile(packet_inside, packet) : kOk; error != kOk)
      LogTrouble("bringing back " + std::string(packet), error);
  }
  IgnoreError(RemoveTree(env, area));  // the next extraction clears it first, or stops
  return unpacked;
}

}  // namespace lark
