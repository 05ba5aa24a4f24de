/*
 * Writes the fixed-size entries that point from a conference index, and from the personal index,
 * to message headers. QwkIndexFiles carries the state between calls: opening takes each end offset
 * from the file's size, adding writes there and moves it on, and closing decides by the entry
 * count whether the conference's file stays. The personal index outlives a single conference, so
 * its removal is a separate last step.
 */
#include "qwk/qwk_index.h"

#include "platform/mbf.h"
#include "qwk/qwk_header.h"
#include "session/door_context.h"
#include "session/file_open.h"

namespace lark {

void NdxEntry::SetRecordNumber(int64_t block) { record_.SetRaw(0, EncodeMbfSingle(block)); }

NdxEntry IndexEntryFor(int conference, int64_t header_offset) {
  NdxEntry entry;
  // Block numbers start at 1: offset 128, just past the producer block, gives 128 / 128 + 1 = 2.
  entry.SetRecordNumber(header_offset / static_cast<int64_t>(kQwkBlockSize) + 1);
  entry.SetConference(conference);
  return entry;
}

std::string ConferenceIndexName(int conference) {
  std::string digits = std::to_string(conference);
  if (digits.size() < 3) digits.insert(0, 3 - digits.size(), '0');
  return digits.substr(digits.size() - 3) + ".NDX";
}

int OpenConferenceIndexes(int conference, QwkIndexFiles* files) {
  files->conference = conference;
  files->entries = 0;
  files->conference_index.reset();
  int err = OpenByMode(kPersonalIndexName, "B", &files->personal_index);
  if (err == kOk) err = files->personal_index->Size(&files->personal_end);
  if (err == kOk) err = OpenByMode(ConferenceIndexName(conference), "B", &files->conference_index);
  if (err == kOk) err = files->conference_index->Size(&files->conference_end);
  return err;
}

namespace {

int WriteEntry(File& file, int64_t* end, const NdxEntry& entry) {
  int err = file.WriteAt(*end, entry.bytes());
  // The end moves only after a successful write, so a failed entry's place is reused by the next
  // one.
  if (err == kOk) *end += static_cast<int64_t>(entry.bytes().size());
  return err;
}

}  // namespace

int AddIndexEntry(QwkIndexFiles* files, int conference, int64_t header_offset, bool personal) {
  const NdxEntry entry = IndexEntryFor(conference, header_offset);
  if (personal) {
    if (!files->personal_index) return kBadFileName;
    int err = WriteEntry(*files->personal_index, &files->personal_end, entry);
    if (err != kOk) return err;
  }
  if (!files->conference_index) return kBadFileName;
  int err = WriteEntry(*files->conference_index, &files->conference_end, entry);
  if (err == kOk) ++files->entries;
  return err;
}

int CloseConferenceIndexes(QwkIndexFiles* files, bool keep_empty) {
  // Taken before the reset below clears the pointer; a conference index that never opened is not
  // deleted.
  const bool opened = files->conference_index != nullptr;
  files->conference_index.reset();
  files->personal_index.reset();
  if (!opened || keep_empty || files->entries > 0) return kOk;
  return Files().DeleteFile(ConferenceIndexName(files->conference));
}

int DeletePersonalIndexIfEmpty(bool any_personal) {
  if (any_personal || !Files().FileExists(kPersonalIndexName)) return kOk;
  return Files().DeleteFile(kPersonalIndexName);
}

}  // namespace lark
