// The RBBS-PC message file as a MessageBase: the callers in the conference's
// user file, with the door's copy of their pointers in U.LKS.
#include <string>

#include "platform/text.h"
#include "rbbs/conference_membership.h"
#include "rbbs/conference_standing.h"
#include "rbbs/conference_state.h"
#include "rbbs/door_conf_user_file.h"
#include "rbbs/gateway_definition.h"
#include "rbbs/member_names.h"
#include "rbbs/message_base.h"
#include "rbbs/passed_over_reason.h"
#include "rbbs/rbbs_message_file.h"
#include "rbbs/rbbs_pointers.h"

namespace lark {

namespace {

// Pointers here are plain message numbers, so the pointer and number methods agree and need no
// conversion. A caller can have two records, ConfUserRec in the BBS's user file and ConfDoorRec in
// U.LKS, and the methods must not swap them. The class has no fields, so one object serves every
// conference.
class RbbsBase final : public MessageBase {
 public:
  BaseKind Kind() const override { return BaseKind::kMessageFile; }

  std::string DoorConfFilePath(const ConferenceRecord& conference) const override {
    return DoorConfFileBesideUserFile(conference);
  }
  // Until his record here is read the caller has conference 1's security.
  int16_t InitialSecurity() const override { return Conferences().MainSecurity; }
  void LoadStanding(int conference) const override { LoadRbbsStanding(conference); }
  // Any JoinAllowed other than "Y" counts as closed: "GAMES   " becomes " games", with one leading
  // blank and no padding. The caller's standing is left alone.
  void ShowNonMember(int conference, std::string* shown_name) const override {
    // One who may not join here sees the name in lower case.
    if (ConfState(conference).Record.JoinAllowed != "Y")
      *shown_name = ' ' + LowerCase(TrimFieldRight(*shown_name));
  }
  void Join(int conference) const override { JoinRbbsConference(conference); }
  void EnsureDoorRecord(int conference) const override { AddRbbsDoorRecord(conference); }
  int16_t DoorRecordNumber(int conference) const override {
    return Conferences().Call(conference).ConfDoorRec;
  }
  // A record number below 1 designates no user record, so null keeps stale contents of UserRecord
  // from being taken for the caller's. Otherwise the pointer leads into the conference state
  // itself, not to a copy, and its contents change with that state.
  const RbbsUserRecord* CallersUserRecord(int conference) const override {
    return Conferences().Call(conference).ConfUserRec < 1 ? nullptr
                                                          : &ConfState(conference).UserRecord;
  }
  NameOwner MemberNamed(int conference, const std::string& name) const override {
    return RbbsMemberNamed(conference, name);
  }

  // Read from the checkpoint; a failure gives -1 here but 0 from LowestNumber, so the two need
  // different tests.
  int32_t HighestPointer(int conference) const override { return MessageFileHighest(conference); }
  int32_t HighestNumber(int conference) const override { return MessageFileHighest(conference); }
  int32_t LowestNumber(int conference) const override { return MessageFileLowest(conference); }
  int32_t PointerNumber(int conference) const override {
    return ConfState(conference).CurrentLastRead;
  }
  // Kept in the caller's U.LKS record; without one there is none but the
  // pointer itself.
  int32_t PreviousPointerNumber(int conference) const override {
    // PrevLastRead means something only when a U.LKS record was found, hence the test of
    // ConfDoorRec before it is used.
    const CurrentConferenceState& current = ConfState(conference);
    return Conferences().Call(conference).ConfDoorRec > 0 ? current.DoorRecord.PrevLastRead()
                                                          : current.CurrentLastRead;
  }
  // A message's number is its pointer value in every RBBS-PC conference.
  int16_t PointerFor(int, int32_t number) const override { return static_cast<int16_t>(number); }
  // Takes no conference and looks at the current one, so the conference in question must have been
  // made current first. The test is strict: with the pointer at 500, value 500 gives false and 501
  // true.
  bool MayBeBelow(int16_t value) const override { return CurrentConf().CurrentLastRead < value; }
  bool SetPointer(int conference, int16_t value) const override {
    return SetRbbsPointer(conference, value);
  }
  void RaisePointerAfterDownload(int conference) const override {
    RaiseRbbsPointerAfterDownload(conference);
  }
  void RaisePointerAfterReading(int conference) const override {
    RaiseRbbsPointerAfterReading(conference);
  }
  void RestorePreviousPointer(int conference) const override {
    RestoreRbbsPreviousPointer(conference);
  }
  // The lark:: is needed: without it the name would find this method, which would call itself
  // without end.
  void StampNewFilesDate(int conference) const override { lark::StampNewFilesDate(conference); }
  // Each conference has its own new-files date here, the one StampNewFilesDate sets for the same
  // number.
  int NewFilesDateConference(int conference) const override { return conference; }

  bool StampsReceived() const override { return true; }
  bool UpperCaseNames() const override { return true; }
  std::string GatewayFilePath(const ConferenceRecord& conference) const override {
    return GatewayDefinitionPath(conference, /*msg_dir=*/false);
  }
  GatewayRole GatewayFileRole() const override { return GatewayRole::kShapesQuotes; }
  std::string PassedOverReason(const ConferenceRecord& conference, int16_t standing,
                               std::string* path) const override {
    return RbbsPassedOverReason(conference, standing, path);
  }
};

}  // namespace

// Built on the first call and kept until the program ends, so callers may hold the reference.
const MessageBase& RbbsMessageFileBase() {
  static const RbbsBase base;
  return base;
}

}  // namespace lark
