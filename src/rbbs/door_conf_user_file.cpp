/*
 * Finds, reads, writes and appends the 48-byte records of a U.LKS file and works out the file's
 * path. The search and the append both go through the single-record read and write, which turn a
 * record number into a byte position. A new member's record is built in memory only and reaches
 * the file when it is passed to the append. No lock is taken here, so a caller that searches and
 * then appends must hold one across both steps.
 */
#include "rbbs/door_conf_user_file.h"

#include <string>

#include "platform/text.h"
#include "rbbs/message_base.h"
#include "rbbs/rbbs_message_file.h"

namespace lark {

namespace {

constexpr int64_t kRecordSize = static_cast<int64_t>(kDoorConfUserRecordSize);
constexpr uint8_t kNewMemberNetFlags = 2;

// Record 1 starts at byte 0 and record 3 at byte 96; a number below 1 would give a negative
// position, so the read and the write refuse it first.
int64_t Offset(int record_number) {
  return (static_cast<int64_t>(record_number) - 1) * kRecordSize;
}

}  // namespace

int ReadDoorConfUserRecord(File& file, int record_number, DoorConfUserRecord* record) {
  if (record_number < 1) return kBadFileName;
  std::string bytes;
  int err = ReadExact(file, Offset(record_number), kDoorConfUserRecordSize, &bytes);
  if (err != kOk) return err;
  *record = DoorConfUserRecord(bytes);
  return kOk;
}

int WriteDoorConfUserRecord(File& file, int record_number, const DoorConfUserRecord& record) {
  if (record_number < 1) return kBadFileName;
  return file.WriteAt(Offset(record_number), record.record().bytes());
}

std::string DoorConfUserFilePath(const ConferenceRecord& record) {
  return MessageBaseFor(record).DoorConfFilePath(record);
}

std::string DoorConfFileBesideUserFile(const ConferenceRecord& record) {
  const std::string user_file = TrimFieldRight(record.UserFile);
  // The "." is looked for in the file name only, so that a dotted directory
  // name never moves the file elsewhere.
  size_t name_start = user_file.find_last_of("\\/:");
  name_start = name_start == std::string::npos ? 0 : name_start + 1;
  size_t dot = user_file.find('.', name_start);
  // For C:\BBS.1\MAIN the dot in the directory is skipped, none is found in the name, and the
  // result is C:\BBS.1\MAINU.LKS.
  if (dot == std::string::npos) return user_file + "U.LKS";
  return user_file.substr(0, dot + 1) + "LKS";
}

int FindDoorConfUser(File& file, std::string_view name, DoorConfUserRecord* record,
                     const std::function<void(std::string_view)>& trace) {
  const std::string key = NameKey(name);
  int64_t length = 0;
  // An empty name is refused because it would match a record whose Name is blank.
  if (key.empty() || file.Size(&length) != kOk) return 0;
  // Rounds down, so a partial record at the end is not examined.
  const int records = static_cast<int>(length / kRecordSize);
  for (int n = 1; n <= records; ++n) {
    DoorConfUserRecord candidate;
    if (ReadDoorConfUserRecord(file, n, &candidate) != kOk) return 0;
    const bool match = NameKey(candidate.Name()) == key;
    if (trace) trace(match ? "match" : "no match");
    if (match) {
      *record = candidate;
      return n;
    }
  }
  return 0;
}

int AppendDoorConfUserRecord(File& file, const DoorConfUserRecord& record, int* record_number) {
  int64_t length = 0;
  int err = file.Size(&length);
  if (err != kOk) return err;
  // Rounds up: a file of 100 bytes counts as 3 records taken, so the new one is record 4 at byte
  // 144 and the partial third is not overwritten.
  const int64_t taken = (length + kRecordSize - 1) / kRecordSize;
  if (taken >= INT16_MAX) return kDiskFull;  // record numbers are 16-bit
  err = WriteDoorConfUserRecord(file, static_cast<int>(taken) + 1, record);
  if (err == kOk) *record_number = static_cast<int>(taken) + 1;
  return err;
}

DoorConfUserRecord NewDoorConfUserRecord(std::string_view user_name, int16_t last_read,
                                         const LocalDateTime& today) {
  DoorConfUserRecord record;
  record.SetName(UpperCase(TrimFieldRight(user_name)));
  record.SetLastRead(last_read);
  record.SetPrevLastRead(last_read);
  record.SetDateStamp(today.year % 100, today.month, today.day);
  record.SetNetFlags(kNewMemberNetFlags);
  return record;
}

}  // namespace lark
