/*
 * Switches a terminal to raw mode and back, with fd_ set only while saved_ holds settings to put
 * back.
 */
#include "platform/raw_terminal.h"

#include <unistd.h>

namespace lark {

bool RawTerminal::Enter(int fd) {
  // Must come first, since tcgetattr overwrites the settings saved_ still holds.
  Restore();
  if (fd < 0 || !isatty(fd) || tcgetattr(fd, &saved_) != 0) return false;
  termios raw = saved_;
  cfmakeraw(&raw);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  if (tcsetattr(fd, TCSANOW, &raw) != 0) return false;
  fd_ = fd;
  return true;
}

void RawTerminal::Restore() {
  if (fd_ < 0) return;
  tcsetattr(fd_, TCSANOW, &saved_);
  fd_ = -1;
}

}  // namespace lark
