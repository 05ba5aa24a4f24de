#pragma once

#include <string_view>

#include "reader/shown_message.h"

namespace lark {

// The lines of an RBBS-PC message text (lines end with 0xE3): routing lines
// ("SEEN-BY:") and lines starting with 0x01 are left out, an empty line
// shows as one blank, and at most 99 lines are kept.
MessageLines RbbsMessageLines(std::string_view text);

}  // namespace lark
