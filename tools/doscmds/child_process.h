#pragma once

#include <string>

#include "archiver_translation.h"

namespace lark::doscmds {

// Where a real tool's standard input and output go.
struct ChildStreams {
  int input = -1;  // -1: /dev/null
  int output = 1;
};

// Runs the tool and waits for it.  Returns its exit status, 128 + the signal
// number when a signal ended it, or 127 when it could not be started (the
// reason on stderr).
int RunTool(const ToolCommand& command, const ChildStreams& streams);

}  // namespace lark::doscmds
