#pragma once

// The raw cost of a remote call's line: the bytes the door sent the caller,
// sent again into a fresh socket pair the way the door must send them.  The
// door's output is unbuffered (every shown text reaches the line at once),
// so each spinner turn of a search is a write of its own; no door can send
// those bytes in fewer system calls.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace lark::bench {

// A line's bytes cut into the writes the door cannot join.
struct LineWrites {
  std::vector<std::string_view> writes;  // views into the cut stream
  size_t spinner_turns = 0;
};

// Each spinner turn (a backspace and one of the spinner's faces, written
// together by the door's output layer) is a write of its own; the bytes
// between turns go out in large writes.  A text that begins with a backspace
// and a face counts as a turn too (the door shows "\b- Done" once, after
// the control file): one write more than the door made, in a whole call.
LineWrites SplitLineWrites(std::string_view stream);

// Sends `writes` in order into a new socket pair whose other end is read the
// way the benchmark reads a door's line (poll, read, the shown text kept and
// searched for its marks); the seconds from the first send until the reader
// has had the last byte, or a negative number when the pair cannot be made.
// What the reader received goes to `*received`.
double SendLikeTheDoor(const std::vector<std::string_view>& writes, std::string* received);

// Runs known streams through SplitLineWrites and SendLikeTheDoor; prints
// each case, and false when one of them is cut or delivered wrongly.
bool CheckLineWrites();

}  // namespace lark::bench
