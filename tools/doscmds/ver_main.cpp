#include <cstdio>

#include "dos_command_line.h"

// VER stands for "no command" in the door's command lines: it only shows a
// version line, on the sysop's side (stderr), never on the caller's line.
int main(int argc, char** argv) {
  if (argc > 1) {
    std::fprintf(stderr, "VER: unknown option %s\n", argv[1]);
    return lark::doscmds::kUsageError;
  }
  std::fprintf(stderr, "\r\nDOS Version 5.00 (compatibility layer)\r\n\r\n");
  return 0;
}
