#include "rbbs/member_names.h"

#include <memory>

#include "platform/text.h"
#include "rbbs/conference_state.h"
#include "rbbs/door_conf_user_file.h"
#include "rbbs/rbbs_user_file.h"
#include "session/door_context.h"
#include "session/file_open.h"
#include "session/locks.h"

namespace lark {

namespace {

// The BBS cannot place a shorter name in a user file.
constexpr size_t kShortestMemberName = 3;

}  // namespace

NameOwner MsgDirMemberNamed(int conference, const std::string& name) {
  const CurrentConferenceState& current = ConfState(conference);
  if (!Files().FileExists(current.DoorConfFilePath)) return NameOwner::kNobody;
  int found = 0;
  {
    ScopedLock lock("LKFILES");
    std::unique_ptr<File> file;
    if (OpenByMode(current.DoorConfFilePath, "B", &file) == kOk) {
      DoorConfUserRecord record;
      found = FindDoorConfUser(*file, name, &record);
    }
  }
  if (found == 0) return NameOwner::kNobody;
  return found == Conferences().Call(conference).ConfUserRec ? NameOwner::kCaller
                                                             : NameOwner::kSomeoneElse;
}

NameOwner RbbsMemberNamed(int conference, const std::string& name) {
  if (name.size() < kShortestMemberName) return NameOwner::kNobody;
  const std::string path = TrimFieldRight(ConfState(conference).Record.UserFile);
  std::unique_ptr<File> file;
  if (!Files().FileExists(path) || OpenByMode(path, "B", &file) != kOk) return NameOwner::kNobody;
  const int64_t offset = FindUserRecord(conference, *file, name);
  const int own = Conferences().Call(conference).ConfUserRec;
  // The search read into the caller's record buffer: his own record goes
  // back there (as before, a failed read leaves what the search read).
  if (own > 0) IgnoreError(ReadUserRecord(*file, own, &ConfState(conference).UserRecord));
  if (offset < 0) return NameOwner::kNobody;
  const int64_t number = offset / static_cast<int64_t>(kRbbsUserRecordSize) + 1;
  return number == own ? NameOwner::kCaller : NameOwner::kSomeoneElse;
}

}  // namespace lark
