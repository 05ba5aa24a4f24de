#include "platform/system_clock.h"

#include <unistd.h>

#include <chrono>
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

// A wait for input ends when input is there, however long it may last.
TEST(SystemClockTest, AWaitForInputEndsOnInput) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  ASSERT_EQ(write(fds[1], "k", 1), 1);
  SystemClock clock;
  InputWait wait(600000);
  wait.Watch(fds[0]);
  const auto start = std::chrono::steady_clock::now();
  clock.IdleUntilInput(wait);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));
  // Without input the wait lasts its longest.
  char c;
  ASSERT_EQ(read(fds[0], &c, 1), 1);
  InputWait quiet(0);
  quiet.Watch(fds[0]);
  EXPECT_FALSE(quiet.Block());
  close(fds[0]);
  close(fds[1]);
}

}  // namespace
}  // namespace lark
