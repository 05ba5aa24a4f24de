#include "platform/line_transports.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "platform/dos_error.h"
#include "platform/line_peer.h"
#include "platform/pty_fixture.h"

namespace lark {
namespace {

// The line is looked at every few milliseconds, not at every question: a
// loss of carrier shows at the next look.
bool LosesCarrier(LineTransport& t) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
  while (t.CarrierPresent() && std::chrono::steady_clock::now() < deadline) usleep(1000);
  // The loop also ends at the deadline, so the line is asked once more to tell a loss from a
  // timeout.
  return !t.CarrierPresent();
}

void WriteAll(int fd, std::string_view bytes) {
  // A fatal assertion in a helper leaves only the helper: the failure is recorded, but the calling
  // test goes on.
  ASSERT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
}

// The transport takes over fds_[0] and closes it, so TearDown closes the caller's end alone. A
// test that closes that end itself sets it to -1, which prevents a second close.
class SocketTransportTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds_), 0); }
  void TearDown() override {
    if (fds_[1] >= 0) close(fds_[1]);
  }
  int fds_[2] = {-1, -1};
};

TEST_F(SocketTransportTest, MovesBytesBothWays) {
  SocketTransport t(fds_[0]);
  // A socket has no speed or parity to set, yet the call succeeds, so callers need not treat it as
  // a special case.
  EXPECT_EQ(t.Configure(LineSettings{}), kOk);
  EXPECT_TRUE(t.CarrierPresent());
  std::string got;
  t.Poll(&got);
  EXPECT_EQ(got, "");
  WriteAll(fds_[1], "from caller");
  EXPECT_EQ(PollFor(t, 11), "from caller");
  EXPECT_TRUE(t.Write("to caller"));
  EXPECT_EQ(ReadSome(fds_[1]), "to caller");
  EXPECT_EQ(t.ChildInputFd(), fds_[0]);
  EXPECT_EQ(t.ChildOutputFd(), fds_[0]);
  EXPECT_EQ(t.DevicePath(), "");
}

TEST_F(SocketTransportTest, CarrierLostAtPeerCloseButLastBytesKept) {
  SocketTransport t(fds_[0]);
  WriteAll(fds_[1], "bye");
  close(fds_[1]);
  fds_[1] = -1;
  EXPECT_FALSE(t.CarrierPresent());
  std::string got;
  // Carrier is already reported lost here, so a reader must poll once more after a loss or miss
  // the last bytes.
  t.Poll(&got);
  EXPECT_EQ(got, "bye");
  // Writing to a closed peer fails quietly (no SIGPIPE ends the test).
  EXPECT_FALSE(t.Write("anyone?"));
}

TEST_F(SocketTransportTest, WriteToVanishedPeerDropsCarrier) {
  SocketTransport t(fds_[0]);
  close(fds_[1]);
  fds_[1] = -1;
  EXPECT_FALSE(t.Write(std::string(100000, 'x')));
  // The failed write is enough to end carrier; no Poll came in between.
  EXPECT_FALSE(t.CarrierPresent());
}

// A wait for the caller ends on the line's input, and what ended it is read
// at once, not a look's interval later.
TEST_F(SocketTransportTest, AWaitEndsOnInputWhichTheNextLookReads) {
  SocketTransport t(fds_[0]);
  std::string got;
  t.Poll(&got);  // looked: nothing there
  WriteAll(fds_[1], "k");
  InputWait wait(60000);
  t.WatchInput(wait);
  EXPECT_EQ(wait.watched(), 1u);
  EXPECT_TRUE(wait.Block());
  t.Poll(&got);
  EXPECT_EQ(got, "k");

  // Input already read from the socket but not yet taken: no wait at all.
  WriteAll(fds_[1], "j");
  ASSERT_TRUE(t.CarrierPresent());  // reads the byte into the transport
  InputWait short_wait(60000);
  t.WatchInput(short_wait);
  EXPECT_EQ(short_wait.longest_ms(), 0);

  // A line without its carrier is not waited on.
  close(fds_[1]);
  fds_[1] = -1;
  ASSERT_TRUE(LosesCarrier(t));
  InputWait dead(60000);
  t.WatchInput(dead);
  EXPECT_EQ(dead.watched(), 0u);
}

TEST_F(SocketTransportTest, DroppingDtrShutsTheSocketDown) {
  SocketTransport t(fds_[0]);
  t.SetDtr(true);
  EXPECT_TRUE(t.CarrierPresent());
  t.SetDtr(false);
  EXPECT_FALSE(t.CarrierPresent());
  char c;
  EXPECT_EQ(read(fds_[1], &c, 1), 0);  // the caller sees the line close
  t.Close();
  EXPECT_EQ(t.ChildInputFd(), -1);
}

