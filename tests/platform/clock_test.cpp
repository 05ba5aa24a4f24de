#include "platform/clock.h"

#include <gtest/gtest.h>

namespace lark {
namespace {

TEST(ClockTest, FormatsTimeAndDate) {
  LocalDateTime t{2024, 3, 7, 9, 5, 3};
  EXPECT_EQ(TimeText(t), "09:05:03");
  EXPECT_EQ(DateText(t), "03-07-2024");
  EXPECT_EQ(TimeText({1999, 12, 31, 23, 59, 59}), "23:59:59");
  EXPECT_EQ(DateText({1999, 12, 31, 23, 59, 59}), "12-31-1999");
  // The two-digit forms of the stored files, across the century.
  EXPECT_EQ(ShortDateText(t), "03-07-24");
  EXPECT_EQ(YymmddText(t), "240307");
  EXPECT_EQ(ShortDateText({2000, 1, 2, 0, 0, 0}), "01-02-00");
  EXPECT_EQ(YymmddText({1999, 12, 31, 0, 0, 0}), "991231");
}

TEST(ClockTest, TicksRunAt1573039PerDayRoundedDown) {
  EXPECT_EQ(TicksForTime(0, 0, 0), 0);
  EXPECT_EQ(TicksForTime(0, 0, 1), 18);       // 18.206...
  EXPECT_EQ(TicksForTime(1, 0, 0), 65543);    // 65543.29...
  EXPECT_EQ(TicksForTime(12, 0, 0), 786519);  // half of an odd count, down
  EXPECT_EQ(TicksForTime(23, 59, 59), 1573020);
  EXPECT_LT(TicksForTime(23, 59, 59), kTicksPerDay);
}

}  // namespace
}  // namespace lark
