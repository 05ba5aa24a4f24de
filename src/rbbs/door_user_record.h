#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/fixed_record.h"

// The door's own user file, LUSR.LKS: a 16-byte header, then one record per
// caller of an 80-byte fixed part and FlagBlocks blocks of 128 bytes holding
// the caller's active-conference bitmap.
namespace lark {

inline constexpr size_t kDoorUserHeaderSize = 16;
inline constexpr size_t kDoorUserHeadSize = 80;
inline constexpr size_t kFlagBlockSize = 128;
inline constexpr int kConferencesPerFlagBlock = 1024;
// Stored in the header's second word when the file is created; not read.
inline constexpr int16_t kDoorUserHeaderMark = 400;

// Flag blocks a record needs for `conference_count` conferences.
int FlagBlocksFor(int conference_count);
int64_t DoorUserRecordSize(int flag_blocks);
// Byte position of record n (from 1).
int64_t DoorUserRecordPosition(int flag_blocks, int record_number);

class DoorUserFileHeader {
 public:
  DoorUserFileHeader() : record_(kDoorUserHeaderSize) {}
  explicit DoorUserFileHeader(std::string_view bytes) : record_(kDoorUserHeaderSize, bytes) {}
  // A new file's header: the flag blocks, 400, twelve zero bytes.
  static DoorUserFileHeader New(int flag_blocks);

  const FixedRecord& record() const { return record_; }
  int16_t FlagBlocks() const { return record_.Int16(0); }

 private:
  FixedRecord record_;
};

// OptionFlags bits.
inline constexpr uint8_t kOptionNoOwnMessages = 0x01;        // E
inline constexpr uint8_t kOptionNoBulletins = 0x02;          // G
inline constexpr uint8_t kOptionNoNewFileLists = 0x04;       // H
inline constexpr uint8_t kOptionAbortIfEmpty = 0x08;         // F
inline constexpr uint8_t kOptionAskBeforeSending = 0x10;     // I
inline constexpr uint8_t kOptionPersonalOnly = 0x20;         // D
inline constexpr uint8_t kOptionTurboKeys = 0x40;            // T
inline constexpr uint8_t kOptionOnlyActiveInControl = 0x80;  // O

// The 80-byte fixed part of a caller's record.  Bytes 65-79 are kept as
// read.
class DoorUserRecord {
 public:
  DoorUserRecord() : record_(kDoorUserHeadSize) {}
  explicit DoorUserRecord(std::string_view bytes) : record_(kDoorUserHeadSize, bytes) {}
  // A new caller's record: text fields blank (no protocol chosen yet), the
  // binary fields 0.
  static DoorUserRecord New();

  const FixedRecord& record() const { return record_; }
  FixedRecord& record() { return record_; }

  std::string Name() const { return record_.Text(0, 31); }
  void SetName(std::string_view s) { record_.SetText(0, 31, s); }
  char PacketFormat() const { return static_cast<char>(record_.Byte(31)); }
  void SetPacketFormat(char c) { record_.SetByte(31, static_cast<uint8_t>(c)); }
  char Protocol() const { return static_cast<char>(record_.Byte(32)); }
  void SetProtocol(char c) { record_.SetByte(32, static_cast<uint8_t>(c)); }
  uint8_t OptionFlags() const { return record_.Byte(33); }
  void SetOptionFlags(uint8_t v) { record_.SetByte(33, v); }
  uint8_t MoreFlags() const { return record_.Byte(34); }
  void SetMoreFlags(uint8_t v) { record_.SetByte(34, v); }
  std::string Archiver() const { return record_.Text(35, 3); }
  void SetArchiver(std::string_view s) { record_.SetText(35, 3, s); }
  // yymmdd digits.
  std::string LastLogon() const { return record_.Raw(38, 6); }
  void SetLastLogon(std::string_view yymmdd) { record_.SetText(38, 6, yymmdd); }
  uint8_t NetUserType() const { return record_.Byte(44); }
  void SetNetUserType(uint8_t v) { record_.SetByte(44, v); }
  std::string NetNodeId() const { return record_.Raw(45, 8); }
  void SetNetNodeId(std::string_view s) { record_.SetText(45, 8, s); }
  int32_t LastRepStamp() const { return record_.Int32(53); }
  void SetLastRepStamp(int32_t v) { record_.SetInt32(53, v); }
  int32_t LastRepSize() const { return record_.Int32(57); }
  void SetLastRepSize(int32_t v) { record_.SetInt32(57, v); }
  // Two blanks, as older records hold them, read as 0.
  int16_t MaxPerPacket() const { return LimitAt(61); }
  void SetMaxPerPacket(int16_t v) { record_.SetInt16(61, v); }
  int16_t MaxPerConference() const { return LimitAt(63); }
  void SetMaxPerConference(int16_t v) { record_.SetInt16(63, v); }

 private:
  int16_t LimitAt(size_t offset) const;
  FixedRecord record_;
};

}  // namespace lark
