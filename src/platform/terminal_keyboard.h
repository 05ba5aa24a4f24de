#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/key_decoder.h"
#include "platform/keyboard.h"
#include "platform/raw_terminal.h"

namespace lark {

// The sysop's keyboard on a host terminal: the descriptor is read without
// waiting and its bytes are decoded into key codes.  A terminal is put into
// raw mode while the keyboard exists.  While no key comes, ReadKey looks at
// the terminal at most every kLookMs, however often the door asks; keys
// arriving make the next look immediate.
class TerminalKeyboard : public LocalKeyboard {
 public:
  // Milliseconds of a steady clock.
  using Milliseconds = std::function<int64_t()>;
  static constexpr int64_t kLookMs = 5;
  static constexpr int kPendingWaitMs = 5;

  // `owns_fd`: the descriptor is closed with the keyboard.  `utf8_input`:
  // the terminal sends UTF-8 (else code page 437 bytes).  `now` replaces
  // the steady clock.
  TerminalKeyboard(int fd, bool utf8_input, bool owns_fd = false, Milliseconds now = nullptr);
  ~TerminalKeyboard() override;
  TerminalKeyboard(const TerminalKeyboard&) = delete;
  TerminalKeyboard& operator=(const TerminalKeyboard&) = delete;

  std::string ReadKey() override;
  void Flush() override;
  // The terminal's descriptor; a sequence still waiting for its next byte
  // keeps the wait short, so that it ends as a key of its own in time.
  void WatchInput(InputWait& wait) override;

  // Gives the terminal back in its old mode (before a shell runs on it) and
  // takes it again.
  void Release();
  void Reclaim();

 private:
  bool ReadAvailable();

  int fd_;
  bool owns_fd_;
  Milliseconds now_;
  int64_t next_look_ms_ = 0;
  bool at_end_ = false;
  RawTerminal raw_;
  KeyDecoder decoder_;
};

}  // namespace lark
