/*
 * Polls for a cancel key: the local keyboard is asked first, and the serial line only when that
 * gave nothing, the session is not local and a line exists. No key at all counts as no abort.
 */
#include "qwk/abort_key.h"

#include <string>

#include "session/door_context.h"

namespace lark {

namespace {

bool IsAbortKey(const std::string& key) {
  return key.size() == 1 && (key[0] == 3 || key[0] == 24 || key[0] == kEsc);
}

}  // namespace

bool CheckAbortKey() {
  std::string key;
  if (LocalKeyboard* keyboard = Door().platform.keyboard) key = keyboard->ReadKey();
  if (key.empty() && !Session().LocalMode && Door().line) {
    SerialLine& line = *Door().line;
    if (line.CharWaiting()) {
      key = std::string(1, line.ReadChar());
      if (line.CharWaiting()) line.PurgeInput();
    }
  }
  return IsAbortKey(key);
}

}  // namespace lark
