/*
 * Finds a member's record in a user file by hashing the name to a first record and a step, then
 * probing until the name, a stopping blank record or the probe limit is met. FindUserRecord wraps
 * the search for the current conference, leaving the last record read in its UserRecord and adding
 * the log output. Record numbers start at 1, while the offsets used for reading and writing start
 * at 0.
 */
#include "rbbs/rbbs_user_file.h"

#include <string>

#include "platform/text.h"
#include "rbbs/conference_state.h"
#include "rbbs/rbbs_message_file.h"
#include "session/door_context.h"
#include "session/door_log.h"

namespace lark {

bool HashUserName(std::string_view name, int records, UserHash* hash) {
  const std::string key = UpperCase(TrimFieldRight(name));
  const int length = static_cast<int>(key.size());
  if (length < 3 || records < 1) return false;
  auto code = [&](int position) {
    // The cast to unsigned keeps characters above 127 from giving negative codes, and so negative
    // record numbers.
    return static_cast<int>(static_cast<uint8_t>(key[position - 1]));
  };
  const int c1 = code(1), c2 = code(2), cm = code((length + 1) / 2), cl = code(length);
  // SMITH in a file of 100 records: 100*83 + 10*73 + 72 = 9102, so first is 2 + 1 = 3; step is
  // (10*77 + 7) % 100 = 77. First lies in 1..records, but step may be 0, as 777 % 7 is in a file
  // of 7 records.
  hash->first = (100 * c1 + 10 * cm + cl) % records + 1;
  hash->step = (10 * c2 + 7) % records;
  return true;
}

int ReadUserRecord(File& file, int record_number, RbbsUserRecord* record) {
  // Record 0 would give a negative file offset.
  if (record_number < 1) return kBadFileName;
  std::string bytes;
  int err = ReadExact(file, UserRecordOffset(record_number), kRbbsUserRecordSize, &bytes);
  if (err != kOk) return err;
  *record = RbbsUserRecord(bytes);
  return kOk;
}

int WriteUserRecord(File& file, int record_number, const RbbsUserRecord& record) {
  if (record_number < 1) return kBadFileName;
  return file.WriteAt(UserRecordOffset(record_number), record.record().bytes());
}

UserSearchResult SearchUserFile(File& file, std::string_view name, RbbsUserRecord* record,
                                const std::function<void(std::string_view)>& trace) {
  auto log = [&](std::string_view line) {
    if (trace) trace(line);
  };
  UserSearchResult result;
  // An unknown size counts as an empty file, which then ends as a hash error because there are no
  // records.
  if (file.Size(&result.file_length) != kOk) result.file_length = 0;
  // A partial record at the end is not counted: 1000 bytes make 7 records.
  result.records = static_cast<int>(result.file_length / static_cast<int64_t>(kRbbsUserRecordSize));
  const std::string key = UpperCase(TrimFieldRight(name));
  bool hashed = HashUserName(key, result.records, &result.hash);
  log("              File length " + std::to_string(result.file_length) + "  Records " +
      std::to_string(result.records));
  log("              1st hash " + std::to_string(result.hash.first) + "  2nd hash " +
      std::to_string(result.hash.step));
  if (!hashed) {
    result.outcome = UserSearchOutcome::kHashError;
    return result;
  }
  const int records = result.records;
  int probes = 0;
  int probe = result.hash.first;
  while (true) {
    // With 100 records and step 77, record 80 leads to 157, which wraps to 57.
    if (probe > records) probe %= records;
    // A probe reduced to 0 (or a step of 0 from the wrap) names no record.
    if (ReadUserRecord(file, probe, record) != kOk) {
      result.outcome = UserSearchOutcome::kReadError;
      return result;
    }
    if (record->NameKey() == key) {
      result.outcome = UserSearchOutcome::kFound;
      result.record_number = probe;
      result.offset = UserRecordOffset(probe);
      return result;
    }
    if (!record->IsEmpty()) {
      probes += 1;
      // A blank record before the last one ends the search as not found, the outcome the result
      // starts with.
      probe += result.hash.step;
    } else if (probe != records) {
      log("Abort search");
      return result;
    } else {
      log("Last record, keep going");
      // The same place an ordinary step would reach: from record 100 of 100, step 77 gives 177,
      // which wraps to 77.
      probe = result.hash.step;
      probes += 1;
    }
    // Bounds the search in a full file, where no blank record would stop it.
    if (probes >= records) return result;
  }
}

int64_t FindUserRecord(int conference, File& file, std::string_view name) {
  const bool tracing = Session().TroubleshootLog;
  const std::string user_file = TrimFieldRight(CurrentConf().Record.UserFile);
  const std::string shown_name = TrimFieldRight(name);
  if (tracing) WriteTroubleshootLine("FINDING <" + shown_name + "> in " + user_file);
  UserSearchResult result =
      SearchUserFile(file, name, &CurrentConf().UserRecord, [&](std::string_view line) {
        if (tracing) WriteTroubleshootLine(line);
      });
  if (result.outcome == UserSearchOutcome::kHashError) {
    WriteLog("     **************************************");
    WriteLog("     *  ERROR attempting to locate user!  *");
    WriteLog("     **************************************");
    WriteLog("        Conf  #" + std::to_string(conference) + " " +
             TrimFieldRight(CurrentConf().Record.Name));
    // Files have no BASIC file numbers here; the search always runs on the
    // conference's one open user file.
    WriteLog("        File  #1");
    WriteLog("        FName  " + user_file);
    WriteLog("        Length " + std::to_string(result.file_length));
    WriteLog("        High  #" + std::to_string(result.records));
    WriteLog("        Name: '" + shown_name + "'");
    if (tracing) WriteTroubleshootLine("Hash error.  Check log file");
  }
  // Not found has to be -1, because 0 is the offset of record 1. A read error also returns -1,
  // without the log block above.
  return result.outcome == UserSearchOutcome::kFound ? result.offset : -1;
}

}  // namespace lark
