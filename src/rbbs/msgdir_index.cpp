#include "rbbs/msgdir_index.h"

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <set>

#include "fidonet/message/fido_message.h"
#include "platform/fixed_record.h"
#include "platform/text.h"
#include "rbbs/conference_membership.h"
#include "rbbs/conference_state.h"
#include "rbbs/msgdir_files.h"
#include "session/caller_output.h"
#include "session/door_context.h"
#include "session/locks.h"

namespace lark {

namespace {

// Number first, key second, both little-endian: number 258 with key 0x3412 begins with the bytes
// 02 01 12 34.
std::string EntryBytes(const MsgDirEntry& entry) {
  FixedRecord record(kMsgDirIndexEntrySize);
  record.SetInt16(0, static_cast<int16_t>(entry.number));
  record.SetInt16(2, entry.key);
  return record.bytes();
}

// The key of n.MSG; false when the file cannot be read.
bool KeyOfFile(const MsgDirPlace& place, int number, int16_t* key) {
  MsgHeader header;
  if (ReadMsgHeader(place.dir, number, &header) != kOk) return false;
  *key = MessageKey(header);
  return true;
}

// "LKFILES" for a change of the index: taken here, or already held by the
// caller (a post, which holds it from choosing its number to indexing its
// file).
class IndexLock {
 public:
  explicit IndexLock(bool held_by_caller) {
    if (!held_by_caller) lock_.emplace("LKFILES");
  }
  void Release() {
    if (lock_) lock_->Release();
  }

