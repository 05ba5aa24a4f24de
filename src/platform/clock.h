#pragma once

#include <cstdint>
#include <string>

#include "platform/input_wait.h"

namespace lark {

// Clock ticks per day, as the PC's tick counter ran (not 1573040).
inline constexpr int32_t kTicksPerDay = 1573039;

struct LocalDateTime {
  int year = 1980, month = 1, day = 1;
  int hour = 0, minute = 0, second = 0;
};

// The one source of time.  Tests replace it with a clock that runs hours in
// milliseconds; every polling loop of the door calls Idle() or
// IdleUntilInput() once per pass.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual LocalDateTime Now() = 0;
  // Ticks since midnight, 0 .. kTicksPerDay-1.
  virtual int32_t TicksSinceMidnight() = 0;
  // Gives the rest of this pass to other processes (a short sleep).
  virtual void Idle() = 0;
  // A pass of a wait for the caller or the sysop: returns when `wait` sees
  // input or its longest wait is over.  By default (a test's clock) it is
  // Idle(): the clock moves on without blocking.
  virtual void IdleUntilInput(InputWait& wait) {
    static_cast<void>(wait);
    Idle();
  }
};

// "hh:mm:ss"
std::string TimeText(const LocalDateTime& t);
// "mm-dd-yyyy"
std::string DateText(const LocalDateTime& t);
// "mm-dd-yy", as the BBS's files store dates.
std::string ShortDateText(const LocalDateTime& t);
// "yymmdd", as the door's own records and packet listings store dates.
std::string YymmddText(const LocalDateTime& t);
// Ticks since midnight for a time of day.
int32_t TicksForTime(int hour, int minute, int second);

}  // namespace lark
