/*
 * Checks conversion between calendar time, host time and the packed FAT date and time words. The
 * date word holds the year from bit 9, the month from bit 5 and the day below; the time word holds
 * the hour from bit 11, the minute from bit 5 and two-second units below. An odd second is
 * therefore lost in a round trip.
 */
#include "platform/dos_stamp.h"

#include <gtest/gtest.h>

namespace lark {
namespace {

TEST(DosStampTest, PacksDateAndTimeInFatForm) {
  DosStamp stamp = DosStampFromDateTime({2024, 2, 29, 13, 45, 31});
  // The year is stored as years since 1980, so 2024 becomes 44.
  EXPECT_EQ(stamp.date, (44 << 9) | (2 << 5) | 29);
  EXPECT_EQ(stamp.time, (13 << 11) | (45 << 5) | 15);  // 31 s rounds down to 30

  LocalDateTime back = DateTimeFromDosStamp(stamp);
  EXPECT_EQ(back.year, 2024);
  EXPECT_EQ(back.month, 2);
  EXPECT_EQ(back.day, 29);
  EXPECT_EQ(back.hour, 13);
  EXPECT_EQ(back.minute, 45);
  EXPECT_EQ(back.second, 30);
}

TEST(DosStampTest, HoldsTimesOutsideTheRangeAtItsEnds) {
  DosStamp early = DosStampFromDateTime({1975, 6, 1, 12, 0, 0});
  EXPECT_EQ(early.date, (0 << 9) | (1 << 5) | 1);
  EXPECT_EQ(early.time, 0);
  DosStamp late = DosStampFromDateTime({2200, 1, 1, 0, 0, 0});
  // The latest stamp is 31 December 2107, 23:59:58: 1980 + 127 years and 29 x 2 seconds.
  EXPECT_EQ(late.date, (127 << 9) | (12 << 5) | 31);
  EXPECT_EQ(late.time, (23 << 11) | (59 << 5) | 29);
}

TEST(DosStampTest, HostTimeRoundTripsAtTwoSecondResolution) {
  // Midday, away from daylight-saving changes, in winter and in summer.
  for (LocalDateTime t :
       {LocalDateTime{1995, 1, 17, 12, 30, 44}, LocalDateTime{2023, 7, 4, 11, 59, 58},
        LocalDateTime{2038, 3, 1, 12, 0, 2}}) {
    struct tm local {};
    local.tm_year = t.year - 1900;
    local.tm_mon = t.month - 1;
    local.tm_mday = t.day;
    local.tm_hour = t.hour;
    local.tm_min = t.minute;
    local.tm_sec = t.second;
    // With -1, mktime works out itself whether daylight saving applies, which the July case needs.
    local.tm_isdst = -1;
    time_t host = mktime(&local);

    DosStamp stamp = DosStampFromTime(host);
    EXPECT_EQ(DateText(DateTimeFromDosStamp(stamp)), DateText(t));  // the local date and time
    EXPECT_EQ(TimeText(DateTimeFromDosStamp(stamp)), TimeText(t));  // are what is stored
    EXPECT_EQ(TimeFromDosStamp(stamp), host) << DateText(t) << " " << TimeText(t);
    EXPECT_EQ(DosStampFromTime(host + 1).time, stamp.time);  // odd second drops
    EXPECT_EQ(TimeFromDosStamp(DosStampFromTime(host + 1)), host);
  }
}

}  // namespace
}  // namespace lark
