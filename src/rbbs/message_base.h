#pragma once

#include <cstdint>
#include <string>

#include "rbbs/rbbs_user_record.h"
#include "session/door_config.h"

// A conference's message base: an RBBS-PC message file with the callers in
// the conference's RBBS-PC user file (and the door's copy of their pointers
// in U.LKS), or a directory of *.MSG files with the callers in U.LKS alone,
// their pointers kept as message keys.  The flows ask the current
// conference's base instead of looking at its kind.
//
// Every operation that takes a conference works on the current conference:
// the caller selects it first.
namespace lark {

// What a base is, for the parts of the upper floors that differ by kind
// (packing, posting, reading); only their factories look at it.
enum class BaseKind {
  kMessageFile,  // an RBBS-PC message file
  kEchoArea,     // a *.MSG directory of echomail
  kNetmailArea,  // the *.MSG directory of netmail
};

// What a conference's gateway definition (I.DEF) does in its base.
enum class GatewayRole {
  kShapesQuotes,       // RBBS-PC: the quotes of a reply follow it
  kAddressesMessages,  // *.MSG: every message entered online goes to the gateway
};

// Who holds a name among a conference's members.
enum class NameOwner { kNobody, kCaller, kSomeoneElse };

class MessageBase {
 public:
  virtual ~MessageBase() = default;

  virtual BaseKind Kind() const = 0;

  // --- The caller's standing ---

  // Where the conference keeps the door's U.LKS file.
  virtual std::string DoorConfFilePath(const ConferenceRecord& conference) const = 0;
  // The caller's security in the conference until his record there is
  // read (the sysop keeps his own everywhere).
  virtual int16_t InitialSecurity() const = 0;
  // Finds the caller's records and pointer; he may read the conference.
  // Sets ConfUserRec (kNotMember when he has no record, kNotAvailable when
  // the base cannot be used).
  virtual void LoadStanding(int conference) const = 0;
  // What a non-member sees of the conference: may change `shown_name` or
  // make the conference unavailable.
  virtual void ShowNonMember(int conference, std::string* shown_name) const = 0;
  // Makes a non-member of an available conference a member; prints and
  // logs its own refusals and failures.
  virtual void Join(int conference) const = 0;
  // Makes sure a member has his U.LKS record (ConfDoorRec set).
  virtual void EnsureDoorRecord(int conference) const = 0;
  // The number of the caller's U.LKS record, 0 none.
  virtual int16_t DoorRecordNumber(int conference) const = 0;
  // The caller's RBBS-PC user record here, or null when the base keeps
  // none or the caller has none.
  virtual const RbbsUserRecord* CallersUserRecord(int conference) const = 0;
  // Who is a member under `name` (upper case).
  virtual NameOwner MemberNamed(int conference, const std::string& name) const = 0;

  // --- Messages and the caller's pointer ---

  // The pointer value of the highest message (a message key in a *.MSG
  // directory), -1 on failure.
  virtual int32_t HighestPointer(int conference) const = 0;
  // The number of the highest and lowest message; -1 (highest) and 0
  // (lowest) on failure.
  virtual int32_t HighestNumber(int conference) const = 0;
  virtual int32_t LowestNumber(int conference) const = 0;
  // The number of the message the caller's pointer, and its value before
  // the last change, designate.
  virtual int32_t PointerNumber(int conference) const = 0;
  virtual int32_t PreviousPointerNumber(int conference) const = 0;
  // The pointer value that designates message `number`.
  virtual int16_t PointerFor(int conference, int32_t number) const = 0;
  // Whether the caller's pointer in the current conference may lie below
  // pointer value `value`.  Keys
  // have no order: a *.MSG base answers yes, its raise compares numbers.
  virtual bool MayBeBelow(int16_t value) const = 0;
  // Sets the pointer to `value`, up or down; true when it was written.
  virtual bool SetPointer(int conference, int16_t value) const = 0;
  // Moves the pointer up to the last message of the packet
  // (ConfPacketHigh), or of online reading (HighestRead), showing the change.
  virtual void RaisePointerAfterDownload(int conference) const = 0;
  virtual void RaisePointerAfterReading(int conference) const = 0;
  // Puts the pointer back to its previous value, which becomes the previous
  // one in turn.
  virtual void RestorePreviousPointer(int conference) const = 0;
  // Records today as the date up to which new-file listings were sent.
  virtual void StampNewFilesDate(int conference) const = 0;
  // The conference whose user file holds the caller's new-files date.
  virtual int NewFilesDateConference(int conference) const = 0;

  // --- How the base keeps its messages ---

  // Whether a message records when its addressee received it.
  virtual bool StampsReceived() const = 0;
  // Whether names and subjects are kept in upper case.
  virtual bool UpperCaseNames() const = 0;
  // Where the conference's gateway definition is, and what it does here.
  virtual std::string GatewayFilePath(const ConferenceRecord& conference) const = 0;
  virtual GatewayRole GatewayFileRole() const = 0;
  // Why the caller, of standing `standing` (ConfUserRec), cannot use the
  // conference, traced back to its files; `path` receives the DOS path of
  // the file or folder concerned.
  virtual std::string PassedOverReason(const ConferenceRecord& conference, int16_t standing,
                                       std::string* path) const = 0;
};

// The base of a conference as its definition describes it (BaseType "F" is
// a *.MSG directory, NetmailArea "Y" there the netmail area).
const MessageBase& MessageBaseFor(const ConferenceRecord& conference);
// The base of the current conference.
const MessageBase& CurrentBase();
// The base of `conference` by its definition; it does not make the
// conference current (its operations need that: select it first).
const MessageBase& BaseOf(int conference);

// The implementations the factory hands out.
const MessageBase& RbbsMessageFileBase();
const MessageBase& MsgDirBase(BaseKind kind);  // kEchoArea or kNetmailArea

}  // namespace lark
