#pragma once

#include <sys/types.h>

#include <cstdint>

namespace lark {

class TelnetCodec;

// A child program that talks on a pseudo-terminal line is given one end of
// a socket pair instead of the terminal, and the door copies the bytes
// between the other end and the line itself.
// Transfer programs drain and then flush their terminal when they end; on a
// pseudo-terminal that flush throws away what they sent last (Zmodem's
// closing "OO") before the other side has read it, and the other side then
// waits out its timeouts, reading the door's next lines as protocol bytes.
// On a socket pair the flush does nothing.
// A telnet line is relayed the same way, through its codec: the child's
// bytes are escaped on their way out and the caller's unescaped on their way
// in, so that a transfer program sees only the protocol's bytes.
//
// Copies between `line_in`/`line_out` and `child_end` until the child `pid`
// has ended, then delivers everything the child wrote to the line before it
// returns.  When the line hangs up or fails, the child's end is shut down
// (the child reads the end of its input, as on a socket line whose caller has
// gone) and nothing more is copied; so it is when, above 0, `stall_ms` passes
// without the line taking any of the child's output (a caller who stopped
// reading).  Returns 0 with *wait_status as waitpid reports it, or the errno
// of a failed waitpid.
struct LineRelay {
  int line_in = -1;
  int line_out = -1;
  TelnetCodec* telnet = nullptr;  // nullptr: bytes are copied as they are
  int64_t stall_ms = 0;
  bool* lost = nullptr;  // when given, set once the line was lost
};
[[nodiscard]] int RelayTerminalUntilExit(pid_t pid, const LineRelay& line, int child_end,
                                         int* wait_status);

}  // namespace lark
