#include "platform/telnet_transport.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "platform/host_line_opener.h"
#include "platform/input_wait.h"
#include "platform/line_peer.h"
#include "platform/line_transports.h"

namespace lark {
namespace {

using namespace std::string_literals;

// A telnet line on a socket, opened as the door opens it from its setting.
class TelnetLineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds_), 0);
    const std::string setting = "Telnet:" + std::to_string(fds_[0]);
    LineOpener open =
        MakeHostLineOpener([&](std::string_view) { return setting; },
                           [this](std::string_view note) { notes_.emplace_back(note); });
    ASSERT_EQ(open("COM1", &line_), 0);
  }
  void TearDown() override {
    line_.reset();
    if (fds_[1] >= 0) close(fds_[1]);
  }
  void Send(std::string_view bytes) {
    ASSERT_EQ(write(fds_[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  int fds_[2] = {-1, -1};
  std::unique_ptr<LineTransport> line_;
  std::vector<std::string> notes_;
};

TEST_F(TelnetLineTest, OffersAtOnceThenDecodesKeysAndEscapesOutput) {
  // The offers are there before the caller has said anything.
  EXPECT_EQ(ReadSome(fds_[1]),
            "\xff\xfb\x01\xff\xfb\x03\xff\xfd\x03\xff\xfb\x00\xff\xfd\x00"
            "\xff\xfd\x18\xff\xfd\x1f"s);
  EXPECT_TRUE(line_->KeepsEveryKey());
  ASSERT_NE(line_->Telnet(), nullptr);
  EXPECT_EQ(line_->ChildInputFd(), fds_[0]);

  // A client's answers, then a pasted line.
  Send(
      "\xff\xfd\x01\xff\xfd\x03\xff\xfb\x03\xff\xfb\x22\xff\xfb\x18"
      "2 3\r\n");
  EXPECT_EQ(PollFor(*line_, 4), "2 3\r");
  // Line mode refused, the terminal type asked for.
  EXPECT_EQ(ReadSome(fds_[1]), "\xff\xfe\x22\xff\xfa\x18\x01\xff\xf0");
  Send("\xff\xfa\x18\x00VT100\xff\xf0"s);
  PollFor(*line_, 1);
  EXPECT_EQ(notes_, std::vector<std::string>{"Telnet terminal type: VT100"});

  EXPECT_TRUE(line_->Write("\xdb\xff\r\n"));
  EXPECT_EQ(ReadSome(fds_[1]), "\xdb\xff\xff\r\n");
}

TEST_F(TelnetLineTest, AClosedConnectionIsCarrierLoss) {
  EXPECT_TRUE(line_->CarrierPresent());
  Send("bye\xff");
  close(fds_[1]);
  fds_[1] = -1;
  EXPECT_EQ(PollFor(*line_, 3), "bye");
  EXPECT_FALSE(line_->CarrierPresent());
  EXPECT_FALSE(line_->Write("anyone?"));
}

// A wait for a key watches the connection, and ends at once when a key
// decoded while the door wrote is waiting.
TEST_F(TelnetLineTest, AWaitForAKeyWatchesTheConnection) {
  ReadSome(fds_[1]);
  InputWait wait(60000);
  line_->WatchInput(wait);
  EXPECT_EQ(wait.watched(), 1u);
  EXPECT_EQ(wait.longest_ms(), 60000);

  Send("x");
  ReadSome(fds_[1]);
  ASSERT_TRUE(line_->Write("prompt"));  // takes the key in while it writes
  InputWait again(60000);
  line_->WatchInput(again);
  EXPECT_EQ(again.longest_ms(), 0);
  EXPECT_EQ(PollFor(*line_, 1), "x");
}

TEST(TelnetLineSetting, ParsesBothForms) {
  struct Case {
    const char* text;
    LineSetting::Kind kind;
    const char* target;
    bool telnet;
  } cases[] = {
      {"telnet", LineSetting::Kind::kStdio, "", true},
      {" TELNET ", LineSetting::Kind::kStdio, "", true},
      {"telnet:5", LineSetting::Kind::kSocket, "5", true},
      {"socket:5", LineSetting::Kind::kSocket, "5", false},
      {"stdio", LineSetting::Kind::kStdio, "", false},
  };
  for (const Case& c : cases) {
    const LineSetting s = ParseLineSetting(c.text);
    EXPECT_EQ(s.kind, c.kind) << c.text;
    EXPECT_EQ(s.target, c.target) << c.text;
    EXPECT_EQ(s.telnet, c.telnet) << c.text;
  }
}

}  // namespace
}  // namespace lark
