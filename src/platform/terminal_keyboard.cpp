#include "platform/terminal_keyboard.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace lark {

TerminalKeyboard::TerminalKeyboard(int fd, bool utf8_input, bool owns_fd)
    : fd_(fd), owns_fd_(owns_fd), decoder_(utf8_input) {
  raw_.Enter(fd_);
}

TerminalKeyboard::~TerminalKeyboard() {
  raw_.Restore();
  if (owns_fd_ && fd_ >= 0) close(fd_);
}

std::string TerminalKeyboard::ReadKey() {
  ReadAvailable();
  return decoder_.Next(std::chrono::steady_clock::now());
}

void TerminalKeyboard::Flush() {
  ReadAvailable();
  decoder_.Clear();
}

void TerminalKeyboard::Release() { raw_.Restore(); }

void TerminalKeyboard::Reclaim() { raw_.Enter(fd_); }

// Reads what the terminal has without waiting.  The descriptor itself stays
// blocking: it is often shared with the screen's output, which must not
// become non-blocking.
void TerminalKeyboard::ReadAvailable() {
  if (fd_ < 0 || at_end_) return;
  for (int round = 0; round < 16; ++round) {
    pollfd p{fd_, POLLIN, 0};
    const int ready = poll(&p, 1, 0);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0 || (p.revents & (POLLIN | POLLHUP | POLLERR)) == 0) return;
    char buffer[256];
    const ssize_t n = read(fd_, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      at_end_ = true;  // the terminal went away; no more keys
      return;
    }
    decoder_.Feed(std::string_view(buffer, static_cast<size_t>(n)),
                  std::chrono::steady_clock::now());
  }
}

}  // namespace lark
