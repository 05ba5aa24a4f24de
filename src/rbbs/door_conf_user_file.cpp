#include "rbbs/door_conf_user_file.h"

#include <string>

#include "rbbs/rbbs_message_file.h"

namespace lark {

namespace {
int64_t Offset(int record_number) {
  return (static_cast<int64_t>(record_number) - 1) * static_cast<int64_t>(kDoorConfUserRecordSize);
}
}  // namespace

int ReadDoorConfUserRecord(File& file, int record_number, DoorConfUserRecord* record) {
  if (record_number < 1) return kBadFileName;
  std::string bytes;
  int err = file.ReadAt(Offset(record_number), kDoorConfUserRecordSize, &bytes);
  if (err != kOk) return err;
  if (bytes.size() != kDoorConfUserRecordSize) return kReadPastEnd;
  *record = DoorConfUserRecord(bytes);
  return kOk;
}

int WriteDoorConfUserRecord(File& file, int record_number, const DoorConfUserRecord& record) {
  if (record_number < 1) return kBadFileName;
  return file.WriteAt(Offset(record_number), record.record().bytes());
}

}  // namespace lark
