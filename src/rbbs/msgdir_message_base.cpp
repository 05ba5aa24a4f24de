// A directory of *.MSG files as a MessageBase: the callers in the
// conference's U.LKS file alone, their pointers kept as message keys.
#include <string>

#include "platform/text.h"
#include "rbbs/conference_membership.h"
#include "rbbs/conference_standing.h"
#include "rbbs/conference_state.h"
#include "rbbs/gateway_definition.h"
#include "rbbs/member_names.h"
#include "rbbs/message_base.h"
#include "rbbs/msgdir_files.h"
#include "rbbs/msgdir_index.h"
#include "rbbs/passed_over_reason.h"
#include "rbbs/rbbs_pointers.h"
#include "session/door_context.h"

namespace lark {

namespace {

// The instance holds nothing but its kind; what changes lives in the conference state and the
// files. Pointer values here are message keys, while HighestNumber, LowestNumber and PointerNumber
// give file numbers, so the two must not be compared without a conversion.
class MsgDirectoryBase final : public MessageBase {
 public:
  explicit MsgDirectoryBase(BaseKind kind) : kind_(kind) {}

  BaseKind Kind() const override { return kind_; }

  // In the directory, named after the conference.
  std::string DoorConfFilePath(const ConferenceRecord& conference) const override {
    // Nothing is put between the directory and the name, so MsgDirectoryOf has to supply the
    // backslash. The name loses its padding first: "GAMES   " gives GAMESU.LKS.
    return MsgDirectoryOf(conference) + TrimFieldRight(conference.Name) + "U.LKS";
  }
  // No user file of the BBS: the caller keeps the BBS's security.
  int16_t InitialSecurity() const override { return Session().Security; }
  void LoadStanding(int conference) const override { LoadMsgDirStanding(conference); }
  // The shown name stays as it is. Only the standing changes, and kNotAvailable is what
  // MsgDirPassedOverReason later reports as not available; security equal to ReadSecurity is
  // enough to escape it.
  void ShowNonMember(int conference, std::string*) const override {
    if (Session().Security < ConfState(conference).Record.ReadSecurity)
      Conferences().Call(conference).ConfUserRec = kNotAvailable;
  }
  void Join(int conference) const override { AddMsgDirMember(conference); }
  // The U.LKS record is the membership itself.
  void EnsureDoorRecord(int) const override {}
  // The U.LKS record is the caller's only record here, so one number serves as both user record
  // and door record.
  int16_t DoorRecordNumber(int conference) const override {
    return Conferences().Call(conference).ConfUserRec;
  }
  const RbbsUserRecord* CallersUserRecord(int) const override { return nullptr; }
  NameOwner MemberNamed(int conference, const std::string& name) const override {
    return MsgDirMemberNamed(conference, name);
  }

  // Gives a key, not a number: if the highest file is 57.MSG with key 4660, this returns 4660 and
  // HighestNumber returns 57. Keys are signed 16-bit values, so a result below 0 can be a real
  // key.
  int32_t HighestPointer(int conference) const override {
    return KeyForNumber(conference, HighestMsgFileNumber(conference));
  }
  int32_t HighestNumber(int conference) const override { return HighestMsgFileNumber(conference); }
  int32_t LowestNumber(int conference) const override { return LowestMsgFileNumber(conference); }
  int32_t PointerNumber(int conference) const override { return CurrentPointerNumber(conference); }
  // The stored key is looked up in the index as it stands, without a refresh; 0 means no key was
  // stored or no entry has it.
  int32_t PreviousPointerNumber(int conference) const override {
    return NumberForKey(conference, ConfState(conference).DoorRecord.PrevLastRead());
  }
  // With messages 118 to 120 gone, number 120 yields the key of 117.
  int16_t PointerFor(int conference, int32_t number) const override {
    return KeyAtOrBelow(conference, number);
  }
  // Keys carry no order, so comparing two of them cannot rule out that the pointer is lower.
  bool MayBeBelow(int16_t) const override { return true; }
  bool SetPointer(int conference, int16_t value) const override {
    return SetMsgDirPointer(conference, value);
  }
  void RaisePointerAfterDownload(int conference) const override {
    UpdateMsgDirPointer(conference, Conferences().Call(conference).ConfPacketHigh, false);
  }
  // HighestRead is one value for the session, not one per conference, so it must stem from reading
  // in this conference.
  void RaisePointerAfterReading(int conference) const override {
    UpdateMsgDirPointer(conference, Conferences().HighestRead, true);
  }
  void RestorePreviousPointer(int conference) const override {
    RestoreMsgDirPreviousPointer(conference);
  }
  // No user file to stamp: new-file listings here are dated by conference
  // 1's, which only its own listings move.
  void StampNewFilesDate(int) const override {}
  int NewFilesDateConference(int) const override { return 1; }

  bool StampsReceived() const override { return false; }
  bool UpperCaseNames() const override { return false; }
  std::string GatewayFilePath(const ConferenceRecord& conference) const override {
    return GatewayDefinitionPath(conference, /*msg_dir=*/true);
  }
  GatewayRole GatewayFileRole() const override { return GatewayRole::kAddressesMessages; }
  std::string PassedOverReason(const ConferenceRecord& conference, int16_t standing,
                               std::string* path) const override {
    return MsgDirPassedOverReason(conference, standing, path);
  }

 private:
  const BaseKind kind_;
};

}  // namespace

// Both objects are built on the first call and last until the program ends, so the reference may
// be kept. Any kind but kNetmailArea gets the echo object.
const MessageBase& MsgDirBase(BaseKind kind) {
  static const MsgDirectoryBase echo(BaseKind::kEchoArea);
  static const MsgDirectoryBase netmail(BaseKind::kNetmailArea);
  return kind == BaseKind::kNetmailArea ? netmail : echo;
}

}  // namespace lark
