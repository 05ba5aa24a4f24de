#pragma once

#include <cstdint>

#include "reader/reading_run.h"

namespace lark {

// Shows the messages of an RBBS-PC conference (the current one) from
// message number `start` on, skipping killed ones, those the caller may not
// see and, with `personal_only`, those not addressed to him.  Every header
// read raises HighestRead; every message shown is recorded in `run`.
void ReadRbbsConference(int conference, int32_t start, bool personal_only, ReadingRun* run);

// The conference's lowest and highest message numbers (0 and -1 when it is
// not active or cannot be read).
ReadingRange RbbsReadingRange(int conference);

}  // namespace lark
