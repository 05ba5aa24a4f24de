#pragma once

#include <string>
#include <vector>

namespace lark::doscmds {

// The whole of the DSZ command: parses its command line, runs the lrzsz
// program on the caller's line and appends one DSZ-style result line per
// file to the file named by $DSZLOG (a DOS path; no log when unset).
// Returns 0 when the transfer succeeded.
int RunDsz(const std::vector<std::string>& args);

}  // namespace lark::doscmds
