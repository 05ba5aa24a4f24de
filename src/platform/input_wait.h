#pragma once

#include <poll.h>

#include <array>
#include <cstddef>

namespace lark {

// One wait for input from the caller's line or the sysop's keyboard: the
// descriptors whose input ends it, and the longest it may last.  The sources
// add themselves (LineTransport::WatchInput, LocalKeyboard::WatchInput); the
// clock carries it out (Clock::IdleUntilInput), so that a test's clock can
// move its own time on instead of blocking.
class InputWait {
 public:
  explicit InputWait(int longest_ms) : longest_ms_(longest_ms) {}

  // Input on `fd` (or its end, or an error) ends the wait.  Negative
  // descriptors are left out.
  void Watch(int fd);
  // The wait lasts at most `ms`; 0 when input is already waiting.
  void Shorten(int ms) {
    if (ms < longest_ms_) longest_ms_ = ms < 0 ? 0 : ms;
  }

  size_t watched() const { return count_; }
  int longest_ms() const { return longest_ms_; }
  // Blocks in poll() until a watched descriptor is ready, the time is up or
  // a signal comes; true when a descriptor is ready.
  bool Block();

 private:
  static constexpr size_t kMostSources = 4;
  std::array<pollfd, kMostSources> fds_{};
  size_t count_ = 0;
  int longest_ms_;
};

}  // namespace lark
