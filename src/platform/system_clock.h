#pragma once

#include "platform/clock.h"

namespace lark {

// The host's local time.
class SystemClock : public Clock {
 public:
  LocalDateTime Now() override;
  int32_t TicksSinceMidnight() override;
  // Sleeps about 10 ms.
  void Idle() override;
  // Blocks in poll() on the wait's descriptors (without any, as Idle()).
  void IdleUntilInput(InputWait& wait) override;
};

}  // namespace lark
