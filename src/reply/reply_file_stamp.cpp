#include "reply/reply_file_stamp.h"

namespace lark {

int32_t RepFileStamp(DosStamp stamp) {
  const uint32_t year = stamp.date >> 9;  // years since 1980
  const uint32_t month = (stamp.date >> 5) & 0x0F;
  const uint32_t day = stamp.date & 0x1F;
  const uint32_t hour = stamp.time >> 11;
  const uint32_t minute = (stamp.time >> 5) & 0x3F;
  const uint32_t seconds = (stamp.time & 0x1F) * 2;
  // Unsigned arithmetic: stamps from 2047 on run past 31 bits and wrap, as
  // the stored 32-bit field holds them, instead of overflowing.
  const uint32_t value = seconds + 60 * minute + 3600 * hour + 86400 * (day - 1) +
                         2678400 * (month - 1) + 32140800 * year;
  return static_cast<int32_t>(value);
}

}  // namespace lark
