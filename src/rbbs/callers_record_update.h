#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "rbbs/door_conf_user_record.h"
#include "rbbs/rbbs_user_record.h"

namespace lark {

// Whether a record's Name is the caller's user name (both upper-cased,
// trailing blanks removed).
bool IsCallersName(std::string_view name);

enum class RecordUpdate {
  kWritten,     // changed and written back whole
  kUnchanged,   // the change wanted nothing written
  kNotCallers,  // the record holds another name: left alone
  kFailed,      // the file could not be opened or the record read or written
};

struct RecordUpdateResult {
  RecordUpdate outcome = RecordUpdate::kFailed;
  int error = 0;        // the DOS error of kFailed
  bool opened = false;  // false: the file is missing or would not open, or no record was named
  bool read = false;    // the record was read
  std::string name;     // the Name of the record read

  bool written() const { return outcome == RecordUpdate::kWritten; }
};

// The caller's record `record_number` (at least 1) of the current
// conference, changed in one step: the lock is taken, the file opened read-write (a missing file is
// not created: it is the BBS's), the record read afresh and checked to be the
// caller's, `change` applied (false leaves the record as it was read) and the
// record written back whole; the file is closed and the lock released on
// every path.  What was written becomes the current conference's copy.
//   the RBBS-PC user file, under "USER":
RecordUpdateResult UpdateCallersUserRecord(int record_number,
                                           const std::function<bool(RbbsUserRecord&)>& change);
//   U.LKS, under "LKFILES":
RecordUpdateResult UpdateCallersDoorConfRecord(
    int record_number, const std::function<bool(DoorConfUserRecord&)>& change);

}  // namespace lark
