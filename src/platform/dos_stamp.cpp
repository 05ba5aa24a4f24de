/*
 * Packs local date and time into the two 16-bit words of a DOS stamp and unpacks them again. Host
 * times pass through LocalDateTime in both directions, so DosStampFromDateTime is the one place
 * where the range is enforced.
 */
#include "platform/dos_stamp.h"

namespace lark {

namespace {

constexpr int kFirstYear = 1980;
// The year offset has seven bits, 0 to 127.
constexpr int kLastYear = kFirstYear + 127;

}  // namespace

DosStamp DosStampFromDateTime(const LocalDateTime& t) {
  LocalDateTime c = t;
  // The whole value is replaced, not just the year, so an earlier time becomes exactly the first
  // stamp.
  if (c.year < kFirstYear) c = LocalDateTime{kFirstYear, 1, 1, 0, 0, 0};
  if (c.year > kLastYear) c = LocalDateTime{kLastYear, 12, 31, 23, 59, 59};
  DosStamp stamp;
  stamp.date =
      static_cast<uint16_t>(((c.year - kFirstYear) << 9) | ((c.month & 0xF) << 5) | (c.day & 0x1F));
  // Seconds are halved to fit five bits: 13:45:31 packs as 13, 45, 15 and unpacks as 13:45:30.
  stamp.time = static_cast<uint16_t>(((c.hour & 0x1F) << 11) | ((c.minute & 0x3F) << 5) |
                                     ((c.second / 2) & 0x1F));
  return stamp;
}

LocalDateTime DateTimeFromDosStamp(DosStamp stamp) {
  LocalDateTime t;
  t.year = kFirstYear + (stamp.date >> 9);
  t.month = (stamp.date >> 5) & 0xF;
  t.day = stamp.date & 0x1F;
  t.hour = stamp.time >> 11;
  t.minute = (stamp.time >> 5) & 0x3F;
  t.second = (stamp.time & 0x1F) * 2;
  return t;
}

DosStamp DosStampFromTime(time_t t) {
  struct tm local {};
  if (localtime_r(&t, &local) == nullptr) return DosStampFromDateTime(LocalDateTime{});
  return DosStampFromDateTime(LocalDateTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                                            local.tm_hour, local.tm_min, local.tm_sec});
}

time_t TimeFromDosStamp(DosStamp stamp) {
  LocalDateTime t = DateTimeFromDosStamp(stamp);
  struct tm local {};
  local.tm_year = t.year - 1900;
  local.tm_mon = t.month - 1;
  local.tm_mday = t.day;
  local.tm_hour = t.hour;
  local.tm_min = t.minute;
  local.tm_sec = t.second;
  local.tm_isdst = -1;  // let the zone rules decide
  // mktime normalizes fields out of range, so a zero date (month 0, day 0) becomes 1979-11-30.
  return mktime(&local);
}

}  // namespace lark
