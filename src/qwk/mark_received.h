#pragma once

#include <string>

#include "platform/clock.h"

namespace lark {

// The received stamp of a message header: month, day, two-digit year, then
// hour, minute, second, one binary byte each.
std::string ReceivedDateBytes(const LocalDateTime& now);
std::string ReceivedTimeBytes(const LocalDateTime& now);

// After a successful download: every personal message of the packet gets
// today's received stamp in its RBBS-PC header (under the "MESSAGE" lock, one
// conference at a time), or one more read counted in its *.MSG file.  A
// message whose file or header cannot be reached is reported and the rest
// are marked.
void MarkReceived();

}  // namespace lark
