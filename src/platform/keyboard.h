#pragma once

#include <string>

#include "platform/input_wait.h"

namespace lark {

// Key codes of the local keyboard: one byte for an ordinary key, NUL + scan
// code for an extended key.
inline const std::string kKeyF2("\0<", 2);
inline const std::string kKeyF10("\0D", 2);
inline const std::string kKeyLeft("\0K", 2);

// The sysop's keyboard.
class LocalKeyboard {
 public:
  virtual ~LocalKeyboard() = default;
  // The next key, or empty when none is waiting.  Never waits.
  virtual std::string ReadKey() = 0;
  // Discards every waiting key.
  virtual void Flush() = 0;
  // Adds what a wait for a key should end on to `wait`.  Nothing by default:
  // a key then waits for the wait's end.
  virtual void WatchInput(InputWait& wait) { static_cast<void>(wait); }
};

}  // namespace lark

namespace lark {

// The keyboard of a call whose sysop's screen is shown nowhere.
class NoKeyboard : public LocalKeyboard {
 public:
  std::string ReadKey() override { return {}; }
  void Flush() override {}
};

}  // namespace lark
