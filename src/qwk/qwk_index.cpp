#include "qwk/qwk_index.h"

#include "qwk/mbf_single.h"
#include "qwk/qwk_header.h"
#include "session/door_context.h"
#include "session/file_open.h"

namespace lark {

void NdxEntry::SetRecordNumber(int64_t block) { record_.SetRaw(0, EncodeMbfSingle(block)); }

NdxEntry IndexEntryFor(int conference, int64_t header_offset) {
  NdxEntry entry;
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
  if (err != kOk) return err;
  return OpenByMode(ConferenceIndexName(conference), "B", &files->conference_index);
}

int AddIndexEntry(QwkIndexFiles* files, int conference, int64_t header_offset, bool personal) {
  const NdxEntry entry = IndexEntryFor(conference, header_offset);
  if (personal) {
    if (!files->personal_index) return kBadFileName;
    int err = files->personal_index->Append(entry.bytes());
    if (err != kOk) return err;
  }
  if (!files->conference_index) return kBadFileName;
  int err = files->conference_index->Append(entry.bytes());
  if (err == kOk) ++files->entries;
  return err;
}

int CloseConferenceIndexes(QwkIndexFiles* files, bool keep_empty) {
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
