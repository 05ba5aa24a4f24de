#pragma once

#include <cstdint>

#include "qwk/extraction_run.h"

// The extraction run's scan of a message-directory (*.MSG) conference: the
// messages after the caller's pointer key, chosen by the same rules and
// limits as in the BBS's message files, written into the same packet.
namespace lark {

// Scans the current conference (already selected, its row started) into the
// packet at *write_offset (the QWK form) or into the text mail file.
void ScanMsgDirConference(const ExtractionCaller& caller, const ExtractionLimits& limits,
                          int conference, int64_t* write_offset);

}  // namespace lark
