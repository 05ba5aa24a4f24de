#pragma once

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "platform/dos_error.h"

namespace lark::bench {

// Stops the benchmark program when a file operation of its own setup or raw
// comparison fails: timing a file that is not there measures nothing.
inline void CheckOk(int error, std::string_view what) {
  if (error == kOk) return;
  std::fprintf(stderr, "benchmark: %.*s failed with error %d\n", static_cast<int>(what.size()),
               what.data(), error);
  std::abort();
}

}  // namespace lark::bench
