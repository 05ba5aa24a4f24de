#pragma once

#include <string>
#include <string_view>

// Stored message text on its way to the caller's terminal, online or in the
// text form of the packet.
namespace lark {

// The text as it may reach a terminal in `graphics_mode`:
// - for every caller the operating-system-command, device-control, privacy
//   and application strings (ESC ], ESC P, ESC ^, ESC _ up to their BEL or
//   ESC \, or to the end of the text when unterminated) are removed: they
//   can retitle a window, write the clipboard or make the terminal answer;
// - below ANSI every other escape sequence is removed as well; ANSI and RIP
//   callers keep control sequences (ESC [ ...: colours, cursor moves) and
//   the other escape sequences, so that ANSI art shows;
// - a sequence cut short (a lone ESC at the end, ESC [ 1 ; and no final
//   byte) is removed, so that it cannot take what is sent next as its end.
// Bytes 0x80-0x9F are letters of code page 437, never 8-bit controls: kept.
std::string TerminalSafeText(std::string_view text, int graphics_mode);

}  // namespace lark
