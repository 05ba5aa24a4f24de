#pragma once

#include <string>

#include "platform/key_decoder.h"
#include "platform/keyboard.h"
#include "platform/raw_terminal.h"

namespace lark {

// The sysop's keyboard on a host terminal: the descriptor is read without
// waiting and its bytes are decoded into key codes.  A terminal is put into
// raw mode while the keyboard exists.
class TerminalKeyboard : public LocalKeyboard {
 public:
  // `owns_fd`: the descriptor is closed with the keyboard.  `utf8_input`:
  // the terminal sends UTF-8 (else code page 437 bytes).
  TerminalKeyboard(int fd, bool utf8_input, bool owns_fd = false);
  ~TerminalKeyboard() override;
  TerminalKeyboard(const TerminalKeyboard&) = delete;
  TerminalKeyboard& operator=(const TerminalKeyboard&) = delete;

  std::string ReadKey() override;
  void Flush() override;

  // Gives the terminal back in its old mode (before a shell runs on it) and
  // takes it again.
  void Release();
  void Reclaim();

 private:
  void ReadAvailable();

  int fd_;
  bool owns_fd_;
  bool at_end_ = false;
  RawTerminal raw_;
  KeyDecoder decoder_;
};

}  // namespace lark
