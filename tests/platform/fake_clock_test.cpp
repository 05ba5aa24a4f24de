/*
 * Checks that FakeClock moves only when told to, by Advance in milliseconds, by Idle in fixed
 * steps or by Set. Date, time and tick count must agree after a move, also across midnight.
 */
#include "support/fake_clock.h"

#include <gtest/gtest.h>

namespace lark {
namespace {

std::string Stamp(FakeClock& clock) {
  LocalDateTime now = clock.Now();
  return DateText(now) + " " + TimeText(now);
}

TEST(FakeClockTest, StartsAtTheGivenTimeAndAdvances) {
  FakeClock clock({2024, 5, 6, 10, 20, 30});
  EXPECT_EQ(Stamp(clock), "05-06-2024 10:20:30");
  EXPECT_EQ(clock.TicksSinceMidnight(), TicksForTime(10, 20, 30));
  clock.Advance(999);
  EXPECT_EQ(Stamp(clock), "05-06-2024 10:20:30");
  clock.Advance(1);
  EXPECT_EQ(Stamp(clock), "05-06-2024 10:20:31");
  clock.Advance(-2000);
  EXPECT_EQ(Stamp(clock), "05-06-2024 10:20:29");
}

TEST(FakeClockTest, CrossingMidnightRollsTheDate) {
  struct Case {
    LocalDateTime start;
    const char* after;
  } cases[] = {
      {{2024, 5, 6, 23, 59, 59}, "05-07-2024 00:00:01"},
      {{2024, 2, 28, 23, 59, 59}, "02-29-2024 00:00:01"},  // leap year
      {{2023, 2, 28, 23, 59, 59}, "03-01-2023 00:00:01"},
      {{1999, 12, 31, 23, 59, 59}, "01-01-2000 00:00:01"},
      {{2024, 4, 30, 23, 59, 59}, "05-01-2024 00:00:01"},
  };
  for (const Case& c : cases) {
    FakeClock clock(c.start);
    // Two seconds from 23:59:59 end at 00:00:01 of the next day, so the tick count restarts as
    // well.
    clock.Advance(2000);
    EXPECT_EQ(Stamp(clock), c.after);
    EXPECT_EQ(clock.TicksSinceMidnight(), TicksForTime(0, 0, 1));
  }
}

TEST(FakeClockTest, TicksWrapToZeroAtMidnight) {
  FakeClock clock({2024, 1, 1, 23, 59, 59});
  // A tick lasts about 55 ms, so one millisecond before midnight is still within the day's last
  // tick.
  clock.Advance(999);
  EXPECT_EQ(clock.TicksSinceMidnight(), kTicksPerDay - 1);
  clock.Advance(1);
  EXPECT_EQ(clock.TicksSinceMidnight(), 0);
  EXPECT_EQ(Stamp(clock), "01-02-2024 00:00:00");
}

TEST(FakeClockTest, IdleRunsTheClockBySteps) {
  FakeClock clock({2024, 1, 1, 12, 0, 0});
  for (int i = 0; i < 20; ++i) clock.Idle();  // 20 x 50 ms
  EXPECT_EQ(Stamp(clock), "01-01-2024 12:00:01");
  clock.set_idle_step(60 * 60 * 1000);
  // Thirteen steps of an hour lead from 12:00:01 to 01:00:01 the next day; the call count runs on,
  // 20 + 13 = 33.
  for (int i = 0; i < 13; ++i) clock.Idle();
  EXPECT_EQ(Stamp(clock), "01-02-2024 01:00:01");
  EXPECT_EQ(clock.idle_calls(), 33);
}

TEST(FakeClockTest, SetMovesToTheStartOfTheSecond) {
  FakeClock clock;
  EXPECT_EQ(Stamp(clock), "01-01-1980 00:00:00");
  // If Set kept these 700 ms, the tick count below would be about 12 too high.
  clock.Advance(700);
  clock.Set({2030, 8, 9, 7, 6, 5});
  EXPECT_EQ(Stamp(clock), "08-09-2030 07:06:05");
  EXPECT_EQ(clock.TicksSinceMidnight(), TicksForTime(7, 6, 5));
}

}  // namespace
}  // namespace lark
