#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/fixed_record.h"

namespace lark {

inline constexpr size_t kRbbsUserRecordSize = 128;
inline constexpr uint16_t kMailWaiting = 0x0200;

// One 128-byte record of a conference's RBBS-PC user file.  The door changes
// only the fields named here; every other byte is written back as read.
class RbbsUserRecord {
 public:
  RbbsUserRecord() : record_(kRbbsUserRecordSize) {}
  explicit RbbsUserRecord(std::string_view bytes) : record_(kRbbsUserRecordSize, bytes) {}

  const FixedRecord& record() const { return record_; }
  FixedRecord& record() { return record_; }

  std::string Name() const { return record_.Text(0, 31); }
  void SetName(std::string_view s) { record_.SetText(0, 31, s); }
  // Name as compared: upper case, trailing blanks and NULs removed.
  std::string NameKey() const;
  bool IsEmpty() const;  // Name all blanks

  int16_t Security() const { return record_.Int16(46); }
  void SetSecurity(int16_t v) { record_.SetInt16(46, v); }
  // Set to 1 when the door creates the record by a join.
  int16_t JoinMark() const { return record_.Int16(48); }
  void SetJoinMark(int16_t v) { record_.SetInt16(48, v); }
  int16_t LastMsgRead() const { return record_.Int16(50); }
  void SetLastMsgRead(int16_t v) { record_.SetInt16(50, v); }
  uint16_t Flags() const { return record_.UInt16(56); }
  void SetFlags(uint16_t v) { record_.SetUInt16(56, v); }
  bool MailWaiting() const { return (Flags() & kMailWaiting) != 0; }
  void SetMailWaiting(bool on) {
    SetFlags(on ? (Flags() | kMailWaiting) : (Flags() & ~kMailWaiting));
  }
  // Microsoft Binary Format singles, kept as their four bytes.
  std::string DownloadBytes() const { return record_.Raw(93, 4); }
  std::string UploadBytes() const { return record_.Raw(101, 4); }
  // mm-dd-yy in the first 8 of 14 characters.
  std::string LastDate() const { return record_.Raw(105, 14); }
  void SetLastDate(std::string_view mmddyy) { record_.SetText(105, 14, mmddyy); }
  // Year (two digits), month, day as three binary bytes.
  std::string NewFilesDate() const { return record_.Raw(119, 3); }
  void SetNewFilesDate(int year2, int month, int day);
  int16_t Downloads() const { return record_.Int16(122); }
  int16_t Uploads() const { return record_.Int16(124); }
  int16_t DailyCounter() const { return record_.Int16(126); }
  void SetDailyCounter(int16_t v) { record_.SetInt16(126, v); }

 private:
  FixedRecord record_;
};

}  // namespace lark
