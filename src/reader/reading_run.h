#pragma once

#include <cstdint>
#include <vector>

// What one use of the reader has shown, for the pointer update and the
// received stamps afterwards.
namespace lark {

struct ShownEntry {
  // The header's offset in the message file (RBBS-PC) or the message file
  // number (message-directory).
  int64_t where = 0;
  bool personal = false;
};

// The lowest and highest message number the start question offers.
struct ReadingRange {
  int32_t lowest = 0;
  int32_t highest = 0;
};

struct ReadingRun {
  std::vector<ShownEntry> shown;
  int personal_shown = 0;
};

}  // namespace lark
