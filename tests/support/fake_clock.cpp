/*
 * Keeps time as a day number and the milliseconds within that day, and converts to and from
 * calendar dates on demand. Changes of time go through Advance, which carries over midnight in
 * either direction; Set and Idle build on it, and neither kind of idling blocks.
 */
#include "support/fake_clock.h"

namespace lark {

namespace {

constexpr int64_t kMsPerDay = 86400000;

// Division in C++ rounds toward zero; this rounds down, so -1 ms falls in day -1 and not in day 0.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// Days since 1970-01-01 for a civil date, and back (Gregorian calendar).
int64_t DaysFromCivil(int64_t y, int m, int d) {
  // January and February count as the end of the year before, which puts the leap day last.
  // 1970-01-01 becomes year 1969: era 4, day 135080 of it, and 4 * 146097 + 135080 - 719468 = 0.
  y -= m <= 2;
  int64_t era = FloorDiv(y, 400);
  int64_t yoe = y - era * 400;
  int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

void CivilFromDays(int64_t z, LocalDateTime* t) {
  z += 719468;
  int64_t era = FloorDiv(z, 146097);
  int64_t doe = z - era * 146097;
  int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  int64_t mp = (5 * doy + 2) / 153;
  int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  // `mp` counts from March as 0, so 10 and 11 are January and February, for which the year is put
  // back up by one.
  int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  t->year = static_cast<int>(yoe + era * 400 + (m <= 2));
  t->month = m;
  t->day = d;
}

}  // namespace

FakeClock::FakeClock(const LocalDateTime& start) { Set(start); }

LocalDateTime FakeClock::Now() {
  LocalDateTime t;
  CivilFromDays(day_, &t);
  int64_t seconds = ms_of_day_ / 1000;
  t.hour = static_cast<int>(seconds / 3600);
  t.minute = static_cast<int>(seconds / 60 % 60);
  t.second = static_cast<int>(seconds % 60);
  return t;
}

int32_t FakeClock::TicksSinceMidnight() {
  // Multiplied first, in 64 bits; dividing first would give 0 all day.
  return static_cast<int32_t>(ms_of_day_ * kTicksPerDay / kMsPerDay);
}

void FakeClock::Idle() {
  ++idle_calls_;
  Advance(idle_step_ms_);
}

void FakeClock::IdleUntilInput(InputWait& wait) {
  ++input_waits_;
  last_wait_watched_ = wait.watched();
  Idle();
}

void FakeClock::Advance(int64_t milliseconds) {
  int64_t total = ms_of_day_ + milliseconds;
  day_ += FloorDiv(total, kMsPerDay);
  // Stays within 0 to 86399999: going back 2000 ms from 1000 gives -1000, which is the day before
  // at 86399000.
  ms_of_day_ = total - FloorDiv(total, kMsPerDay) * kMsPerDay;
}

void FakeClock::Set(const LocalDateTime& t) {
  day_ = DaysFromCivil(t.year, t.month, t.day);
  // Cleared first because Advance adds to it.
  ms_of_day_ = 0;
  Advance((int64_t{t.hour} * 3600 + t.minute * 60 + t.second) * 1000);
}

}  // namespace lark
