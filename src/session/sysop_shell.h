#pragma once

namespace lark {

// The sysop's shell (F2): an interactive shell on the sysop's terminal while
// the caller waits; the door's drive and directory are put back after it.
void SysopShell();

}  // namespace lark
