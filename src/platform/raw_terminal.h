#pragma once

#include <termios.h>

namespace lark {

// Puts a terminal into raw mode (bytes as typed, no echo, no signals from
// keys, no output processing) and puts the old mode back on Restore or
// destruction.  A descriptor that is not a terminal is left alone.
class RawTerminal {
 public:
  RawTerminal() = default;
  ~RawTerminal() { Restore(); }
  RawTerminal(const RawTerminal&) = delete;
  RawTerminal& operator=(const RawTerminal&) = delete;

  // True when the descriptor is a terminal and is now raw.
  bool Enter(int fd);
  void Restore();
  bool active() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
  termios saved_{};
};

}  // namespace lark
