#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/fixed_record.h"

namespace lark {

inline constexpr size_t kDoorConfUserRecordSize = 48;

// One 48-byte record of a conference's U.LKS file: the door's own standing of
// one caller in one conference.  Bytes 39-47 are kept as read.
class DoorConfUserRecord {
 public:
  DoorConfUserRecord() : record_(kDoorConfUserRecordSize) {}
  explicit DoorConfUserRecord(std::string_view bytes) : record_(kDoorConfUserRecordSize, bytes) {}

  const FixedRecord& record() const { return record_; }
  FixedRecord& record() { return record_; }

  std::string Name() const { return record_.Text(0, 31); }
  void SetName(std::string_view s) { record_.SetText(0, 31, s); }
  // For an RBBS-PC conference a copy of the BBS pointer; for a
  // message-directory conference the pointer itself, as a message key.
  int16_t LastRead() const { return record_.Int16(31); }
  void SetLastRead(int16_t v) { record_.SetInt16(31, v); }
  int16_t PrevLastRead() const { return record_.Int16(33); }
  void SetPrevLastRead(int16_t v) { record_.SetInt16(33, v); }
  // Year (two digits), month, day of the last update.
  std::string DateStamp() const { return record_.Raw(35, 3); }
  void SetDateStamp(int year2, int month, int day);
  uint8_t NetFlags() const { return record_.Byte(38); }
  void SetNetFlags(uint8_t v) { record_.SetByte(38, v); }

 private:
  FixedRecord record_;
};

// NetFlags bits.  Which mail to extract here (kMailChoiceBits): 0 all mail,
// kNetPersonalOnly personal mail only, kNetPersonalByOption (alone or with
// it) the caller's default.  The caller's own messages (kOwnChoiceBits):
// kNetOwnRuleHere with kNetSendOwn send them, kNetOwnRuleHere alone do not,
// otherwise the caller's default.
inline constexpr uint8_t kNetPersonalByOption = 0x02;
inline constexpr uint8_t kNetPersonalOnly = 0x04;
inline constexpr uint8_t kMailChoiceBits = kNetPersonalByOption | kNetPersonalOnly;
inline constexpr uint8_t kNetNodeMayUse = 0x08;  // a network node may use the conference
inline constexpr uint8_t kNetOwnRuleHere = 0x10;
inline constexpr uint8_t kNetSendOwn = 0x20;
inline constexpr uint8_t kOwnChoiceBits = kNetOwnRuleHere | kNetSendOwn;
inline constexpr uint8_t kNetRestrictedOk = 0x40;  // a network node may see restricted messages

// What the choices come to, given the caller's defaults.
inline bool PersonalOnlyByFlags(uint8_t net_flags, bool personal_default) {
  return (net_flags & kNetPersonalByOption) ? personal_default
                                            : (net_flags & kNetPersonalOnly) != 0;
}
inline bool OwnIncludedByFlags(uint8_t net_flags, bool no_own_default) {
  return (net_flags & kNetOwnRuleHere) ? (net_flags & kNetSendOwn) != 0 : !no_own_default;
}

}  // namespace lark
