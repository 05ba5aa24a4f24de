/*
 * Reads the host's wall clock afresh on each call and breaks it into local time, so both the date
 * and the tick count can jump when the clock is set or daylight saving changes.
 */
#include "platform/system_clock.h"

#include <time.h>

namespace lark {

namespace {

bool LocalNow(struct tm* local, long* nanoseconds) {
  struct timespec now {};
  clock_gettime(CLOCK_REALTIME, &now);
  *nanoseconds = now.tv_nsec;
  return localtime_r(&now.tv_sec, local) != nullptr;
}

}  // namespace

LocalDateTime SystemClock::Now() {
  struct tm local {};
  long nanoseconds = 0;
  if (!LocalNow(&local, &nanoseconds)) return LocalDateTime{};
  // tm_year counts from 1900 and tm_mon from 0: 124 and 0 become 2024 and 1.
  return LocalDateTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                       local.tm_hour,        local.tm_min,     local.tm_sec};
}

int32_t SystemClock::TicksSinceMidnight() {
  struct tm local {};
  long nanoseconds = 0;
  if (!LocalNow(&local, &nanoseconds)) return 0;
  int64_t ms = (int64_t{local.tm_hour} * 3600 + local.tm_min * 60 + local.tm_sec) * 1000 +
               nanoseconds / 1000000;
  // Multiplying before dividing keeps the fraction: noon is 43200000 ms, exactly half of
  // kTicksPerDay.
  int64_t ticks = ms * kTicksPerDay / 86400000;
  // A leap second would otherwise reach a full day.
  return static_cast<int32_t>(ticks < kTicksPerDay ? ticks : kTicksPerDay - 1);
}

void SystemClock::Idle() {
  struct timespec pause {
    0, 10 * 1000 * 1000
  };
  // A signal can end the sleep early; the remainder is not slept.
  nanosleep(&pause, nullptr);
}

void SystemClock::IdleUntilInput(InputWait& wait) {
  if (wait.watched() == 0) {
    Idle();
    return;
  }
  wait.Block();
}

}  // namespace lark
