#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include "platform/keyboard.h"

namespace lark {

// Extended keys beyond those in keyboard.h, as NUL + PC scan code.
inline const std::string kKeyUp("\0H", 2);
inline const std::string kKeyDown("\0P", 2);
inline const std::string kKeyRight("\0M", 2);
inline const std::string kKeyHome("\0G", 2);
inline const std::string kKeyEnd("\0O", 2);
inline const std::string kKeyPageUp("\0I", 2);
inline const std::string kKeyPageDown("\0Q", 2);
inline const std::string kKeyInsert("\0R", 2);
inline const std::string kKeyDelete("\0S", 2);
inline const std::string kKeyShiftTab("\0\x0F", 2);
// F1 .. F12 (F2 and F10 equal kKeyF2 and kKeyF10); anything else is empty.
std::string FunctionKey(int number);

// Turns the bytes a host terminal sends for its keys into the door's key
// codes: escape sequences for arrows, editing and function keys become NUL +
// scan code, DEL becomes BS, UTF-8 characters become their code page 437 byte
// ('?' when there is none).  A sequence may arrive split across reads; an Esc
// that nothing follows within the escape wait is the Esc key.
class KeyDecoder {
 public:
  using TimePoint = std::chrono::steady_clock::time_point;
  static constexpr std::chrono::milliseconds kDefaultEscapeWait{60};

  explicit KeyDecoder(bool utf8_input = true,
                      std::chrono::milliseconds escape_wait = kDefaultEscapeWait);

  // Adds bytes read from the terminal at time `now`.
  void Feed(std::string_view bytes, TimePoint now);
  // The next whole key, or empty when none is complete yet at time `now`.
  std::string Next(TimePoint now);
  // True while bytes wait (perhaps an unfinished sequence).
  bool HasPending() const { return !buffer_.empty(); }
  void Clear() { buffer_.clear(); }

 private:
  enum class Parse { kKey, kIgnored, kIncomplete };
  Parse ParseEscape(std::string* key, size_t* length) const;
  Parse ParseUtf8(std::string* key, size_t* length) const;

  bool utf8_input_;
  std::chrono::milliseconds escape_wait_;
  std::string buffer_;
  TimePoint last_feed_{};
};

}  // namespace lark
