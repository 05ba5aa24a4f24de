// A child program on a terminal line runs on a socket pair that the door
// relays: it never sees the terminal (so it cannot flush it), what the line
// brings reaches it, everything it wrote reaches the line before the door
// goes on, and a hang-up ends its input.
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "platform/child_process.h"
#include "platform/pty_fixture.h"

namespace lark {
namespace {

class TerminalRelayTest : public PtyTest {
 protected:
  void SetUp() override {
    PtyTest::SetUp();
    termios t;
    ASSERT_EQ(tcgetattr(slave_, &t), 0);
    cfmakeraw(&t);  // as the door keeps its line
    ASSERT_EQ(tcsetattr(slave_, TCSANOW, &t), 0);
  }

  int Run(const std::string& command, bool relay = true) {
    ChildProgram child;
    child.command = command;
    child.stdin_fd = child.stdout_fd = slave_;
    child.relay_terminal = relay;
    int status = -1;
    EXPECT_EQ(RunChildProcess(child, &status), 0);
    return status;
  }

  // What the far end has waiting now.
  std::string Waiting() {
    std::string bytes;
    char buffer[4096];
    pollfd p{master_, POLLIN, 0};
    while (poll(&p, 1, 0) > 0 && (p.revents & POLLIN)) {
      const ssize_t n = read(master_, buffer, sizeof buffer);
      if (n <= 0) break;
      bytes.append(buffer, static_cast<size_t>(n));
    }
    return bytes;
  }
};

TEST_F(TerminalRelayTest, TheChildTalksThroughASocketAndAllItWroteIsOnTheLineWhenItEnds) {
  ASSERT_EQ(write(master_, "hello", 5), 5);
  const int flags = fcntl(slave_, F_GETFL);
  EXPECT_EQ(Run("[ -t 0 ] || [ -t 1 ] || printf 'no terminal|'; head -c 5; printf '|OO'"), 0);
  EXPECT_EQ(Waiting(), "no terminal|hello|OO");
  EXPECT_EQ(fcntl(slave_, F_GETFL), flags) << "the line's flags are given back";
}

TEST_F(TerminalRelayTest, WithoutTheRelayTheChildHasTheTerminalItself) {
  EXPECT_EQ(Run("[ -t 0 ] && [ -t 1 ] && printf terminal", false), 0);
  EXPECT_EQ(Waiting(), "terminal");
}

// More than the terminal holds at once: the relay waits for the far end to
// read, and nothing is lost or reordered.
TEST_F(TerminalRelayTest, ALargeOutputArrivesWholeWhileTheFarEndReads) {
  std::string received;
  std::thread reader([&] {
    char buffer[4096];
    for (;;) {
      pollfd p{master_, POLLIN, 0};
      if (poll(&p, 1, 2000) <= 0) return;
      const ssize_t n = read(master_, buffer, sizeof buffer);
      if (n <= 0) return;
      received.append(buffer, static_cast<size_t>(n));
      if (received.size() >= 300000) return;
    }
  });
  EXPECT_EQ(Run("i=0; while [ $i -lt 10000 ]; do printf '%029d\\n' $i; i=$((i+1)); done"), 0);
  reader.join();
  ASSERT_EQ(received.size(), 300000u);
  EXPECT_EQ(received.substr(0, 30), std::string(29, '0') + "\n");
  EXPECT_EQ(received.substr(299970), std::string(25, '0') + "9999\n");
}

TEST_F(TerminalRelayTest, AHangUpEndsTheChildsInput) {
  close(master_);
  master_ = -1;
  EXPECT_EQ(Run("cat >/dev/null; exit 3"), 3);
}

}  // namespace
}  // namespace lark
