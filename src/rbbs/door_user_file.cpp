/*
 * Reads the layout of LUSR.LKS, finds or claims a caller's record in it, and converts the
 * active-conference bitmap to and from its stored flag blocks. The layout comes first, because
 * record positions depend on the flag block count in the file's header, not on the present number
 * of conferences. A claim uses the layout's count of records begun, so the layout must be read
 * under the same lock as the claim and read again before another one.
 */
#include "rbbs/door_user_file.h"

#include <algorithm>

#include "platform/text.h"

namespace lark {

namespace {

const std::string kClaimMark(2, '\0');

std::string NameKey(std::string_view name) { return UpperCase(TrimFieldRight(name)); }

}  // namespace

int ReadDoorUserLayout(File& file, DoorUserFileLayout* layout) {
  int err = file.Size(&layout->length);
  if (err != kOk) return err;
  std::string bytes;
  err = file.ReadAt(0, kDoorUserHeaderSize, &bytes);
  if (err != kOk) return err;
  if (bytes.size() < kDoorUserHeaderSize) return kBadRecordLength;
  const int flag_blocks = DoorUserFileHeader(bytes).FlagBlocks();
  // With a negative count the record size could fall below zero, and the divisions below would
  // give meaningless numbers.
  if (flag_blocks < 1) return kBadRecordLength;
  layout->flag_blocks = flag_blocks;
  layout->record_size = DoorUserRecordSize(flag_blocks);
  const int64_t body = layout->length - static_cast<int64_t>(kDoorUserHeaderSize);
  const int64_t whole = body / layout->record_size;
  // With one flag block a record is 208 bytes; a 226-byte file has a body of 210, so 1 record is
  // whole and 2 are begun.
  const int64_t begun = (body + layout->record_size - 1) / layout->record_size;
  if (begun >= INT16_MAX) return kBadRecordLength;  // record numbers are 16-bit
  layout->records = static_cast<int>(whole);
  layout->taken = static_cast<int>(begun);
  return kOk;
}

int CreateDoorUserFile(File& file, int flag_blocks) {
  int err = file.WriteAt(0, DoorUserFileHeader::New(flag_blocks).record().bytes());
  if (err != kOk) return err;
  // These two bytes make the next layout read report record 1 as taken though not yet whole.
  return file.WriteAt(static_cast<int64_t>(kDoorUserHeaderSize), kClaimMark);
}

int FindDoorUser(File& file, const DoorUserFileLayout& layout, std::string_view name,
                 DoorUserRecord* head) {
  const std::string key = NameKey(name);
  if (key.empty()) return 0;
  for (int k = 1; k <= layout.records; ++k) {
    std::string bytes;
    if (file.ReadAt(DoorUserRecordPosition(layout.flag_blocks, k), kDoorUserHeadSize, &bytes) !=
            kOk ||
        bytes.size() != kDoorUserHeadSize) {
      return 0;
    }
    DoorUserRecord candidate(bytes);
    if (NameKey(candidate.Name()) == key) {
      *head = candidate;
      return k;
    }
  }
  return 0;
}

int ReserveDoorUserRecord(File& file, const DoorUserFileLayout& layout, int* record_number) {
  // Counting a partial record at the end as taken keeps a record that another
  // node has just claimed (its two bytes) for that node.
  const int number = layout.taken + 1;
  int err = file.WriteAt(DoorUserRecordPosition(layout.flag_blocks, number), kClaimMark);
  if (err == kOk) *record_number = number;
  return err;
}

int ReadActiveFlags(File& file, int64_t position, int flag_blocks, int conference_count,
                    ConferenceBitmap* bitmap) {
  const size_t wanted = static_cast<size_t>(std::max(conference_count, 0) + 7) / 8;
  // Cleared before the read, so a failed or short read leaves the remaining conferences inactive.
  bitmap->assign(wanted, 0);
  // Limited to the record's own blocks, since reading further would take the next caller's head
  // for flags.
  const size_t stored = std::min(wanted, static_cast<size_t>(flag_blocks) * kFlagBlockSize);
  std::string bytes;
  int err = file.ReadAt(position + static_cast<int64_t>(kDoorUserHeadSize), stored, &bytes);
  if (err != kOk) return err;
  std::copy(bytes.begin(), bytes.end(), bitmap->begin());
  // Bits of conferences above the count are 0.
  if (conference_count % 8 != 0 && !bitmap->empty()) {
    // For 10 conferences the bitmap has 2 bytes and the mask is 3, which keeps conferences 9 and
    // 10.
    bitmap->back() &= static_cast<uint8_t>((1u << (conference_count % 8)) - 1);
  }
  return kOk;
}

std::string FlagBlockBytes(const std::function<bool(int conference)>& active, int conference_count,
                           int flag_blocks) {
  // More blocks than the record has would run into the next record. With 1500 conferences and one
  // block, only conferences 1 to 1024 are stored.
  const int blocks = std::min(FlagBlocksFor(conference_count), flag_blocks);
  std::string bytes(static_cast<size_t>(blocks) * kFlagBlockSize, '\0');
  const int last = std::min(conference_count, blocks * kConferencesPerFlagBlock);
  for (int n = 1; n <= last; ++n) {
    // Conference 10 is bit 1 of byte 1.
    if (active(n)) bytes[static_cast<size_t>(n - 1) / 8] |= static_cast<char>(1u << ((n - 1) % 8));
  }
  return bytes;
}

}  // namespace lark
