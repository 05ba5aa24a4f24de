#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/clock.h"

namespace lark {

// A clock for tests: time moves only when told to, or by a fixed step on
// every Idle(), so polling loops run hours of clock time in milliseconds.
// The calendar is plain proleptic Gregorian (no time zone, no DST).
class FakeClock : public Clock {
 public:
  explicit FakeClock(const LocalDateTime& start = LocalDateTime{});

  LocalDateTime Now() override;
  int32_t TicksSinceMidnight() override;
  // Advances the time by the idle step.
  void Idle() override;
  // Counts the wait and keeps how many descriptors it watched; then Idle().
  void IdleUntilInput(InputWait& wait) override;

  // Moves the time on (or back, for a negative value); crossing midnight
  // changes the date.
  void Advance(int64_t milliseconds);
  // Sets the time to the start of the given second.
  void Set(const LocalDateTime& t);
  void set_idle_step(int64_t milliseconds) { idle_step_ms_ = milliseconds; }
  int64_t idle_calls() const { return idle_calls_; }
  int64_t input_waits() const { return input_waits_; }
  size_t last_wait_watched() const { return last_wait_watched_; }

 private:
  int64_t day_ = 0;        // days since 1970-01-01
  int64_t ms_of_day_ = 0;  // 0 .. 86399999
  int64_t idle_step_ms_ = 50;
  int64_t idle_calls_ = 0;
  int64_t input_waits_ = 0;
  size_t last_wait_watched_ = 0;
};

}  // namespace lark
