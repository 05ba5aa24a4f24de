#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/clock.h"
#include "platform/env.h"
#include "rbbs/door_conf_user_record.h"
#include "session/door_config.h"

// The door's own per-conference user file (U.LKS): 48-byte records, one per
// caller who has used the conference through the door.
namespace lark {

// Record n (from 1) of a U.LKS file.
[[nodiscard]] int ReadDoorConfUserRecord(File& file, int record_number, DoorConfUserRecord* record);
[[nodiscard]] int WriteDoorConfUserRecord(File& file, int record_number,
                                          const DoorConfUserRecord& record);

// Where a conference keeps its U.LKS file, as its MessageBase says.  An
// RBBS-PC conference: beside its user file (DoorConfFileBesideUserFile).  A
// message-directory conference: the upper-cased directory, then the
// conference name, then "U.LKS".
std::string DoorConfUserFilePath(const ConferenceRecord& record);
// The user file's name up to and including its first "." followed by "LKS"
// (MAINU.DEF gives MAINU.LKS), or the name followed by "U.LKS" when it has
// no ".".
std::string DoorConfFileBesideUserFile(const ConferenceRecord& record);

// The first record whose Name equals `name` (both upper-cased, trailing
// blanks removed), read in order from the first; 0 when none (or a read
// fails).  The record found is left in *record.  `trace` gets "match" or
// "no match" for every record examined.
int FindDoorConfUser(File& file, std::string_view name, DoorConfUserRecord* record,
                     const std::function<void(std::string_view)>& trace = {});

// Writes the record after the last record of the file (a partial record at
// the end counts as taken) and reports its number.
[[nodiscard]] int AppendDoorConfUserRecord(File& file, const DoorConfUserRecord& record,
                                           int* record_number);

// A new member's record: the name upper-cased, both pointers `last_read`,
// today's date stamp and NetFlags 2.
DoorConfUserRecord NewDoorConfUserRecord(std::string_view user_name, int16_t last_read,
                                         const LocalDateTime& today);

}  // namespace lark
