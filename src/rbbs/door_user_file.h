#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/env.h"
#include "rbbs/door_user_record.h"

// Reading and writing LUSR.LKS on an open file.  The caller holds the lock
// "LKUSER" around every use.
namespace lark {

// One bit per conference: conference n is bit (n-1) mod 8 of byte (n-1) div 8.
using ConferenceBitmap = std::vector<uint8_t>;

// An error number for a file whose header makes no sense (BASIC's "bad
// record length").
inline constexpr int kBadRecordLength = 59;

struct DoorUserFileLayout {
  int flag_blocks = 1;
  int64_t record_size = 0;
  int64_t length = 0;
  int records = 0;  // whole records
  int taken = 0;    // records begun, a partial one at the end included
};

// Reads the header and the length: 0, the read's error, or kBadRecordLength
// for a file shorter than its header or with fewer than one flag block.
[[nodiscard]] int ReadDoorUserLayout(File& file, DoorUserFileLayout* layout);

// Writes the header of an empty file and two zero bytes at record 1, which
// the creating caller takes.
int CreateDoorUserFile(File& file, int flag_blocks);

// The record whose Name is `name` (upper-cased, trailing blanks removed),
// searched by the 80-byte heads only; 0 when none.  A failed read ends the
// search.
int FindDoorUser(File& file, const DoorUserFileLayout& layout, std::string_view name,
                 DoorUserRecord* head);

// Claims the record after every record begun, by writing two zero bytes at
// its start, so that a node doing the same next takes the one after.
int ReserveDoorUserRecord(File& file, const DoorUserFileLayout& layout, int* record_number);

// The bitmap bytes stored after the head at `position` (the record's start)
// for conferences 1..conference_count; what the record does not hold is 0.
[[nodiscard]] int ReadActiveFlags(File& file, int64_t position, int flag_blocks,
                                  int conference_count, ConferenceBitmap* bitmap);

// The flag blocks to store: whole blocks up to the one holding
// conference_count, but never more than the record's flag_blocks.
std::string FlagBlockBytes(const std::function<bool(int conference)>& active, int conference_count,
                           int flag_blocks);

}  // namespace lark
