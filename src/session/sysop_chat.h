#pragma once

namespace lark {

// The sysop's chat with the caller (F10): both keyboards type into one line,
// echoed on both screens, until the sysop presses F10 or Esc.
void SysopChat();

}  // namespace lark
