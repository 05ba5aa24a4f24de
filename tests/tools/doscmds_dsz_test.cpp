#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "doscmds_test_util.h"
#include "platform/temp_dir.h"
#include "qwk/transfer_commands.h"
#include "qwk/transfer_result.h"

namespace lark {
namespace {

using testing::HaveProgram;
using testing::StartDoorChild;
using testing::WaitChild;

std::string RandomBytes(size_t n) {
  std::mt19937 gen(42);
  std::string bytes(n, '\0');
  for (char& c : bytes) c = static_cast<char>(gen());
  return bytes;
}

// The door's node directory (C:\NODE1, the sender) and the caller's download
// directory (C:\CALLER) on one drive, joined by a socket pair.
class DszTransferTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!HaveProgram("sz") || !HaveProgram("rz")) GTEST_SKIP() << "lrzsz is not installed";
    dir_.MakeDir("NODE1");
    dir_.MakeDir("CALLER");
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, line_), 0);
  }
  void TearDown() override {
    for (int fd : line_) {
      if (fd >= 0) close(fd);
    }
  }

  std::vector<std::string> Vars(const std::string& log) const {
    return {"LARKSPUR_DRIVES=C=" + dir_.path(), "DSZLOG=" + log, "LARKSPUR_COM1=" + line_setting_};
  }

  // Runs both sides at once and returns their exit statuses.
  std::pair<int, int> Transfer(const std::string& door_command, const std::string& door_log,
                               const std::string& caller_command, const std::string& caller_dir,
                               const std::string& caller_log) {
    pid_t door = StartDoorChild(door_command, dir_.Sub("NODE1"), Vars(door_log), line_[0]);
    pid_t caller = StartDoorChild(caller_command, dir_.Sub(caller_dir), Vars(caller_log), line_[1]);
    close(line_[0]);
    close(line_[1]);
    line_[0] = line_[1] = -1;
    int door_status = WaitChild(door);
    return {door_status, WaitChild(caller)};
  }

  TempDir dir_;
  int line_[2] = {-1, -1};
  std::string line_setting_;  // LARKSPUR_COM1 of both sides
};

struct DszProtocol {
  char letter;
  const char* sent_word;      // first word of the sender's result line
  const char* received_word;  // and of the receiver's
};

class DszProtocolTest : public DszTransferTest,
                        public ::testing::WithParamInterface<DszProtocol> {};

// The door sends with its built-in line and the caller receives with the
// built-in receive line of the same letter: the file arrives whole and both
// result lines say so in the form the door judges.
TEST_P(DszProtocolTest, BuiltInSendAndReceiveLines) {
  const DszProtocol& p = GetParam();
  const std::string packet = RandomBytes(40000);
  dir_.Write("NODE1/MYBBS.QWK", packet);
  BuiltInTransfer send, receive;
  ASSERT_TRUE(BuiltInProtocol(p.letter, "COM1", 2400, "MYBBS.QWK", &send));
  ASSERT_TRUE(BuiltInProtocol(p.letter, "COM1", 2400, "MYBBS.QWK", &receive));

  auto [door, caller] = Transfer(send.SendCommand, "C:\\NODE1\\DSZLOG.TXT", receive.ReceiveCommand,
                                 "CALLER", "C:\\CALLER\\DSZLOG.TXT");
  EXPECT_EQ(door, 0);
  EXPECT_EQ(caller, 0);
  std::string got = dir_.Read("CALLER/MYBBS.QWK");
  // XMODEM pads the last block; ZMODEM carries the exact length.
  ASSERT_GE(got.size(), packet.size());
  EXPECT_EQ(got.substr(0, packet.size()), packet);
  if (p.letter == 'Z') {
    EXPECT_EQ(got.size(), packet.size());
  }

  std::string door_log = dir_.Read("NODE1/DSZLOG.TXT");
  EXPECT_EQ(NthWord(door_log, 1), p.sent_word) << door_log;
  EXPECT_EQ(NthWord(door_log, 2), "40000") << door_log;
  EXPECT_NE(door_log.find(" MYBBS.QWK -1\r\n"), std::string::npos) << door_log;
  EXPECT_EQ(NthWord(dir_.Read("CALLER/DSZLOG.TXT"), 1), p.received_word);
}

