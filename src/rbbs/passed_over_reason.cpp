#include "rbbs/passed_over_reason.h"

#include <memory>
#include <string_view>

#include "platform/text.h"
#include "rbbs/conference_state.h"
#include "rbbs/door_conf_user_file.h"
#include "rbbs/msgdir_files.h"
#include "session/door_context.h"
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

}  // namespace

// An RBBS-PC conference: the caller's standing comes from its user file.
std::string RbbsPassedOverReason(const ConferenceRecord& c, int16_t standing, std::string* path) {
  *path = TrimFieldRight(c.UserFile);
  if (path->empty()) return "no user file set";
  if (!Files().FileExists(*path)) return "user file missing";
  if (int error = UpdateError(*path); error != kOk)
    return WithError("user file cannot be written", error);
  return standing == kNotMember ? "caller not in the user file" : "not available to the caller";
}

// A *.MSG conference: the caller's standing comes from the door's file in
// its folder.
std::string MsgDirPassedOverReason(const ConferenceRecord& c, int16_t standing, std::string* path) {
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

}  // namespace lark
