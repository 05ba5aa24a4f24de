/*
 * Changes one record of the caller in a user file under a lock, starting from what the file holds
 * now rather than from the door's copy in memory. The two public update functions only name a
 * file, its lock and its read and write routines; one template then opens, reads, checks the name,
 * applies the change and writes. The copy in memory is replaced only after a successful write, so
 * it does not run ahead of the file.
 */
#include "rbbs/callers_record_update.h"

#include <memory>

#include "platform/dos_error.h"
#include "platform/text.h"
#include "rbbs/conference_state.h"
#include "rbbs/door_conf_user_file.h"
#include "rbbs/rbbs_user_file.h"
#include "session/door_context.h"
#include "session/file_open.h"
#include "session/locks.h"

namespace lark {

namespace {

// Opens an existing file read-write.  A missing one is not created (it is
// the BBS's): it gives the error a read-only open reports.
int OpenExisting(const std::string& path, std::unique_ptr<File>* file) {
  if (Files().FileExists(path)) return OpenByMode(path, "B", file);
  const int err = OpenByMode(path, "I", file);
  file->reset();
  return err == kOk ? kFileNotFound : err;
}

template <typename Record>
struct RecordFile {
  std::string_view lock;
  std::string path;
  int (*read)(File&, int, Record*);
  int (*write)(File&, int, const Record&);
};

template <typename Record>
RecordUpdateResult Update(const RecordFile<Record>& where, int record_number,
                          const std::function<bool(Record&)>& change, Record* copy) {
  // The outcome starts as kFailed, so an early return that sets only `error` reports a failure.
  RecordUpdateResult result;
  if (record_number < 1) {
    result.error = kBadFileName;  // the caller has no record there
    return result;
  }
  // Taken before the read and held past the write, so no other holder of this lock can change the
  // record in between. `file` is declared later and is therefore closed before the lock is
  // released.
  ScopedLock lock(where.lock);
  std::unique_ptr<File> file;
  result.error = OpenExisting(where.path, &file);
  if (result.error != kOk) return result;
  result.opened = true;
  Record record;
  result.error = where.read(*file, record_number, &record);
  if (result.error != kOk) return result;
  result.read = true;
  result.name = record.Name();
  // The number alone does not prove whose record this is: a join can reuse the slot of a deleted
  // user.
  if (!IsCallersName(result.name)) {
    result.outcome = RecordUpdate::kNotCallers;
    return result;
  }
  // A false return drops whatever `change` did to this local record, and `*copy` stays as it was.
  if (!change(record)) {
    result.outcome = RecordUpdate::kUnchanged;
    return result;
  }
  result.error = where.write(*file, record_number, record);
  if (result.error != kOk) return result;
  *copy = record;
  result.outcome = RecordUpdate::kWritten;
  return result;
}

}  // namespace

bool IsCallersName(std::string_view name) {
  return UpperCase(TrimFieldRight(name)) == UpperCase(TrimFieldRight(Session().UserName));
}

RecordUpdateResult UpdateCallersUserRecord(int record_number,
                                           const std::function<bool(RbbsUserRecord&)>& change) {
  CurrentConferenceState& current = CurrentConf();
  const RecordFile<RbbsUserRecord> where{"USER", TrimFieldRight(current.Record.UserFile),
                                         ReadUserRecord, WriteUserRecord};
  return Update(where, record_number, change, &current.UserRecord);
}

RecordUpdateResult UpdateCallersDoorConfRecord(
    int record_number, const std::function<bool(DoorConfUserRecord&)>& change) {
  CurrentConferenceState& current = CurrentConf();
  const RecordFile<DoorConfUserRecord> where{"LKFILES", current.DoorConfFilePath,
                                             ReadDoorConfUserRecord, WriteDoorConfUserRecord};
  return Update(where, record_number, change, &current.DoorRecord);
}

}  // namespace lark
