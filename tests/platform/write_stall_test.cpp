// A caller whose side stays connected but stops reading: output that cannot
// go out for the whole stall limit is a lost carrier, on every stream line.
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/line_transports.h"
#include "platform/telnet_transport.h"

namespace lark {
namespace {

constexpr int64_t kStallMs = 300;

// The far end of a line: it never reads.  Should the line still be waiting
// after a few seconds (no stall limit), it closes, so that a failing test
// ends instead of hanging.
class SilentPeer {
 public:
  explicit SilentPeer(int fd) : fd_(fd), guard_([this] { Guard(); }) {}
  ~SilentPeer() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      done_ = true;
    }
    wake_.notify_all();
    guard_.join();
    if (fd_ >= 0) close(fd_);
  }

 private:
  void Guard() {
    std::unique_lock<std::mutex> lock(mutex_);
    if (!wake_.wait_for(lock, std::chrono::seconds(5), [this] { return done_; })) {
      close(fd_);
      fd_ = -1;
    }
  }
  int fd_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool done_ = false;
  std::thread guard_;
};

struct Line {
  std::unique_ptr<LineTransport> transport;
  std::unique_ptr<SilentPeer> peer;
  std::function<void()> cleanup = [] {};
};

Line SocketLine(bool telnet) {
  int fds[2];
  EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
  Line line;
  line.transport = std::make_unique<SocketTransport>(fds[0]);
  if (telnet)
    line.transport = std::make_unique<TelnetTransport>(std::move(line.transport), nullptr);
  line.peer = std::make_unique<SilentPeer>(fds[1]);
  return line;
}

Line PipeLine(bool telnet) {
  int in[2], out[2];
  EXPECT_EQ(pipe(in), 0);
  EXPECT_EQ(pipe(out), 0);
  Line line;
  line.transport = std::make_unique<StdioTransport>(in[0], out[1]);
  if (telnet)
    line.transport = std::make_unique<TelnetTransport>(std::move(line.transport), nullptr);
  line.peer = std::make_unique<SilentPeer>(out[0]);
  line.cleanup = [=] {
    close(in[0]);
    close(in[1]);
    close(out[1]);
  };
  return line;
}

Line TerminalLine(bool) {
  int master, slave;
  EXPECT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  Line line;
  line.transport = std::make_unique<StdioTransport>(slave, slave);
  line.peer = std::make_unique<SilentPeer>(master);
  line.cleanup = [=] { close(slave); };
  return line;
}

TEST(WriteStall, OutputNobodyTakesForTheLimitIsALostCarrier) {
  struct Case {
    const char* name;
    Line (*make)(bool);
    bool telnet;
  } cases[] = {
      {"socket", SocketLine, false},           {"stdio pipes", PipeLine, false},
      {"stdio terminal", TerminalLine, false}, {"telnet socket", SocketLine, true},
      {"telnet stdio", PipeLine, true},
  };
  for (const Case& c : cases) {
    Line line = c.make(c.telnet);
    line.transport->SetWriteStallLimit(kStallMs);
    ASSERT_TRUE(line.transport->CarrierPresent()) << c.name;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(line.transport->Write(std::string(8 << 20, 'x'))) << c.name;
    const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::steady_clock::now() - start)
                            .count();
    EXPECT_GE(waited, kStallMs) << c.name;
    EXPECT_LT(waited, 3000) << c.name;
    EXPECT_FALSE(line.transport->CarrierPresent()) << c.name;
    line.transport.reset();
    line.peer.reset();
    line.cleanup();
  }
}

TEST(WriteStall, ASlowReaderIsNoStall) {
  // The limit counts from the last byte taken, not from the write's start.
  int fds[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
  SocketTransport t(fds[0]);
  t.SetWriteStallLimit(kStallMs);
  std::thread reader([&] {
    char buffer[64 * 1024];
    size_t total = 0;
    while (total < (1u << 20)) {
      usleep(50 * 1000);
      const ssize_t n = read(fds[1], buffer, sizeof buffer);
      if (n <= 0) break;
      total += static_cast<size_t>(n);
    }
  });
  EXPECT_TRUE(t.Write(std::string(1 << 20, 'y')));
  EXPECT_TRUE(t.CarrierPresent());
  reader.join();
  close(fds[1]);
}

}  // namespace
}  // namespace lark