 private:
  std::optional<ScopedLock> lock_;
};

void DeleteIndexLocked(const MsgDirPlace& place, bool held) {
  IndexLock lock(held);
  // An index that stays is found out of date and built again.
  IgnoreError(Files().DeleteFile(place.index_path));
}

// The numbers of the directory's message files, from one listing, so that the
// rebuild opens only files that exist.
std::set<int> MessageFileNumbers(const MsgDirPlace& place) {
  std::vector<std::string> names;
  std::set<int> numbers;
  if (Files().ListMatching(place.dir + "*.MSG", &names) != kOk) return numbers;
  for (const std::string& name : names) {
    const std::string stem = name.substr(0, name.find('.'));
    if (IsPlainNumber(stem)) numbers.insert(static_cast<int>(DecimalValue(stem)));
  }
  return numbers;
}

// The rebuilt index is written whole under this name and then takes the
// index's place: a rebuild cut off leaves the old index or none, and either
// is built again, never half an index that reads as a whole one.
std::string RebuildPath(const MsgDirPlace& place) {
  return place.index_path.substr(0, place.index_path.size() - 4) + ".TMP";
}

void RebuildIndex(const MsgDirPlace& place, bool held) {
  // Only under the lock does the new index take the old one's place.
  IndexLock lock(held);
  const std::string rebuilt = RebuildPath(place);
  IgnoreError(Files().DeleteFile(rebuilt));  // a leftover of a rebuild cut off
  std::unique_ptr<File> index;
  if (Files().OpenPlainFile(rebuilt, OpenMode::kCreateNew, &index) != kOk) return;
  PrintText("I> ");
  const std::set<int> existing = MessageFileNumbers(place);
  std::string entries;
  // Every file is indexed, an echo area's high-water mark too.
  MsgDirWalk walk(1, FirstMsgFile::kMessage);
  for (int n = walk.Next(); n != 0; n = walk.Next()) {
    ShowSpinner();
    int16_t key = 0;
    if (!existing.count(n) || !KeyOfFile(place, n, &key)) {
      walk.Miss();
      continue;
    }
    entries += EntryBytes({n, key});
  }
  int err = index->Append(entries);
  index.reset();
  PrintText("\b\b\b");
  // An index that could not be put in place is found out of date, or
  // missing, and built again.
  IgnoreError(Files().DeleteFile(place.index_path));
  if (err == kOk && !entries.empty()) err = Files().RenameFile(rebuilt, place.index_path);
  if (err != kOk || entries.empty()) IgnoreError(Files().DeleteFile(rebuilt));
}

// `entries` must not be empty, since back() needs an element; the callers test that first.
bool LastEntryMatches(const MsgDirPlace& place, const std::vector<MsgDirEntry>& entries) {
  int16_t key = 0;
  return KeyOfFile(place, entries.back().number, &key) && key == entries.back().key;
}

// The number when its file still exists, else 0.
int IfFileExists(const MsgDirPlace& place, int number) {
  return Files().FileExists(MsgFilePath(place.dir, number)) ? number : 0;
}

}  // namespace

MsgDirPlace MsgDirPlaceOf(const ConferenceRecord& conference) {
  MsgDirPlace place;
  place.dir = MsgDirectoryOf(conference);
  place.index_path = place.dir + UpperCase(Trim(conference.Name)) + "U.NDX";
  place.netmail = IsYes(conference.NetmailArea);
  return place;
}

MsgDirPlace MsgDirPlaceOf(int conference) {
  return MsgDirPlaceOf(Door().conferences.Get(conference));
}

std::vector<MsgDirEntry> ReadMsgDirIndex(const MsgDirPlace& place) {
  std::vector<MsgDirEntry> entries;
  std::unique_ptr<File> file;
  int64_t size = 0;
  if (Files().OpenPlainFile(place.index_path, OpenMode::kInput, &file) != kOk ||
      file->Size(&size) != kOk)
    return entries;
  std::string bytes;
  if (file->ReadAt(0, static_cast<size_t>(size), &bytes) != kOk) return entries;
  for (size_t at = 0; at + kMsgDirIndexEntrySize <= bytes.size(); at += kMsgDirIndexEntrySize) {
    const FixedRecord entry(kMsgDirIndexEntrySize,
                            std::string_view(bytes).substr(at, kMsgDirIndexEntrySize));
    entries.push_back({static_cast<uint16_t>(entry.Int16(0)), entry.Int16(2)});
  }
  return entries;
}

namespace {

void BuildIndex(const MsgDirPlace& place, bool held) {
  // A second rebuild only happens when the directory changed under the first;
  // a third would mean it keeps changing, and the next call catches up.
  for (int pass = 0; pass < 2; ++pass) {
    FileInfo info;
    if (Files().GetFileInfo(place.index_path, &info) != kOk || info.size < 5)
      RebuildIndex(place, held);
    const std::vector<MsgDirEntry> entries = ReadMsgDirIndex(place);
    if (entries.empty() || LastEntryMatches(place, entries)) return;
    DeleteIndexLocked(place, held);
  }
}

void RefreshIndex(const MsgDirPlace& place, bool held) {
  std::vector<MsgDirEntry> entries = ReadMsgDirIndex(place);
  if (entries.empty()) {
    DeleteIndexLocked(place, held);
    BuildIndex(place, held);
    return;
  }
  IndexLock lock(held);
  // As it stands under the lock (read again only when the lock was taken
  // here).
  if (!held) entries = ReadMsgDirIndex(place);
  if (!entries.empty() && LastEntryMatches(place, entries)) {
    std::string appended;
    for (int n = entries.back().number + 1; n <= kMaxMsgFileNumber; ++n) {
      int16_t key = 0;
      if (!KeyOfFile(place, n, &key)) break;
      appended += EntryBytes({n, key});
    }
    std::unique_ptr<File> index;
    // Entries that could not be added are looked for again next time.  They
    // follow the last whole entry: part of one that a writer cut off goes.
    if (!appended.empty() &&
        Files().OpenPlainFile(place.index_path, OpenMode::kBinary, &index) == kOk) {
      IgnoreError(
          index->WriteAt(static_cast<int64_t>(entries.size() * kMsgDirIndexEntrySize), appended));
    }
    return;
  }
  IgnoreError(Files().DeleteFile(place.index_path));  // the rebuild writes it anew
  lock.Release();
  BuildIndex(place, held);
}

// What the call knows of an area it posts into, by index path: its highest
// message (number and key) and the size of its index, as the door's last
// post left them.  Posting goes on from there instead of reading the index
// again for every message.
struct KnownArea {
  int highest = 0;
  int16_t key = 0;
  int64_t index_size = 0;
};
struct KnownAreas {
  std::map<std::string, KnownArea> by_index;
};

std::map<std::string, KnownArea>& Known() { return Door().parts.Get<KnownAreas>().by_index; }

// The area as the call knows it, while that is still so: the index has the
// size the door left it with and its highest message is still there with its
// key (another node's post, a rebuild or a renumbering says otherwise).
const KnownArea* StillKnown(const MsgDirPlace& place) {
  auto known = Known().find(place.index_path);
  if (known == Known().end()) return nullptr;
  FileInfo info;
  int16_t key = 0;
  if (Files().GetFileInfo(place.index_path, &info) == kOk &&
      info.size == known->second.index_size && KeyOfFile(place, known->second.highest, &key) &&
      key == known->second.key)
    return &known->second;
  Known().erase(known);
  return nullptr;
}

// The area's highest message from its index, refreshed under the held lock,
// and kept; 0 for none.
int LearnArea(const MsgDirPlace& place) {
  RefreshIndex(place, true);
  const std::vector<MsgDirEntry> entries = ReadMsgDirIndex(place);
  const int highest = entries.empty() ? 0 : IfFileExists(place, entries.back().number);
  if (highest == 0) return 0;
  Known()[place.index_path] = {highest, entries.back().key,
                               static_cast<int64_t>(entries.size() * kMsgDirIndexEntrySize)};
  return highest;
}

}  // namespace

void BuildMsgDirIndex(const MsgDirPlace& place) { BuildIndex(place, false); }

void RefreshMsgDirIndex(const MsgDirPlace& place) { RefreshIndex(place, false); }

int NextMsgFileNumber(const MsgDirPlace& place) {
  if (const KnownArea* known = StillKnown(place)) return known->highest + 1;
  return LearnArea(place) + 1;
}

void IndexNewMsgFile(const MsgDirPlace& place, int number, int16_t key) {
  auto known = Known().find(place.index_path);
  // Right after the highest message the index ends with: its entry follows
  // the last whole entry.
  if (known != Known().end() && number == known->second.highest + 1) {
    std::unique_ptr<File> index;
    if (Files().OpenPlainFile(place.index_path, OpenMode::kBinary, &index) == kOk &&
        index->WriteAt(known->second.index_size, EntryBytes({number, key})) == kOk) {
      known->second = {number, key,
                       known->second.index_size + static_cast<int64_t>(kMsgDirIndexEntrySize)};
      return;
    }
  }
  // Numbers were passed over (another program's files, to be indexed too),
  // or the area was empty: the index is brought up to date from the files.
  LearnArea(place);
}

int HighestMsgFileNumber(const MsgDirPlace& place) {
  RefreshMsgDirIndex(place);
  const std::vector<MsgDirEntry> entries = ReadMsgDirIndex(place);
  // 0 stands for an empty index as well as for a last message whose file has gone.
  return entries.empty() ? 0 : IfFileExists(place, entries.back().number);
}

int LowestMsgFileNumber(const MsgDirPlace& place) {
  RefreshMsgDirIndex(place);
  for (const MsgDirEntry& entry : ReadMsgDirIndex(place))
    if (place.netmail || entry.number != 1) return IfFileExists(place, entry.number);
  return 0;
}

int NumberForKey(const MsgDirPlace& place, int16_t key) {
  // Key 0 means no message, so it must not match an entry.
  if (key == 0) return 0;
  // Reads the index as it stands, without a refresh; messages that arrived since the last one are
  // not found.
  const std::vector<MsgDirEntry> entries = ReadMsgDirIndex(place);
  // Searched from the end, so of several messages with the same key the last one indexed is
  // returned.
  for (auto it = entries.rbegin(); it != entries.rend(); ++it)
    if (it->key == key) return it->number;
  return 0;
}

int16_t KeyForNumber(const MsgDirPlace& place, int number) {
  RefreshMsgDirIndex(place);
  for (const MsgDirEntry& entry : ReadMsgDirIndex(place))
    if (entry.number == number) return entry.key;
  // 0, the "none" key, tells the caller that the number is not in the index.
  return 0;
}

void BuildMsgDirIndex(int conference) {
  BuildMsgDirIndex(MsgDirPlaceOf(conference));
  AddMsgDirMember(conference);
}

void RefreshMsgDirIndex(int conference) { RefreshMsgDirIndex(MsgDirPlaceOf(conference)); }
int HighestMsgFileNumber(int conference) { return HighestMsgFileNumber(MsgDirPlaceOf(conference)); }
int LowestMsgFileNumber(int conference) { return LowestMsgFileNumber(MsgDirPlaceOf(conference)); }
int NumberForKey(int conference, int16_t key) {
  return NumberForKey(MsgDirPlaceOf(conference), key);
}
int16_t KeyForNumber(int conference, int number) {
  return KeyForNumber(MsgDirPlaceOf(conference), number);
}

int16_t KeyAtOrBelow(int conference, int number) {
  const MsgDirPlace place = MsgDirPlaceOf(conference);
  // Tries up to eleven numbers: 100 goes down to 90, while 5 stops at 1. Each try refreshes and
  // reads the index again.
  for (int n = number; n >= std::max(1, number - 10); --n)
    if (const int16_t key = KeyForNumber(place, n); key != 0) return key;
  return 0;
}

int CurrentPointerNumber(int conference) {
  // NumberForKey does not refresh, so this must come first for new messages to be found. The
  // pointer is stored as a key, and the result is 0 when no entry carries it.
  RefreshMsgDirIndex(conference);
  AddMsgDirMember(conference);
  return NumberForKey(conference, ConfState(conference).DoorRecord.LastRead());
}

}  // namespace lark
