// The message-file operations as the door calls them: on the conference
// they are given (or the current one), with the caller, the configuration and the named locks.
#include <algorithm>
#include <memory>
#include <string>

#include "platform/text.h"
#include "rbbs/conference_state.h"
#include "rbbs/door_user_session.h"
#include "rbbs/message_base.h"
#include "rbbs/rbbs_message_file.h"
#include "rbbs/select_conference.h"
#include "session/caller_input.h"
#include "session/caller_output.h"
#include "session/door_context.h"
#include "session/file_open.h"
#include "session/locks.h"

namespace lark {

namespace {

std::string MessageFilePath(int conference) {
  return TrimFieldRight(ConfState(conference).Record.MsgFile);
}

// Opens the conference's message file read-only under "MESSAGE" and hands it
// to `use`; false when it cannot be opened.  The lock is released in every
// case.
template <typename Use>
bool WithCheckpointAccess(int conference, Use use) {
  ScopedLock lock("MESSAGE");
  std::unique_ptr<File> file;
  return OpenByMode(MessageFilePath(conference), "I", &file) == kOk && use(*file);
}

}  // namespace

CallerIdentity SessionCaller() {
  CallerIdentity caller;
  caller.message_name = TrimFieldRight(Session().MessageName);
  caller.full_name = Trim(Session().FirstName + " " + Session().LastName);
  caller.sysop_msg_name = Config().SysopMsgName;
  caller.alias = CurrentConf().Alias;
  caller.all_is_personal = (CallerMoreFlags() & kMoreAllIsPersonal) != 0;
  return caller;
}

Viewer SessionViewer() {
  Viewer viewer;
  viewer.caller = SessionCaller();
  viewer.conference_security = Session().ConferenceSecurity;
  viewer.sysop_security = Config().SysopSecurity;
  viewer.network_user = Session().NetUserType != 0;
  viewer.conference_net_flags = CurrentConf().DoorRecord.NetFlags();
  return viewer;
}

Viewer MsgDirViewer() {
  Viewer viewer = SessionViewer();
  viewer.network_user = false;
  return viewer;
}

bool IsAddressedToCaller(std::string_view name) {
  return IsAddressedToCaller(name, SessionCaller());
}

int32_t GetHighestMsgNumber(int conference) {
  // The conference is current, so the active flag asked here is the one
  // its selection left (it clears the flag of one the caller cannot read).
  if (MessageFilePath(conference).empty() || !IsConferenceActive(conference)) return -1;
  return BaseOf(conference).HighestPointer(conference);
}

int32_t GetLowestMsgNumber(int conference) {
  if (MessageFilePath(conference).empty() || !IsConferenceActive(conference)) return 0;
  return BaseOf(conference).LowestNumber(conference);
}

int32_t MessageFileHighest(int conference) {
  int32_t highest = -1;
  if (MessageFilePath(conference).empty()) return highest;
  WithCheckpointAccess(conference, [&](File& file) {
    RbbsCheckpoint checkpoint;
    if (ReadCheckpoint(file, &checkpoint) != kOk) return false;
    highest = checkpoint.HighestMsgNumber();
    return true;
  });
  return highest;
}

int32_t MessageFileLowest(int conference) {
  int32_t lowest = 0;
  if (MessageFilePath(conference).empty()) return lowest;
  WithCheckpointAccess(conference, [&](File& file) {
    RbbsCheckpoint checkpoint;
    if (ReadCheckpoint(file, &checkpoint) != kOk) return false;
    if (checkpoint.FirstHeaderRecord() == 0) return true;
    RbbsMessageHeader header;
    if (ReadMessageHeader(file, RecordOffset(checkpoint.FirstHeaderRecord()), &header) != kOk)
      return false;
    lowest = header.MsgNumber();
    return true;
  });
  return lowest;
}

FindResult FindMessageAfter(File& file, const RbbsCheckpoint& checkpoint, int32_t number,
                            const std::function<bool()>& abort_key) {
  int64_t length = 0;
  if (file.Size(&length) != kOk) return FindResult{FindOutcome::kNone, 0, false};
  const int64_t start = RecordOffset(std::max<int32_t>(1, checkpoint.FirstHeaderRecord()));
  const int64_t end = MessageDataEnd(length, checkpoint, CurrentBaseIsPreformatted());
  return FindMessageAfter(file, start, end, number, [&] {
    CheckCarrier();
    ShowSpinner();
    return abort_key && abort_key();
  });
}

int ReadMessage(File& file, int64_t offset, RbbsMessage* message) {
  return ReadMessage(file, offset, SessionCaller(), message);
}

}  // namespace lark
