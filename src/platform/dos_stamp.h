#pragma once

#include <ctime>

#include "platform/clock.h"
#include "platform/env.h"

namespace lark {

// DOS stamps hold local date and time from 1980-01-01 to 2107-12-31 in
// 2-second steps; times outside that range are held at its ends and odd
// seconds are rounded down.
DosStamp DosStampFromDateTime(const LocalDateTime& t);
LocalDateTime DateTimeFromDosStamp(DosStamp stamp);

// Host time <-> DOS stamp through the local time zone.
DosStamp DosStampFromTime(time_t t);
time_t TimeFromDosStamp(DosStamp stamp);

}  // namespace lark
