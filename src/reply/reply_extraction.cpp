#include "reply/reply_extraction.h"

#include <string>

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

bool ExtractReplyFile(std::string_view unpack_command, std::string_view packet,
                      std::string_view reply_file) {
  Env* env = &Files();
  const std::string area = kReplyUnpackDir;
  const std::string work = env->CurrentDirectory();
  // An old reply file (or a link named like it) goes; a directory of that
  // name stays and keeps the new one out.
  env->DeleteFile(reply_file);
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
    RemoveTree(env, area);
    return true;
  }
  bool unpacked = true;
  if (env->ChangeDirectory(area) == kOk) {
    const int status = RunChild(unpack_command, false, {}, kMostUnpackedFileBytes);
    env->ChangeDirectory(work);
    unpacked = status == 0;
    const std::string reply_inside = DosJoin(area, reply_file);
    if (!unpacked) {
      ReportUnpackFailure(packet, status);
      KeepReplyPacket(packet_inside, "damaged or oversized archive");
    } else if (IsPlainFile(env, reply_inside)) {
      env->RenameFile(reply_inside, reply_file);
    }
  }
  RemoveTree(env, area);
  return unpacked;
}

}  // namespace lark
