#include "platform/system_clock.h"

#include <ctime>

#include <gtest/gtest.h>

namespace lark {
namespace {

int SecondsOfDay(const LocalDateTime& t) { return t.hour * 3600 + t.minute * 60 + t.second; }

TEST(SystemClockTest, ReportsTheHostsLocalTime) {
  SystemClock clock;
  time_t host = time(nullptr);
  struct tm local {};
  localtime_r(&host, &local);
  LocalDateTime now = clock.Now();
  int32_t ticks = clock.TicksSinceMidnight();

  EXPECT_EQ(now.year, local.tm_year + 1900);
  EXPECT_EQ(now.month, local.tm_mon + 1);
  EXPECT_EQ(now.day, local.tm_mday);
  int host_seconds = local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
  EXPECT_LE(std::abs(SecondsOfDay(now) - host_seconds), 2);
  EXPECT_GE(ticks, 0);
  EXPECT_LT(ticks, kTicksPerDay);
  // Ticks agree with the time of day to within a couple of seconds' worth
  // (unless midnight fell in between).
  if (SecondsOfDay(now) > 5) {
    EXPECT_LE(std::abs(ticks - TicksForTime(now.hour, now.minute, now.second)), 40);
  }
}

}  // namespace
}  // namespace lark
