#include "reply/reply_extraction.h"

#include <string>

#include "platform/plain_file.h"
#include "platform/remove_tree.h"
#include "session/door_context.h"
#include "session/door_log.h"
#include "session/dos_join.h"
#include "session/run_child.h"

namespace lark {

namespace {

void LogTrouble(const std::string& what, int error) {
  WriteLog(std::string(kIndent) + "Error " + std::to_string(error) + " " + what + ".");
}

}  // namespace

void ExtractReplyFile(std::string_view unpack_command, std::string_view packet,
                      std::string_view reply_file) {
  Env* env = &Files();
  const std::string area = kReplyUnpackDir;
  const std::string work = env->CurrentDirectory();
  // An old reply file (or a link named like it) goes; a directory of that
  // name stays and keeps the new one out.
  env->DeleteFile(reply_file);
  if (int error = RemoveTree(env, area); error != kOk) {
    LogTrouble("clearing " + area, error);
    return;
  }
  if (int error = env->MakeDirectory(area); error != kOk) {
    LogTrouble("making " + area, error);
    return;
  }
  const std::string packet_inside = DosJoin(area, packet);
  if (int error = env->RenameFile(packet, packet_inside); error != kOk) {
    LogTrouble("moving " + std::string(packet), error);
    RemoveTree(env, area);
    return;
  }
  if (env->ChangeDirectory(area) == kOk) {
    RunChild(unpack_command, false);
    env->ChangeDirectory(work);
    const std::string reply_inside = DosJoin(area, reply_file);
    if (IsPlainFile(env, reply_inside)) env->RenameFile(reply_inside, reply_file);
  }
  RemoveTree(env, area);
}

}  // namespace lark