INSTANTIATE_TEST_SUITE_P(EachLetter, DszProtocolTest,
                         ::testing::Values(DszProtocol{'X', "x", "X"}, DszProtocol{'Y', "y", "Y"},
                                           DszProtocol{'Z', "z", "Z"}),
                         [](const auto& info) { return std::string(1, info.param.letter); });

TEST_F(DszTransferTest, ZmodemToTheCallersOwnRz) {
  dir_.Write("NODE1/MYBBS.QWK", RandomBytes(70000));
  auto [door, caller] = Transfer("DSZ handshake slow port 1 speed 38400 sz MYBBS.QWK",
                                 "C:\\NODE1\\DSZLOG.TXT", "rz -q 2>/dev/null", "CALLER", "unused");
  EXPECT_EQ(door, 0);
  EXPECT_EQ(caller, 0);
  EXPECT_EQ(dir_.Read("CALLER/MYBBS.QWK"), dir_.Read("NODE1/MYBBS.QWK"));
  std::string log = dir_.Read("NODE1/DSZLOG.TXT");
  EXPECT_EQ(log.substr(0, 2), "z ");
}

// The door accepts its line setting in any case; so does the transfer.
TEST_F(DszTransferTest, TheLineSettingIsReadAsTheDoorReadsIt) {
  line_setting_ = " STDIO ";
  dir_.Write("NODE1/MYBBS.QWK", RandomBytes(3000));
  auto [door, caller] = Transfer("DSZ port 1 speed 2400 sz MYBBS.QWK", "C:\\NODE1\\DSZLOG.TXT",
                                 "rz -q 2>/dev/null", "CALLER", "unused");
  EXPECT_EQ(door, 0);
  EXPECT_EQ(caller, 0);
  EXPECT_EQ(dir_.Read("CALLER/MYBBS.QWK"), dir_.Read("NODE1/MYBBS.QWK"));
}

TEST_F(DszTransferTest, UploadArrivesUnderItsOwnNameInTheDoorsDirectory) {
  dir_.Write("CALLER/MYBBS.REP", RandomBytes(5000));
  auto [door, caller] =
      Transfer("DSZ handshake slow port 1 speed 2400 rz MYBBS.REP", "C:\\NODE1\\DSZLOG.TXT",
               "sz -q MYBBS.REP 2>/dev/null", "CALLER", "unused");
  EXPECT_EQ(door, 0);
  EXPECT_EQ(caller, 0);
  EXPECT_EQ(dir_.Read("NODE1/MYBBS.REP"), dir_.Read("CALLER/MYBBS.REP"));
  std::string log = dir_.Read("NODE1/DSZLOG.TXT");
  EXPECT_EQ(NthWord(log, 1), "Z") << log;
  EXPECT_EQ(NthWord(log, 11), "MYBBS.REP") << log;
}

TEST_F(DszTransferTest, ACallerWhoHangsUpLeavesALostCarrierLine) {
  dir_.Write("NODE1/MYBBS.QWK", RandomBytes(200000));
  // The caller's side reads the start of the offer and hangs up.
  auto [door, caller] =
      Transfer("DSZ handshake slow port 1 speed 2400 sz MYBBS.QWK", "C:\\NODE1\\DSZLOG.TXT",
               "head -c 10 >/dev/null", "CALLER", "unused");
  EXPECT_NE(door, 0);
  std::string log = dir_.Read("NODE1/DSZLOG.TXT");
  EXPECT_EQ(NthWord(log, 1), "L") << log;
  EXPECT_FALSE(TransferLogSaysSuccess(log, ParseLogCheck("1=E")));
}

TEST_F(DszTransferTest, NothingReceivedIsAFailure) {
  // The caller sends nothing at all and closes the line.
  auto [door, caller] = Transfer("DSZ port 1 speed 2400 rz MYBBS.REP", "C:\\NODE1\\DSZLOG.TXT",
                                 "true", "CALLER", "unused");
  EXPECT_NE(door, 0);
  std::string log = dir_.Read("NODE1/DSZLOG.TXT");
  ASSERT_FALSE(log.empty());
  EXPECT_FALSE(TransferLogSaysSuccess(log, ParseLogCheck("1=E")));
  EXPECT_FALSE(dir_.Exists("NODE1/MYBBS.REP"));
}

}  // namespace
}  // namespace lark
