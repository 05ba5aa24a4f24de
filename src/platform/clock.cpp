/*
 * Formats the fields of a LocalDateTime as fixed-layout text and converts a time of day to PC
 * clock ticks, without shared state.
 */
#include "platform/clock.h"

#include <cstdio>

namespace lark {

std::string TimeText(const LocalDateTime& t) {
  char text[16];
  // The remainders bound the width of each field, so even out-of-range values fit the buffer.
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", t.hour % 100, t.minute % 100, t.second % 100);
  return text;
}

std::string DateText(const LocalDateTime& t) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d-%02d-%04d", t.month % 100, t.day % 100, t.year % 10000);
  return text;
}

std::string ShortDateText(const LocalDateTime& t) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d-%02d-%02d", t.month % 100, t.day % 100, t.year % 100);
  return text;
}

std::string YymmddText(const LocalDateTime& t) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d%02d%02d", t.year % 100, t.month % 100, t.day % 100);
  return text;
}

int32_t TicksForTime(int hour, int minute, int second) {
  int64_t seconds = int64_t{hour} * 3600 + minute * 60 + second;
  // Multiplies before dividing, in 64 bits because 86399 * 1573039 exceeds 32; the fraction is
  // dropped, so 12:00:00 gives 786519.
  return static_cast<int32_t>(seconds * kTicksPerDay / 86400);
}

}  // namespace lark
