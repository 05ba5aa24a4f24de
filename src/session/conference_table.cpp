/*
 * Keeps the conferences as one string of encoded fixed-size records, found by offset from a
 * 1-based number. Get decodes a copy, so an edit reaches the table only through Replace.
 */
#include "session/conference_table.h"

#include <cassert>
#include <utility>

#include "platform/fixed_record.h"

namespace lark {

ConferenceRecord ConferenceTable::Get(int conference) const {
  if (!Holds(conference)) return ConferenceRecord();
  const size_t offset = static_cast<size_t>(conference - 1) * kConferenceRecordSize;
  return DecodeConferenceRecord(FixedRecord(
      kConferenceRecordSize, std::string_view(records_).substr(offset, kConferenceRecordSize)));
}

void ConferenceTable::AssignStored(std::string stored_records) {
  records_ = std::move(stored_records);
  // 800 bytes leave a remainder of 64 and are cut to 736, two whole records.
  records_.resize(records_.size() - records_.size() % kConferenceRecordSize);
}

void ConferenceTable::Assign(const std::vector<ConferenceRecord>& conferences) {
  records_.clear();
  for (const ConferenceRecord& conference : conferences) push_back(conference);
}

void ConferenceTable::push_back(const ConferenceRecord& conference) {
  records_ += EncodeConferenceRecord(conference).bytes();
}

void ConferenceTable::Replace(int number, const ConferenceRecord& conference) {
  // Checked only in builds with assertions on.
  assert(Holds(number));
  const size_t offset = static_cast<size_t>(number - 1) * kConferenceRecordSize;
  // The new record has the same size, so later offsets stay valid.
  records_.replace(offset, kConferenceRecordSize, EncodeConferenceRecord(conference).bytes());
}

}  // namespace lark
