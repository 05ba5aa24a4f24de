#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/env.h"
#include "rbbs/rbbs_user_record.h"

// Lookup in a conference's RBBS-PC user file: records placed by a hash of
// the member's name, probed in steps.
namespace lark {

struct UserHash {
  int first = 0;  // first record probed (1-based)
  int step = 0;   // distance between probes
};

// The BBS's placement rule.  False for a name shorter than three characters
// or a file without records.
bool HashUserName(std::string_view name, int records, UserHash* hash);

[[nodiscard]] int ReadUserRecord(File& file, int record_number, RbbsUserRecord* record);
[[nodiscard]] int WriteUserRecord(File& file, int record_number, const RbbsUserRecord& record);
inline int64_t UserRecordOffset(int record_number) {
  return (static_cast<int64_t>(record_number) - 1) * static_cast<int64_t>(kRbbsUserRecordSize);
}

enum class UserSearchOutcome { kFound, kNotFound, kHashError, kReadError };

struct UserSearchResult {
  UserSearchOutcome outcome = UserSearchOutcome::kNotFound;
  int record_number = 0;  // when found
  int64_t offset = 0;     // when found
  int64_t file_length = 0;
  int records = 0;
  UserHash hash;
};

// Probes the file for `name` (compared upper-cased, trailing blanks removed).
// The record last read is left in *record.  `trace` receives the search's
// troubleshooting lines.
UserSearchResult SearchUserFile(File& file, std::string_view name, RbbsUserRecord* record,
                                const std::function<void(std::string_view)>& trace = {});

// The door's form: writes the troubleshooting lines when that log is on and
// the error block to the node log on a hash error; the record read stays in
// the current conference's RbbsUserRecord.  Works on the current
// conference, being a step of its selection: `conference` only names it in
// the error block.  Returns the record's byte offset, or -1 when not found.
int64_t FindUserRecord(int conference, File& file, std::string_view name);

}  // namespace lark
