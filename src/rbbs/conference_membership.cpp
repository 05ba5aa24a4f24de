/*
 * Joining adds a record for the caller to a conference's files and then brings the in-memory call
 * state into line with it. JoinConference checks security and membership and leaves the rest to
 * the conference's message base. An RBBS-PC user file gets a copy of the conference 1 record in a
 * hashed slot under the "USER" lock, while door records are appended under "LKFILES". Record
 * numbers in the call state change only after the record was found or written.
 */
#include "rbbs/conference_membership.h"

#include <memory>
#include <string>

#include "platform/text.h"
#include "rbbs/conference_state.h"
#include "rbbs/door_conf_user_file.h"
#include "rbbs/message_base.h"
#include "rbbs/rbbs_user_file.h"
#include "rbbs/select_conference.h"
#include "session/caller_input.h"
#include "session/caller_output.h"
#include "session/door_context.h"
#include "session/door_log.h"
#include "session/file_open.h"
#include "session/locks.h"

namespace lark {

namespace {

const std::string kIndentText(kIndent);
// The leading zero byte is added as a counted string, since a literal beginning with it would
// convert to an empty string.
const std::string kDeletedUser = std::string(1, '\0') + "DELETED USER";

// A slot is reusable when it was never filled or when its user was deleted.
bool IsFreeSlot(const RbbsUserRecord& record) {
  const std::string name = record.NameKey();
  return name.empty() || name == kDeletedUser;
}

void RefuseJoinHere(int conference) {
  PrintBlankLine();
  SetColor(Colour::kWhite);
  PrintLine("  Sorry, you must join conference " + std::to_string(conference) +
            " from the bbs before selecting it");
  PrintLine("  in LARKSPR.  Sysop does not permit joining it via this door.");
  WaitSeconds(5);
}

void ReportBaseFull(int conference) {
  SetColor(Colour::kWhite);
  PrintLine("  SORRY.  User base for conference " + std::to_string(conference) +
            " is FULL.  Please Notify Sysop.");
  WriteLog(kIndentText + "Could not join user base " + std::to_string(conference) +
           ".  Base is FULL.");
  WaitSeconds(4);
}

void ReportReadError(int conference) {
  PrintLine("  SORRY.  Error reading user file for conference " + std::to_string(conference) +
            ".  Please notify Sysop.");
  WriteLog(kIndentText + "Could not join user base " + std::to_string(conference) +
           ".  Error reading file.");
}

// The caller's record of conference 1, which a join copies; false when the
// caller has none there (conference 1 kept as a message directory, or the
// caller is not a member of it).
bool LoadFirstConferenceRecord(RbbsUserRecord* record) {
  // This changes the current conference, so JoinRbbsConference has to select its own again on
  // success and failure alike.
  SelectConference(1);
  const RbbsUserRecord* first = BaseOf(1).CallersUserRecord(1);
  if (first == nullptr) return false;
  *record = *first;
  return true;
}

}  // namespace

void JoinRbbsConference(int conference) {
  if (ConfState(conference).Record.JoinAllowed == "N") {
    RefuseJoinHere(conference);
    return;
  }
  const std::string path = TrimFieldRight(ConfState(conference).Record.UserFile);
  std::unique_ptr<File> file;
  // A missing user file is reported as an error instead of being created.
  int error = Files().FileExists(path) ? OpenByMode(path, "B", &file) : kFileNotFound;
  if (error != kOk) {
    PrintLine("Error " + std::to_string(error) + " opening " + path +
              " user file.  Please inform sysop.");
    WriteLog(kIndentText + "Error opening " + path);
    WaitSeconds(4);
    return;
  }
  // Another node joining at the same moment must not take the same slot.
  ScopedLock lock("USER");
  // The lock has to cover both this search and the write below, because the slot is not taken
  // until the record is in the file.
  FreeSlot slot = FindFreeUserSlot(*file, Session().UserName);
  bool written = false;
  if (slot.outcome == FreeSlotOutcome::kFound) {
    RbbsUserRecord record;
    // Joining conference 1 itself has no record to copy from, so nothing is written and the
    // outcome becomes kReadError, as when the caller has no record there.
    if (conference != 1 && LoadFirstConferenceRecord(&record)) {
      // The copy brings conference 1's reading position and mail flag along; they mean nothing in
      // the joined conference and are reset.
      record.SetLastMsgRead(0);
      record.SetJoinMark(1);
      record.SetMailWaiting(false);
      written = WriteUserRecord(*file, slot.record_number, record) == kOk;
    }
    if (!written) slot.outcome = FreeSlotOutcome::kReadError;
  }
  // Released here and not at the end of the scope: ReportBaseFull waits 4 seconds, during which
  // other nodes would be kept from "USER".
  lock.Release();
  file.reset();
  // The number has to be set before SelectConference below, which loads the record by it.
  if (written)
    Conferences().Call(conference).ConfUserRec = static_cast<int16_t>(slot.record_number);
  // Conference 1 was made current for the copy: the joined one comes back,
  // now loading the new record and its security.
  SelectConference(conference);
  if (written) return;
  if (slot.outcome == FreeSlotOutcome::kFull) {
    ReportBaseFull(conference);
  } else {
    ReportReadError(conference);
  }
}

// Walks the probe sequence of the name's hash, so that a later search by the same hash meets the
// record. It does not notice a record the caller already has; membership must be ruled out before.
FreeSlot FindFreeUserSlot(File& file, std::string_view name) {
  FreeSlot slot;
  int64_t length = 0;
  if (file.Size(&length) != kOk) return slot;
  // Division drops an incomplete record at the end of the file.
  const int records = static_cast<int>(length / static_cast<int64_t>(kRbbsUserRecordSize));
  UserHash hash;
  if (!HashUserName(name, records, &hash)) return slot;
  int probe = hash.first;
  for (int probes = 0; probes < records; ++probes) {
    // Record numbers start at 1, so a probe equal to `records` is valid and only a larger one
    // wraps. With 100 records, first 90 and step 7, the probes are 90, 97, 4, 11.
    if (probe > records) probe %= records;
    RbbsUserRecord record;
    if (ReadUserRecord(file, probe, &record) != kOk) return slot;
    if (IsFreeSlot(record)) {
      slot.outcome = FreeSlotOutcome::kFound;
      slot.record_number = probe;
      return slot;
    }
    probe += hash.step;
  }
  // Full means that none of the `records` probes met a free slot.
  slot.outcome = FreeSlotOutcome::kFull;
  return slot;
}

void JoinConference(int conference) {
  SelectConference(conference);
  // CurrentConf() is the conference just selected; too low a security ends the join without a
  // message.
  if (Session().Security < CurrentConf().Record.ReadSecurity) return;
  // Only a non-member of an available conference can join.
  if (Conferences().Call(conference).ConfUserRec != kNotMember) return;
  BaseOf(conference).Join(conference);
}

void AddDoorConfUser(int conference) {
  SelectConference(conference);
  BaseOf(conference).EnsureDoorRecord(conference);
}

void AddRbbsDoorRecord(int conference) {
  CurrentConferenceState& current = ConfState(conference);
  ConferenceCallState& call = Conferences().Call(conference);
  // Under "LKFILES" so that two nodes never interleave their appends.
  ScopedLock lock("LKFILES");
  std::unique_ptr<File> file;
  if (OpenByMode(current.DoorConfFilePath, "B", &file) == kOk) {
    DoorConfUserRecord record;
    // Searching under the lock before appending keeps a second call from adding another record for
    // the same user.
    int number = FindDoorConfUser(*file, Session().UserName, &record);
    if (number == 0) {
      record = NewDoorConfUserRecord(Session().UserName, current.CurrentLastRead, TheClock().Now());
      if (AppendDoorConfUserRecord(*file, record, &number) != kOk) number = 0;
    }
    // When opening or appending failed, the call state keeps its former values.
    if (number > 0) {
      call.ConfDoorRec = static_cast<int16_t>(number);
      current.DoorRecord = record;
    }
  }
}

void AddMsgDirMember(int conference) {
  SelectConference(conference);
  CurrentConferenceState& current = CurrentConf();
  ConferenceCallState& call = Conferences().Call(conference);
  // This test is the only guard against a duplicate, since the append below is made without a
  // search.
  if (call.ConfUserRec != kNotMember) return;
  ScopedLock lock("LKFILES");
  std::unique_ptr<File> file;
  if (OpenByMode(current.DoorConfFilePath, "B", &file) == kOk) {
    DoorConfUserRecord record = NewDoorConfUserRecord(Session().UserName, 0, TheClock().Now());
    int number = 0;
    if (AppendDoorConfUserRecord(*file, record, &number) == kOk) {
      current.CurrentLastRead = 0;
      current.DoorRecord = record;
      // Here the record's number in the door file serves as the membership number and ConfDoorRec
      // is simply 1, whereas AddRbbsDoorRecord puts the number in ConfDoorRec.
      call.ConfUserRec = static_cast<int16_t>(number);
      call.ConfDoorRec = 1;
    }
  }
}

}  // namespace lark
