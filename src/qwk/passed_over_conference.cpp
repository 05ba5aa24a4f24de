#include "qwk/passed_over_conference.h"

#include <memory>

#include "platform/text.h"
#include "rbbs/conference_state.h"
#include "rbbs/door_conf_user_file.h"
#include "rbbs/message_base.h"
#include "rbbs/msgdir_files.h"
#include "session/door_context.h"
#include "session/door_log.h"
#include "session/file_open.h"

namespace lark {

namespace {

std::string WithError(std::string_view text, int error) {
  return std::string(text) + " (error " + std::to_string(error) + ")";
}

// A file that is there but cannot be opened for update, as selection opens
// it; kOk when it opens.
int UpdateError(const std::string& path) {
  std::unique_ptr<File> file;
  return OpenExistingForUpdate(path, &file);
}

// An RBBS-PC conference: the caller's standing comes from its user file.
std::string RbbsReason(const ConferenceRecord& c, int16_t standing, std::string* path) {
  *path = TrimFieldRight(c.UserFile);
  if (path->empty()) return "no user file set";
  if (!Files().FileExists(*path)) return "user file missing";
  if (int error = UpdateError(*path); error != kOk)
    return WithError("user file cannot be written", error);
  return standing == kNotMember ? "caller not in the user file" : "not available to the caller";
}

// A *.MSG conference: the caller's standing comes from the door's file in
// its folder.
std::string MsgDirReason(const ConferenceRecord& c, int16_t standing, std::string* path) {
  *path = TrimFieldRight(c.MsgFile);
  if (!Files().DirectoryExists(MsgDirectoryOf(c))) return "message folder missing";
  if (standing == kNotAvailable) return "not available to the caller";
  *path = DoorConfUserFilePath(c);
  if (Files().FileExists(*path)) {
    if (int error = UpdateError(*path); error != kOk)
      return WithError("door user file cannot be written", error);
  }
  return "caller not a member";
}

}  // namespace

void LogPassedOver(int conference, std::string_view reason, const std::string& dos_path) {
  const ConferenceTable& table = Door().conferences;
  std::string line = std::string(kIndent) + "Conf " + std::to_string(conference);
  if (table.Holds(conference)) line += " " + TrimFieldRight(table.Get(conference).Name);
  line += " passed over: " + std::string(reason);
  std::string host;
  if (!dos_path.empty())
    line += " (" + (Files().HostPath(dos_path, &host) == kOk ? host : dos_path) + ")";
  WriteLog(line);
}

void LogPassedOverConference(int conference) {
  if (!Door().conferences.Holds(conference)) {
    LogPassedOver(conference, "no definition", "");
    return;
  }
  const ConferenceRecord c = Door().conferences.Get(conference);
  const int16_t standing = Conferences().Call(conference).ConfUserRec;
  std::string path;
  std::string reason;
  if (standing >= 0) {
    reason = "no message file set";
  } else if (MessageBaseFor(c).Kind() == BaseKind::kMessageFile) {
    reason = RbbsReason(c, standing, &path);
  } else {
    reason = MsgDirReason(c, standing, &path);
  }
  LogPassedOver(conference, reason, path);
}

}  // namespace lark
