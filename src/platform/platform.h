#pragma once

#include "platform/clock.h"
#include "platform/env.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "platform/serial_line.h"
#include "platform/system_info.h"

namespace lark {

// The platform objects the door runs on.  main() fills it with the host's
// implementations; tests fill it with doubles.  The door does not own them.
struct Platform {
  Env* env = nullptr;
  Clock* clock = nullptr;
  LocalScreen* screen = nullptr;
  LocalKeyboard* keyboard = nullptr;
  LineOpener open_line;
  SystemInfo system;
};

}  // namespace lark
