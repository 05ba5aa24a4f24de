#include "platform/terminal_keyboard.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

namespace lark {

TerminalKeyboard::TerminalKeyboard(int fd, bool utf8_input, bool owns_fd, Milliseconds now)
    : fd_(fd), owns_fd_(owns_fd), now_(std::move(now)), decoder_(utf8_input) {
  if (!now_) {
    now_ = [] {
      return std::chrono::duration_cast<std::chrono::milliseconds>(
                 std::chrono::steady_clock::now().time_since_epoch())
          .count();
    };
  }
  raw_.Enter(fd_);
}

TerminalKeyboard::~TerminalKeyboard() {
  raw_.Restore();
  if (owns_fd_ && fd_ >= 0) close(fd_);
}

std::string TerminalKeyboard::ReadKey() {
  const int64_t now = now_();
  if (now >= next_look_ms_) {
    next_look_ms_ = now + kLookMs;
    if (ReadAvailable()) next_look_ms_ = 0;
  }
  // The clock matters only to a sequence waiting for its next byte.
  if (!decoder_.HasPending()) return std::string();
  return decoder_.Next(std::chrono::steady_clock::now());
}

void TerminalKeyboard::WatchInput(InputWait& wait) {
  if (fd_ < 0 || at_end_) return;
  next_look_ms_ = 0;
  if (decoder_.HasPending()) wait.Shorten(kPendingWaitMs);
  wait.Watch(fd_);
}

void TerminalKeyboard::Flush() {
  ReadAvailable();
  decoder_.Clear();
}

void TerminalKeyboard::Release() { raw_.Restore(); }

void TerminalKeyboard::Reclaim() { raw_.Enter(fd_); }

// Reads what the terminal has without waiting; true when bytes came.  The
// descriptor itself stays blocking: it is often shared with the screen's
// output, which must not become non-blocking.
bool TerminalKeyboard::ReadAvailable() {
  bool arrived = false;
  if (fd_ < 0 || at_end_) return arrived;
  for (int round = 0; round < 16; ++round) {
    pollfd p{fd_, POLLIN, 0};
    const int ready = poll(&p, 1, 0);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0 || (p.revents & (POLLIN | POLLHUP | POLLERR)) == 0) return arrived;
    char buffer[256];
    const ssize_t n = read(fd_, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      at_end_ = true;  // the terminal went away; no more keys
      return arrived;
    }
    arrived = true;
    decoder_.Feed(std::string_view(buffer, static_cast<size_t>(n)),
                  std::chrono::steady_clock::now());
  }
  return arrived;
}

}  // namespace lark