TEST(StdioTransportTest, PipePairCarriesBytesAndEndOfFileDropsCarrier) {
  int in[2], out[2];
  ASSERT_EQ(pipe(in), 0);
  ASSERT_EQ(pipe(out), 0);
  {
    // Unlike a socket, these descriptors stay the test's own: it closes in[0] and out[1] itself
    // once this scope has ended the transport.
    StdioTransport t(in[0], out[1]);
    EXPECT_TRUE(t.CarrierPresent());
    WriteAll(in[1], "keys");
    EXPECT_EQ(PollFor(t, 4), "keys");
    EXPECT_TRUE(t.Write("screen\r\n"));
    EXPECT_EQ(ReadSome(out[0]), "screen\r\n");
    // DTR means nothing on stdio.
    t.SetDtr(false);
    EXPECT_TRUE(t.CarrierPresent());

    WriteAll(in[1], "last");
    close(in[1]);
    EXPECT_TRUE(LosesCarrier(t));
    std::string got;
    t.Poll(&got);
    EXPECT_EQ(got, "last");
    // The output pipe still has its reader, so the write is refused because the input has ended,
    // not because of a pipe error.
    EXPECT_FALSE(t.Write("gone"));
  }
  close(in[0]);
  close(out[0]);
  close(out[1]);
}

TEST(StdioTransportTest, ClosedOutputDropsCarrierWithoutSignal) {
  int in[2], out[2];
  ASSERT_EQ(pipe(in), 0);
  ASSERT_EQ(pipe(out), 0);
  close(out[0]);
  {
    StdioTransport t(in[0], out[1]);
    // Writing to a pipe without a reader raises SIGPIPE, which by default ends the process; the
    // transport must turn this into a plain false. The input is still open, so the carrier loss
    // below comes from the output alone.
    EXPECT_FALSE(t.Write("nobody reads"));
    EXPECT_FALSE(t.CarrierPresent());
  }
  close(in[0]);
  close(in[1]);
  close(out[1]);
}

TEST_F(PtyTest, StdioOnTerminalIsRawAndRestored) {
  {
    StdioTransport t(slave_, slave_);
    EXPECT_FALSE(Canonical());
    termios raw;
    ASSERT_EQ(tcgetattr(slave_, &raw), 0);
    EXPECT_FALSE(raw.c_lflag & ECHO);
    // Without ISIG, Ctrl-C arrives as an ordinary byte 3 instead of interrupting the process.
    EXPECT_FALSE(raw.c_lflag & ISIG);
    // A single key arrives without a line end and is not echoed.
    WriteAll(master_, "q");
    EXPECT_EQ(PollFor(t, 1), "q");
    // With output processing on, a terminal commonly turns "\n" into "\r\n", which would spoil
    // text that already carries its own line ends.
    EXPECT_TRUE(t.Write("A\n"));
    EXPECT_EQ(ReadSome(master_), "A\n");  // no output processing either
  }
  EXPECT_TRUE(Canonical());  // destruction gave the mode back

  StdioTransport t(slave_, slave_);
  EXPECT_FALSE(Canonical());
  // Close must restore the mode by itself, while the object still exists.
  t.Close();
  EXPECT_TRUE(Canonical());
  EXPECT_FALSE(t.CarrierPresent());
}

TEST_F(PtyTest, StdioCarrierLostWhenTerminalHangsUp) {
  StdioTransport t(slave_, slave_);
  EXPECT_TRUE(t.CarrierPresent());
  close(master_);
  master_ = -1;
  EXPECT_TRUE(LosesCarrier(t));
}

