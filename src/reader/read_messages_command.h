#pragma once

namespace lark {

// The main menu's "R": a conference, where to start (personal only, since
// the last call, a number), the reader, and then the pointer update for a
// caller who asked for it.  Repeats until the caller leaves the command.
void ReadMessagesCommand();

}  // namespace lark
