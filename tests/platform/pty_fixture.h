#pragma once

#include <gtest/gtest.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace lark {

// A fresh pseudo-terminal for one test: `slave_` is the terminal the door
// sees, `master_` the far end.  A test may close either early and set it to -1.
class PtyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(openpty(&master_, &slave_, nullptr, nullptr, nullptr), 0);
    // A fresh pty line is cooked, as a login terminal is.
    ASSERT_TRUE(Canonical());
  }
  void TearDown() override {
    if (master_ >= 0) close(master_);
    if (slave_ >= 0) close(slave_);
  }
  // The terminal is in line-at-a-time (cooked) mode.
  bool Canonical() {
    termios t;
    EXPECT_EQ(tcgetattr(slave_, &t), 0);
    return (t.c_lflag & ICANON) != 0;
  }
  int master_ = -1, slave_ = -1;
};

}  // namespace lark