TEST(LineSettingsTest, TermiosTable) {
  using Flow = FlowControl;
  struct Case {
    LineSettings settings;
    speed_t speed;
    tcflag_t size;
    bool parity, odd, two_stop, rtscts, xon;
  } cases[] = {
      {{2400, 'E', 7, 2, Flow::kRtsCts, 1024}, B2400, CS7, true, false, true, true, false},
      {{9600, 'O', 8, 1, Flow::kXonXoff, 1024}, B9600, CS8, true, true, false, false, true},
      {{14400, 'N', 8, 1, Flow::kNone, 1024}, B19200, CS8, false, false, false, false, false},
      {{300, 'N', 5, 1, Flow::kNone, 1024}, B300, CS5, false, false, false, false, false},
      {{1200, 'N', 6, 1, Flow::kNone, 1024}, B1200, CS6, false, false, false, false, false},
      {{38400, 'N', 8, 1, Flow::kNone, 1024}, B38400, CS8, false, false, false, false, false},
      {{9999999, 'N', 8, 1, Flow::kNone, 1024}, B921600, CS8, false, false, false, false, false},
  };
  for (const Case& c : cases) {
    termios t{};
    // Start from a cooked line with everything set that the settings clear.
    t.c_lflag = ICANON | ECHO | ISIG;
    t.c_cflag = CS8 | PARENB | PARODD | CSTOPB | CRTSCTS;
    t.c_iflag = IXON | IXOFF | ICRNL;
    ASSERT_TRUE(ApplyLineSettings(c.settings, &t)) << c.settings.baud;
    EXPECT_EQ(cfgetospeed(&t), c.speed) << c.settings.baud;
    EXPECT_EQ(cfgetispeed(&t), c.speed) << c.settings.baud;
    EXPECT_EQ(t.c_cflag & CSIZE, c.size) << c.settings.baud;
    // PARENB turns parity on and PARODD makes it odd, so even parity is the first without the
    // second.
    EXPECT_EQ((t.c_cflag & PARENB) != 0, c.parity) << c.settings.baud;
    EXPECT_EQ((t.c_cflag & PARODD) != 0, c.odd) << c.settings.baud;
    EXPECT_EQ((t.c_cflag & CSTOPB) != 0, c.two_stop) << c.settings.baud;
    EXPECT_EQ((t.c_cflag & CRTSCTS) != 0, c.rtscts) << c.settings.baud;
    EXPECT_EQ((t.c_iflag & IXON) != 0, c.xon) << c.settings.baud;
    EXPECT_EQ((t.c_iflag & IXOFF) != 0, c.xon) << c.settings.baud;
    // With ICRNL set, a carriage return from the caller would be read as a newline.
    EXPECT_FALSE(t.c_iflag & ICRNL);
    // CLOCAL makes the terminal driver ignore the modem status lines.
    EXPECT_TRUE(t.c_cflag & CLOCAL);
    EXPECT_FALSE(t.c_lflag & (ICANON | ECHO | ISIG));
  }
  termios t{};
  LineSettings no_speed;
  // Zero is refused rather than fitted to a near speed; in termios B0 asks for a hang-up.
  no_speed.baud = 0;
  EXPECT_FALSE(ApplyLineSettings(no_speed, &t));
}

TEST_F(PtyTest, DeviceOpensByPathAndTakesSettings) {
  std::unique_ptr<LineTransport> t;
  const std::string path = ttyname(slave_);
  ASSERT_EQ(SerialDeviceTransport::Open(path, &t), kOk);
  EXPECT_EQ(t->DevicePath(), path);
  // No descriptor is offered for a child process here; the line is named by its path instead.
  EXPECT_EQ(t->ChildInputFd(), -1);
  EXPECT_EQ(t->ChildOutputFd(), -1);

  // A pseudo-terminal keeps speed, stop bits and flow control (it has no
  // real parity or character size).
  ASSERT_EQ(t->Configure({2400, 'E', 7, 2, FlowControl::kXonXoff, 1024}), kOk);
  termios now;
  // The settings belong to the terminal, not to one descriptor, so slave_ shows what Configure did
  // through the transport's own.
  ASSERT_EQ(tcgetattr(slave_, &now), 0);
  EXPECT_EQ(cfgetospeed(&now), static_cast<speed_t>(B2400));
  EXPECT_TRUE(now.c_cflag & CSTOPB);
  EXPECT_TRUE(now.c_iflag & IXON);
  EXPECT_FALSE(now.c_lflag & ICANON);
  LineSettings bad;
  bad.baud = 0;
  // The zero speed that ApplyLineSettings refuses comes out of Configure as kBadFileMode.
  EXPECT_EQ(t->Configure(bad), kBadFileMode);

  // Bytes both ways; a line without modem lines loses carrier at hang-up.
  WriteAll(master_, "ATZ");
  EXPECT_EQ(PollFor(*t, 3), "ATZ");
  EXPECT_TRUE(t->Write("OK"));
  EXPECT_EQ(ReadSome(master_), "OK");
  EXPECT_TRUE(t->CarrierPresent());
  close(master_);
  master_ = -1;
  EXPECT_TRUE(LosesCarrier(*t));
  EXPECT_FALSE(t->Write("lost"));
}

TEST(SerialDeviceTransportTest, UnopenableDeviceIs68) {
  std::unique_ptr<LineTransport> t;
  EXPECT_EQ(SerialDeviceTransport::Open("/nonexistent/ttyS9", &t), kDeviceUnavailable);
  EXPECT_EQ(SerialDeviceTransport::Open("/dev/null", &t), kDeviceUnavailable);  // not a terminal
  // The pointer is still null after both failures.
  EXPECT_EQ(t, nullptr);
}

}  // namespace
}  // namespace lark
