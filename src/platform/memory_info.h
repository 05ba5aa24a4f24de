#pragma once

#include <cstdint>

namespace lark {

// What the sysop's information screen shows of the door's memory, in bytes.
// There is no DOS memory arena on this host: text data and the system both
// draw on the memory the system still has available, and the stack is the
// main thread's.
struct MemoryInfo {
  int64_t free_text_space = 0;  // memory available for text data
  int64_t free_system_memory = 0;
  int64_t free_stack = 0;  // unused part of the current stack
};

MemoryInfo QueryMemoryInfo();

}  // namespace lark
