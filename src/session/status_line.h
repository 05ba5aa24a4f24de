#pragma once

#include <cstdint>
#include <string>

namespace lark {

// Attributes of the status line: bright white on blue for a caller in ANSI
// or RIP mode, black on grey otherwise.
inline constexpr uint8_t kStatusAttrColour = 0x1F;
inline constexpr uint8_t kStatusAttrPlain = 0x70;

// The status line's text: the caller, the city, the security (and network
// node), the minutes left, and "OPStatus: " + OpStatus flush right when it
// fits in 79 columns.
std::string StatusLineText();

// Rewrites row 25 of the sysop's screen (never sent to the caller), after
// recomputing the minutes left.  The cursor does not move.
void DrawStatusLine();
// Blanks row 25 of the sysop's screen (grey on black).
void ClearStatusLine();

}  // namespace lark
