#pragma once

#include <cstdint>

#include "platform/env.h"

namespace lark {

// The value stored as LastRepStamp for a reply file: its DOS date and time as
// seconds + 60 * minute + 3600 * hour + 86400 * (day - 1) + 2678400 *
// (month - 1) + 32140800 * (year - 1980).  Months count 31 days and years
// 372, so it is no true count of seconds; it differs whenever the date or
// the time differs.  Seconds are even (DOS keeps 2-second steps).  Dates
// from 2047 on wrap around in the 32-bit value.
int32_t RepFileStamp(DosStamp stamp);

}  // namespace lark
