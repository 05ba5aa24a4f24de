// A child program on a terminal line runs on a socket pair that the door
// relays: it never sees the terminal (so it cannot flush it), what the line
// brings reaches it, everything it wrote reaches the line before the door
// goes on, and a hang-up ends its input.
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "platform/child_process.h"
#include "platform/pty_fixture.h"
#include "platform/telnet_codec.h"
#include "platform/temp_dir.h"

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
  // The caller hangs up while the child runs.
  std::thread hang_up([this] {
    usleep(200 * 1000);
    close(master_);
  });
  ChildProgram child;
  child.command = "cat >/dev/null; exit 3";
  child.stdin_fd = child.stdout_fd = slave_;
  child.relay_terminal = true;
  bool lost = false;
  child.line_lost = &lost;
  int status = -1;
  EXPECT_EQ(RunChildProcess(child, &status), 0);
  hang_up.join();
  master_ = -1;
  EXPECT_EQ(status, 3);
  EXPECT_TRUE(lost) << "the door is told the line is gone";
}

// A caller who stays on the line but reads nothing: once the child's output
// has waited the whole stall limit the line counts as lost and the child's
// writes fail, so the door is not held for ever.
TEST_F(TerminalRelayTest, ALineThatTakesNothingForTheStallLimitIsLost) {
  std::atomic<bool> done{false};
  std::thread guard([&] {
    // Should the relay still wait after a while, read, so the test ends.
    for (int i = 0; i < 100 && !done; ++i) usleep(100 * 1000);
    while (!done) Waiting();
  });
  ChildProgram child;
  child.command = "head -c 20000000 /dev/zero";
  child.stdin_fd = child.stdout_fd = slave_;
  child.relay_terminal = true;
  child.line_stall_ms = 300;
  bool lost = false;
  child.line_lost = &lost;
  int status = -1;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(RunChildProcess(child, &status), 0);
  const auto waited = std::chrono::steady_clock::now() - start;
  done = true;
  guard.join();
  EXPECT_NE(status, 0) << "the child's writes failed";
  EXPECT_TRUE(lost);
  EXPECT_LT(waited, std::chrono::seconds(5));
}

// On a telnet line the child's bytes are escaped on the way out and the
// caller's unescaped on the way in; the caller's negotiation is answered
// as commands, not as the child's data.
TEST(TelnetRelayTest, TheChildSeesOnlyDataAndItsOutputIsEscaped) {
  int line[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, line), 0);
  TempDir dir;
  const std::string from_caller = std::string("a\xff\xff") + "\xff\xfb\x22" + "b";
  ASSERT_EQ(write(line[1], from_caller.data(), from_caller.size()),
            static_cast<ssize_t>(from_caller.size()));
  TelnetCodec codec;
  ChildProgram child;
  child.command = "head -c 3 > got; printf 'x\\377y'";
  child.working_directory = dir.path();
  child.stdin_fd = child.stdout_fd = line[0];
  child.telnet = &codec;
  int status = -1;
  EXPECT_EQ(RunChildProcess(child, &status), 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(dir.Read("got"),
            "a\xff"
            "b");
  std::string to_caller;
  char buffer[256];
  pollfd p{line[1], POLLIN, 0};
  while (poll(&p, 1, 100) > 0) {
    const ssize_t n = read(line[1], buffer, sizeof buffer);
    if (n <= 0) break;
    to_caller.append(buffer, static_cast<size_t>(n));
  }
  EXPECT_EQ(to_caller,
            "\xff\xfe\x22"
            "x\xff\xffy");
  close(line[0]);
  close(line[1]);
}

}  // namespace
}  // namespace lark
