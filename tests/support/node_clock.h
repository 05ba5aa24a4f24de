#pragma once

#include <unistd.h>

#include <cstdint>
#include <functional>

#include "support/fake_clock.h"

namespace lark::testing {

// The clock of one node among several: each idle pass takes real time too,
// so a node waiting for a lock gives the processor to the others instead of
// spinning flat out, and it can run a test's action on every pass.
class NodeClock : public FakeClock {
 public:
  explicit NodeClock(int64_t step_ms = 250, useconds_t sleep_us = 1000)
      : FakeClock(LocalDateTime{2026, 12, 23, 14, 0, 0}), sleep_us_(sleep_us) {
    set_idle_step(step_ms);
  }
  void Idle() override {
    FakeClock::Idle();
    if (on_idle) on_idle(idle_calls());
    usleep(sleep_us_);
  }
  std::function<void(int64_t)> on_idle;

 private:
  useconds_t sleep_us_;
};

}  // namespace lark::testing
