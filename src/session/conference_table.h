#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "session/door_config.h"

namespace lark {

// The board's conference definitions for the call, kept as the
// configuration file stores them: one block of 368-byte records, read once
// at start-up.  A definition is decoded when it is asked for, so a board of
// many conferences holds its records' bytes and nothing more.
class ConferenceTable {
 public:
  int size() const { return static_cast<int>(records_.size() / kConferenceRecordSize); }
  bool empty() const { return records_.empty(); }
  // Whether `conference` (1 = the first) is one of the board's.
  bool Holds(int conference) const { return conference >= 1 && conference <= size(); }

  // Conference `conference` (1 = the first), decoded; an empty record for a
  // number the board does not have.
  ConferenceRecord Get(int conference) const;

  // Takes the stored records, one after the other; a partial record at the
  // end is dropped.
  void AssignStored(std::string stored_records);
  void Assign(const std::vector<ConferenceRecord>& conferences);
  void clear() { records_.clear(); }
  void push_back(const ConferenceRecord& conference);
  // Stores `conference` as conference number `number`, which must be held.
  void Replace(int number, const ConferenceRecord& conference);
  // Decodes conference `number`, lets `change` edit it and stores it back.
  template <typename Change>
  void Edit(int number, Change change) {
    ConferenceRecord conference = Get(number);
    change(conference);
    Replace(number, conference);
  }

 private:
  std::string records_;
};

}  // namespace lark
