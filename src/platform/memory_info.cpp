#include "platform/memory_info.h"

#include <pthread.h>
#include <unistd.h>

#include <cstdint>

namespace lark {

namespace {

int64_t AvailableMemory() {
  long pages = sysconf(_SC_AVPHYS_PAGES);
  long page_size = sysconf(_SC_PAGESIZE);
  if (pages <= 0 || page_size <= 0) return 0;
  return static_cast<int64_t>(pages) * page_size;
}

// The stack grows down from the top of the region pthread reports; what lies
// below the current frame is free.
int64_t FreeStack() {
  pthread_attr_t attr;
  if (pthread_getattr_np(pthread_self(), &attr) != 0) return 0;
  void* low = nullptr;
  size_t size = 0;
  int rc = pthread_attr_getstack(&attr, &low, &size);
  pthread_attr_destroy(&attr);
  if (rc != 0 || low == nullptr) return 0;
  auto here = reinterpret_cast<intptr_t>(__builtin_frame_address(0));
  auto free_bytes = here - reinterpret_cast<intptr_t>(low);
  return free_bytes > 0 ? static_cast<int64_t>(free_bytes) : 0;
}

}  // namespace

MemoryInfo QueryMemoryInfo() {
  MemoryInfo info;
  info.free_system_memory = AvailableMemory();
  info.free_text_space = info.free_system_memory;
  info.free_stack = FreeStack();
  return info;
}

}  // namespace lark
