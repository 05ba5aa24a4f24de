#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace lark::doscmds {

// The caller's line as DSZ reaches it for "port n": the host setting
// LARKSPUR_COM<n> as the door reads it.  Standard input and output, and a
// socket (which the door handed its child as standard input and output),
// are used as they are; a device path is opened and set to the speed given
// (the exact one or else the next faster standard speed).
struct CallerLine {
  int input = 0;
  int output = 1;
  int device = -1;  // the opened device, or -1
  ~CallerLine();
};

using HostSettings = std::function<std::string(std::string_view)>;
int OpenCallerLine(int port, long speed, const HostSettings& getenv, CallerLine* line,
                   std::string* error);

// True when the line shows that the caller has gone: carrier dropped on a
// device, hang-up, error or end of file on a stream.
bool CarrierLost(const CallerLine& line);

}  // namespace lark::doscmds
