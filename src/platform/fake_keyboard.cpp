/*
 * Scripted keys pass through a queue from front to back; a read past the end returns an empty
 * string at once.
 */
#include "platform/fake_keyboard.h"

namespace lark {

void FakeKeyboard::Type(std::string_view text) {
  for (char c : text) keys_.emplace_back(1, c);
}

std::string FakeKeyboard::ReadKey() {
  if (keys_.empty()) return std::string();
  std::string key = std::move(keys_.front());
  keys_.pop_front();
  return key;
}

void FakeKeyboard::Flush() {
  keys_.clear();
  ++flushes_;
}

}  // namespace lark
