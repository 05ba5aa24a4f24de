#include "reply/reply_file_stamp.h"

#include "platform/dos_stamp.h"

namespace lark {

int32_t RepFileStamp(DosStamp stamp) {
  const LocalDateTime t = DateTimeFromDosStamp(stamp);
  auto u = [](int field) { return static_cast<uint32_t>(field); };
  // Unsigned arithmetic: stamps from 2047 on run past 31 bits and wrap, as
  // the stored 32-bit field holds them, instead of overflowing.
  const uint32_t value = u(t.second) + 60 * u(t.minute) + 3600 * u(t.hour) +
                         86400 * (u(t.day) - 1) + 2678400 * (u(t.month) - 1) +
                         32140800 * u(t.year - 1980);
  return static_cast<int32_t>(value);
}

}  // namespace lark
