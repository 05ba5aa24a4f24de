#pragma once

#include <deque>
#include <string>
#include <string_view>

#include "platform/keyboard.h"

namespace lark::testing {

// The sysop's keyboard with keys typed as the door asks for them: a flush
// (every prompt flushes) keeps them, and a pause gives the door passes with
// no key at all, so that the caller's line is read or a wait runs out.
class ScriptedKeyboard : public LocalKeyboard {
 public:
  void Press(std::string key) { keys_.push_back(std::move(key)); }
  void Type(std::string_view text) {
    for (char c : text) keys_.emplace_back(1, c);
  }
  void Pause(int passes) {
    for (int i = 0; i < passes; ++i) keys_.emplace_back();
  }
  std::string ReadKey() override {
    if (keys_.empty()) return {};
    std::string key = std::move(keys_.front());
    keys_.pop_front();
    return key;
  }
  void Flush() override {}
  size_t pending() const { return keys_.size(); }

 private:
  std::deque<std::string> keys_;
};

}  // namespace lark::testing
