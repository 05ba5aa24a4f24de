#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/env.h"
#include "platform/fixed_record.h"

// The index files of a QWK packet: one "nnn.NDX" per conference that gave
// messages and PERSONAL.NDX for the caller's own mail.  Both are bare runs of
// 5-byte entries in the order the messages were written.
//
// How an extraction run uses them (work directory current):
//   per conference:  QwkIndexFiles ndx; OpenConferenceIndexes(conf, &ndx);
//     per message written:  AddIndexEntry(&ndx, conf, header_offset, personal);
//     at its end:           CloseConferenceIndexes(&ndx, keep);
//       keep = false deletes the conference's index when no message was
//       added to it (the "No new messages." outcomes); pass true to leave an
//       empty one in place (the checkpoint could not be read).
//   at the end of the run:  DeletePersonalIndexIfEmpty(any_personal).
namespace lark {

inline constexpr size_t kNdxEntrySize = 5;
inline constexpr std::string_view kPersonalIndexName = "PERSONAL.NDX";

// One entry: the number of the message's header block in MESSAGES.DAT
// (the producer block is block 1) as an MBF single, and the low 8 bits of the
// conference number.
class NdxEntry {
 public:
  NdxEntry() : record_(kNdxEntrySize, std::string(kNdxEntrySize, '\0')) {}
  explicit NdxEntry(std::string_view bytes) : record_(kNdxEntrySize, bytes) {}

  const std::string& bytes() const { return record_.bytes(); }
  // The four MBF bytes as stored.
  std::string RecordNumber() const { return record_.Raw(0, 4); }
  // Stores a block number (1 to 65535; others are stored as zero).
  void SetRecordNumber(int64_t block);
  uint8_t Conference() const { return record_.Byte(4); }
  void SetConference(int conference) {
    record_.SetByte(4, static_cast<uint8_t>(conference & 0xFF));
  }

 private:
  FixedRecord record_;
};

// The entry of a message whose header block starts at byte `header_offset`
// (0-based) of MESSAGES.DAT.
NdxEntry IndexEntryFor(int conference, int64_t header_offset);

// "007.NDX", "012.NDX"; a four-digit number keeps its last three digits.
std::string ConferenceIndexName(int conference);

struct QwkIndexFiles {
  int conference = 0;
  std::unique_ptr<File> conference_index;
  std::unique_ptr<File> personal_index;
  int64_t entries = 0;  // added to the conference's index
  // Where the next entry of each file goes: entries are written at their
  // place, one write each, instead of appended.
  int64_t conference_end = 0;
  int64_t personal_end = 0;
};

// Opens PERSONAL.NDX (entries of all conferences accumulate at its end) and
// the conference's index, both created when missing.  Returns 0 or the error.
int OpenConferenceIndexes(int conference, QwkIndexFiles* files);

// Appends the entry of a written message to PERSONAL.NDX when personal, then
// to the conference's index.  Returns 0 or the error.
int AddIndexEntry(QwkIndexFiles* files, int conference, int64_t header_offset, bool personal);

// Closes both files; deletes the conference's index when it got no entry,
// unless keep_empty.  Returns 0 or the error of the deletion.
int CloseConferenceIndexes(QwkIndexFiles* files, bool keep_empty);

// Deletes PERSONAL.NDX when the run put no personal message in the packet.
int DeletePersonalIndexIfEmpty(bool any_personal);

}  // namespace lark
