/*
 * Computes the record sizes and positions of LUSR.LKS from the flag block count, and builds new
 * headers and blank caller records.
 */
#include "rbbs/door_user_record.h"

namespace lark {

namespace {
constexpr uint16_t kTwoBlanks = 0x2020;
}  // namespace

int FlagBlocksFor(int conference_count) {
  // Even without conferences a record gets one block, as the layout reader rejects a header with
  // fewer.
  if (conference_count < 1) return 1;
  // 1024 conferences need 1 block, 1025 need 2.
  return (conference_count - 1) / kConferencesPerFlagBlock + 1;
}

int64_t DoorUserRecordSize(int flag_blocks) {
  return static_cast<int64_t>(kDoorUserHeadSize) +
         static_cast<int64_t>(kFlagBlockSize) * static_cast<int64_t>(flag_blocks);
}

int64_t DoorUserRecordPosition(int flag_blocks, int record_number) {
  // With one flag block, record 2 starts at 16 + 208 = 224.
  return static_cast<int64_t>(kDoorUserHeaderSize) +
         (static_cast<int64_t>(record_number) - 1) * DoorUserRecordSize(flag_blocks);
}

DoorUserFileHeader DoorUserFileHeader::New(int flag_blocks) {
  DoorUserFileHeader header(std::string(kDoorUserHeaderSize, '\0'));
  header.record_.SetInt16(0, static_cast<int16_t>(flag_blocks));
  header.record_.SetInt16(2, kDoorUserHeaderMark);
  return header;
}

DoorUserRecord DoorUserRecord::New() {
  DoorUserRecord record;
  record.SetOptionFlags(0);
  record.SetMoreFlags(0);
  record.SetNetUserType(0);
  record.SetLastRepStamp(0);
  record.SetLastRepSize(0);
  record.SetMaxPerPacket(0);
  record.SetMaxPerConference(0);
  return record;
}

int16_t DoorUserRecord::LimitAt(size_t offset) const {
  // Read as a number, two blanks would be a limit of 8224 instead of none set.
  return record_.UInt16(offset) == kTwoBlanks ? 0 : record_.Int16(offset);
}

}  // namespace lark
