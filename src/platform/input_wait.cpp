#include "platform/input_wait.h"

namespace lark {

void InputWait::Watch(int fd) {
  if (fd < 0 || count_ == kMostSources) return;
  for (size_t i = 0; i < count_; ++i) {
    if (fds_[i].fd == fd) return;
  }
  fds_[count_++] = pollfd{fd, POLLIN, 0};
}

bool InputWait::Block() {
  // A signal (a hang-up) ends the wait early: the waiting loop looks at it.
  return poll(fds_.data(), count_, longest_ms_) > 0;
}

}  // namespace lark
