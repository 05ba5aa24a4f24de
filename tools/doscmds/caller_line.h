#pragma once

#include <string>

namespace lark::doscmds {

// The caller's line as DSZ reaches it for "port n": LARKSPUR_COM<n> unset,
// "stdio" or "socket:<fd>" mean the standard input and output that the door
// handed its child; a device path is opened (and set to the speed given).
struct CallerLine {
  int input = 0;
  int output = 1;
  int device = -1;  // the opened device, or -1
  ~CallerLine();
};

int OpenCallerLine(int port, long speed, CallerLine* line, std::string* error);

// True when the line shows that the caller has gone: carrier dropped on a
// device, hang-up, error or end of file on a stream.
bool CarrierLost(const CallerLine& line);

}  // namespace lark::doscmds
