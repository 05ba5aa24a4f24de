#include "rbbs/select_conference.h"

#include <memory>
#include <string>

#include "platform/text.h"
#include "rbbs/conference_membership.h"
#include "rbbs/conference_standing.h"
#include "rbbs/conference_state.h"
#include "rbbs/door_conf_user_file.h"
#include "rbbs/door_user_session.h"
#include "rbbs/message_base.h"
#include "rbbs/msgdir_index.h"
#include "rbbs/rbbs_user_file.h"
#include "session/door_context.h"
#include "session/door_log.h"
#include "session/file_open.h"
#include "session/locks.h"

namespace lark {

namespace {

const std::string kUnavailableName = " ---";

void Trace(std::string_view line) {
  if (Session().TroubleshootLog) WriteTroubleshootLine(line);
}

bool CallerIsSysop() { return TrimFieldRight(Session().MessageName) == "SYSOP"; }

std::string CallerName() { return TrimFieldRight(Session().UserName); }

// Step one of every selection: nothing loaded yet.  The alias stays until
// the next alias lookup.
void ResetCurrent(int conference) {
  CurrentConferenceState& current = CurrentConf();
  std::string alias = current.Alias;
  current = CurrentConferenceState();
  current.Alias = alias;
  current.Record.Name = kUnavailableName;
  current.Record.MsgFile = ' ';
  current.Record.UserFile = ' ';
  current.ConfDisplayName = std::string(kConfDisplayNameWidth, ' ');
  current.CurrentLastRead = -1;
  current.CurrentConference = conference;
}

// The configuration's records are read once at start-up and never change.
bool LoadDefinition(int conference) {
  if (!Door().conferences.Holds(conference)) return false;
  CurrentConferenceState& current = CurrentConf();
  current.Record = Door().conferences.Get(conference);
  current.DoorConfFilePath = DoorConfUserFilePath(current.Record);
  return true;
}

}  // namespace

void LoadMsgDirStanding(int conference) {
  CurrentConferenceState& current = CurrentConf();
  ConferenceCallState& call = Conferences().Call(conference);
  if (Session().Security < current.Record.ReadSecurity) {
    call.ConfUserRec = kNotAvailable;
    return;
  }
  if (Files().FileExists(current.DoorConfFilePath)) {
    ScopedLock lock("LKFILES");
    std::unique_ptr<File> file;
    if (OpenByMode(current.DoorConfFilePath, "B", &file) == kOk) {
      if (call.ConfUserRec > 0) {
        // A record that cannot be read leaves the copy as it was loaded.
        IgnoreError(ReadDoorConfUserRecord(*file, call.ConfUserRec, &current.DoorRecord));
      } else {
        Trace("FINDING <" + CallerName() + "> in " + current.DoorConfFilePath);
        int found = FindDoorConfUser(*file, Session().UserName, &current.DoorRecord, Trace);
        if (found > 0) {
          call.ConfUserRec = static_cast<int16_t>(found);
          call.ConfDoorRec = 1;
        }
      }
    }
  }
  if (call.ConfUserRec > 0) {
    current.CurrentLastRead =
        static_cast<int16_t>(NumberForKey(conference, current.DoorRecord.LastRead()));
  } else {
    call.ConfUserRec = kNotMember;
  }
}

namespace {

// The caller's record of an RBBS-PC conference has been read: security and
// pointer come from it (the sysop keeps his own security everywhere).
void TakeUserRecord() {
  CurrentConferenceState& current = CurrentConf();
  if (!CallerIsSysop()) Session().ConferenceSecurity = current.UserRecord.Security();
  current.CurrentLastRead = current.UserRecord.LastMsgRead();
}

// Lookups never create the door's file; AddDoorConfUser does when needed.
bool OpenDoorConfFile(std::unique_ptr<File>* file) {
  const std::string& path = CurrentConf().DoorConfFilePath;
  return OpenExistingForUpdate(path, file) == kOk;
}

void ReadDoorConfRecord(int record_number) {
  CurrentConferenceState& current = CurrentConf();
  std::unique_ptr<File> file;
  if (!OpenDoorConfFile(&file)) return;
  // A record that cannot be read leaves the copy as it was loaded.
  IgnoreError(ReadDoorConfUserRecord(*file, record_number, &current.DoorRecord));
}

int FindDoorConfRecord() {
  CurrentConferenceState& current = CurrentConf();
  std::unique_ptr<File> file;
  if (!OpenDoorConfFile(&file)) return 0;
  Trace("FINDING <" + CallerName() + "> in " + current.DoorConfFilePath);
  return FindDoorConfUser(*file, Session().UserName, &current.DoorRecord, Trace);
}

// An active conference whose caller has no U.LKS record gets one; one that
// cannot be written is made inactive.
void GiveActiveConferenceADoorRecord(int conference) {
  ConferenceCallState& call = Conferences().Call(conference);
  if (!IsConferenceActive(conference) || call.ConfDoorRec != 0) return;
  AddDoorConfUser(conference);
  if (call.ConfDoorRec == 0) DeactivateIfActive(conference);
}

}  // namespace

void LoadRbbsStanding(int conference) {
  CurrentConferenceState& current = CurrentConf();
  ConferenceCallState& call = Conferences().Call(conference);
  const std::string user_file = TrimFieldRight(current.Record.UserFile);
  std::unique_ptr<File> file;
  // A missing user file is not created here: it belongs to the BBS.
  if (user_file.empty() || OpenExistingForUpdate(user_file, &file) != kOk) {
    call.ConfUserRec = kNotAvailable;
    return;
  }
  if (call.ConfUserRec > 0) {
    if (ReadUserRecord(*file, call.ConfUserRec, &current.UserRecord) == kOk) TakeUserRecord();
    file.reset();
    if (call.ConfDoorRec > 0) {
      ReadDoorConfRecord(call.ConfDoorRec);
    } else {
      // Looked up while it was not active (conference 1 is selected before
      // the caller's active conferences are known): it gets its record now.
      GiveActiveConferenceADoorRecord(conference);
    }
    return;
  }
  const int64_t offset = FindUserRecord(conference, *file, Session().UserName);
  file.reset();
  if (offset < 0) {
    // The search leaves the last record it probed: someone else's.
    current.UserRecord = RbbsUserRecord();
    current.CurrentLastRead = -1;
    call.ConfUserRec =
        Conferences().MainSecurity >= current.Record.ReadSecurity ? kNotMember : kNotAvailable;
    return;
  }
  call.ConfUserRec = static_cast<int16_t>(offset / static_cast<int64_t>(kRbbsUserRecordSize) + 1);
  TakeUserRecord();
  call.ConfDoorRec = static_cast<int16_t>(FindDoorConfRecord());
  GiveActiveConferenceADoorRecord(conference);
}

namespace {

void SetDisplayNames(int conference) {
  CurrentConferenceState& current = CurrentConf();
  ConferenceCallState& call = Conferences().Call(conference);
  std::string& name = current.Record.Name;
  if (call.ConfUserRec == kNotMember) BaseOf(conference).ShowNonMember(conference, &name);
  if (call.ConfUserRec == kNotAvailable) name = kUnavailableName;
  current.ConfDisplayName = PadRight(name, kConfDisplayNameWidth);
  if (call.ConfUserRec < 1) DeactivateIfActive(conference);
}

void TraceSelection(int conference) {
  if (!Session().TroubleshootLog) return;
  const CurrentConferenceState& current = CurrentConf();
  const ConferenceCallState& call = Conferences().Call(conference);
  WriteTroubleshootLine(
      "Conf:" + std::to_string(conference) + " " + TrimFieldRight(current.Record.Name) +
      " Rec1:" + std::to_string(call.ConfUserRec) + " Rec2:" + std::to_string(call.ConfDoorRec) +
      " Active:" + (IsConferenceActive(conference) ? "-1" : "0") +
      " LastRead:" + std::to_string(current.CurrentLastRead));
}

}  // namespace

void SelectConference(int conference) {
  CurrentConferenceState& current = CurrentConf();
  if (conference == current.CurrentConference) return;
  ResetCurrent(conference);
  if (conference < 1 || conference > Config().ConferenceCount) return;
  ConferenceCallState& call = Conferences().Call(conference);
  DoorSession& session = Session();

  if (call.ConfUserRec != kNotAvailable && LoadDefinition(conference)) {
    const MessageBase& base = CurrentBase();
    session.ConferenceSecurity = CallerIsSysop() ? session.Security : base.InitialSecurity();
    if (call.ConfUserRec != kNotMember) {
      if (UpperCase(TrimFieldRight(current.Record.Name)) == "{EMPTY}") {
        call.ConfUserRec = kNotAvailable;
      } else {
        base.LoadStanding(conference);
      }
    }
  } else if (call.ConfUserRec != kNotAvailable) {
    // No definition to load: the conference looks unavailable.
    call.ConfUserRec = kNotAvailable;
  }
  SetDisplayNames(conference);
  TraceSelection(conference);
}

}  // namespace lark
