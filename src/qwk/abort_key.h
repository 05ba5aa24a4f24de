#pragma once

namespace lark {

// True when the caller or the sysop has pressed Ctrl-C, Ctrl-X or Esc.
// Takes at most one waiting key without waiting, from the local keyboard or
// else from the caller's line (whatever else waits on the line is
// discarded); any other key is dropped.
bool CheckAbortKey();

}  // namespace lark
