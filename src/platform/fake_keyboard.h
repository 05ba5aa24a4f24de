#pragma once

#include <deque>
#include <string>
#include <string_view>

#include "platform/keyboard.h"

namespace lark {

// A keyboard for tests: keys are queued and read back in order.
class FakeKeyboard : public LocalKeyboard {
 public:
  // Queues one key (an ordinary byte or NUL + scan code).
  void Press(std::string key) { keys_.push_back(std::move(key)); }
  // Queues every byte of the text as a key of its own.
  void Type(std::string_view text);

  std::string ReadKey() override;
  void Flush() override;

  size_t pending() const { return keys_.size(); }
  int flush_count() const { return flushes_; }

 private:
  std::deque<std::string> keys_;
  int flushes_ = 0;
};

}  // namespace lark
