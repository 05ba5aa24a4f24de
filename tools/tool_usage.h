#pragma once

// The companion programs' common answers: --help and -h print the usage on
// standard output, --version the version, both exiting 0 without touching a
// file; a command line the program cannot use prints the usage on standard
// error and exits 2.
#include <cstdio>
#include <string_view>

#include "session/door_session.h"

namespace lark::tools {

inline constexpr int kExitUsage = 2;

// The status to exit with when the first argument asks for help or the
// version; -1 when it does not.
inline int AnswerHelpOrVersion(int argc, char** argv, const char* program, const char* usage) {
  const std::string_view first = argc > 1 ? argv[1] : "";
  if (first == "--help" || first == "-h") {
    std::fputs(usage, stdout);
    return 0;
  }
  if (first == "--version") {
    std::printf("%s (LARKSPUR %s)\n", program, kDoorVersion);
    return 0;
  }
  return -1;
}

inline int UsageError(const char* usage) {
  std::fputs(usage, stderr);
  return kExitUsage;
}

}  // namespace lark::tools
