#pragma once

#include "reader/reading_run.h"

namespace lark {

// Stamps the personal messages the reading run showed as received, as a
// download of them would: " Personal: " and the number of each one marked.
// Nothing when none was personal.
void MarkPersonalReceived(int conference, const ReadingRun& run);

}  // namespace lark
