// Zmodem through a telnet connection: C-Kermit connects to the door with its
// own telnet layer and runs lrzsz's rz and sz through it, as a caller's
// terminal program does.  A packet of more than a megabyte (whose archive
// is full of 0xFF bytes, telnet's command byte) arrives byte for byte; a
// reply packet sent back is posted reply for reply.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "e2e_board.h"
#include "packet_calls.h"
#include "posted_message_check.h"
#include "reply/reply_test_support.h"
#include "telnet_client.h"

namespace lark::e2e {
namespace {

constexpr char kSep = '\xE3';
constexpr int kBulk = 300;  // messages of about 5 KB each

// Lines of text a compressor cannot shrink much: the archive's bytes run
// through every value.
std::string NoisyText(std::mt19937& random, int lines) {
  std::uniform_int_distribution<int> letter(0x21, 0x7E);
  std::string text;
  for (int l = 0; l < lines; ++l) {
    for (int c = 0; c < 70; ++c) text += static_cast<char>(letter(random));
    text += '\n';
  }
  return text;
}

class TelnetTransferE2eTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(MissingBuiltPrograms(), "") << "build the larkspur, rbbstool and larkcfg targets";
    ASSERT_EQ(MissingTransferProgram(), "") << "install lrzsz, zip and unzip";
    ASSERT_TRUE(HaveProgram("kermit")) << "install ckermit";
    board.dir.MakeDir("CALLER");
    board.dir.Write("LARK/LKSP.ARL", "ZIP,ZIP,PKZIP -a [FILE] [INC],PKUNZIP -O [FILE] [REPLY]\r\n");
    // A line fast enough for the packet in the caller's time.
    board.dir.Write(
        "LARK/DORINFO1.DEF",
        "LARKSPUR TEST BOARD\r\nJANE\r\nDOE\r\nCOM1\r\n38400 BAUD,N,8,1\r\n0\r\nJOHN\r\n"
        "SMITH\r\nSPRINGFIELD\r\n0\r\n5\r\n60\r\n0\r\n");
  }

  // Runs C-Kermit on `script` against a door started with `arguments` on the
  // connection it makes; returns Kermit's exit status with the door's in
  // *door_status.
  int RunKermit(const std::string& arguments, const std::string& script, int* door_status) {
    board.dir.Write("call.ksc", "set host 127.0.0.1 " + std::to_string(listener.port()) +
                                    " /telnet\r\n"
                                    "if fail exit 2 no connection\r\n"
                                    "set protocol zmodem {} {} {sz %s} {sz %s} {rz -y} {rz -y}\r\n"
                                    "set transfer display none\r\n"
                                    "set exit warning off\r\n"
                                    "set terminal autodownload off\r\n"
                                    "set input timeout proceed\r\n" +
                                    script);
    // Kermit runs its transfer programs only from a terminal.
    const std::string command = "cd " + board.Host("CALLER") + " && HOME=" + board.Host("") +
                                " kermit -Y -C 'take " + board.dir.Sub("call.ksc") +
                                "'; echo $? > " + board.Host("kermit.status") + "; sleep 60";
    board.dir.Write("kermit.status", "");
    TmuxTerminal kermit(board.dir.Sub("tmux.socket"), command);
    const int connection = listener.Accept();
    EXPECT_GE(connection, 0) << kermit.Screen();
    if (connection < 0) return -1;
    DoorCall call(board, arguments, DoorCall::kTelnetSocket, connection);
    close(connection);
    *door_status = call.Finish(120);
    for (int i = 0; i < 300 && board.dir.Read("kermit.status").empty(); ++i) usleep(100 * 1000);
    kermit_screen = kermit.Screen();
    const std::string status = board.dir.Read("kermit.status");
    return status.empty() ? -1 : std::atoi(status.c_str());
  }
  std::string kermit_screen;

  Board board;
  TelnetListener listener;
};

TEST_F(TelnetTransferE2eTest, AMegabytePacketDownloadsAndARepliesPacketUploadsThroughTelnet) {
  // More than a megabyte of mail for the caller.
  std::mt19937 random(23);
  for (int n = 0; n < kBulk; ++n) {
    board.dir.Write("text.txt", NoisyText(random, 75));
    board.Rbbs("post " + board.Host(Board::kMain) +
               " --from 'MARY JONES' --to 'JOHN SMITH' --subject 'BULK " + std::to_string(n) +
               "' --text " + board.Host("text.txt"));
  }
  int door_status = -1;
  EXPECT_EQ(RunKermit("/A",
                      "input 120 {via Zmodem...}\r\n"
                      "if fail exit 3 no transfer offered\r\n"
                      "receive\r\n"
                      "if fail exit 4 receive failed\r\n"
                      "input 60 {Download successful.}\r\n"
                      "if fail exit 5 no success shown\r\n"
                      "exit 0\r\n",
                      &door_status),
            0)
      << kermit_screen << board.dir.Read("LARK/LKSP1.LOG");
  EXPECT_EQ(door_status, 0);
  const std::string packet = board.dir.Read("LARK/NODE1/TESTBBS.QWK");
  ASSERT_GT(packet.size(), 1u << 20);
  EXPECT_TRUE(board.dir.Read("CALLER/TESTBBS.QWK") == packet) << "the packet arrived byte for byte";
  EXPECT_GT(std::count(packet.begin(), packet.end(), '\xff'), 1000);
  EXPECT_NE(board.dir.Read("LARK/LKSP1.LOG")
                .find("     Downloaded TESTBBS.QWK (" + std::to_string(packet.size()) + " bytes)"),
            std::string::npos)
      << board.dir.Read("LARK/LKSP1.LOG");

  // Replies whose archive carries 0xFF bytes too.
  std::string reply_file = replytest::PacketBlock();
  std::vector<std::string> texts;
  for (int n = 1; n <= 40; ++n) {
    replytest::ReplyBlock reply;
    reply.subject = "TELNET REPLY " + std::to_string(n);
    std::string text = NoisyText(random, 20);
    for (char& c : text)
      if (c == '\n') c = kSep;
    texts.push_back(text);
    reply_file += reply.Bytes(text);
  }
  board.dir.Write("CALLER/TESTBBS.MSG", reply_file);
  int status = 0;
  Capture(
      "cd " + board.Host("CALLER") + " && rm -f TESTBBS.REP && zip -q -j TESTBBS.REP TESTBBS.MSG",
      &status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(RunKermit("/I",
                      "input 60 {via Zmodem...}\r\n"
                      "if fail exit 3 no transfer offered\r\n"
                      "send TESTBBS.REP\r\n"
                      "if fail exit 4 send failed\r\n"
                      "input 60 {TELNET REPLY 40}\r\n"
                      "exit 0\r\n",
                      &door_status),
            0)
      << kermit_screen;
  EXPECT_EQ(door_status, 0);
  const std::vector<StoredMessage> main = Messages(board, Board::kMain);
  ASSERT_EQ(main.size(), kBulk + texts.size());
  for (size_t i = 0; i < texts.size(); ++i) {
    const StoredMessage& posted = main[kBulk + i];
    EXPECT_EQ(posted.header.substr(75, 25), Padded("TELNET REPLY " + std::to_string(i + 1), 25));
    EXPECT_EQ(posted.text.substr(0, texts[i].size()), texts[i]) << "reply " << i + 1;
  }
}

// The caller's side is a plain TCP connection here that hangs up once the
// door's sender has begun.
TEST_F(TelnetTransferE2eTest, AHangUpMidTransferEndsTheSenderAndIsCarrierLoss) {
  board.dir.Write("text.txt", "A message.\n");
  board.Rbbs("post " + board.Host(Board::kMain) +
             " --from 'MARY JONES' --to 'JOHN SMITH' --subject 'ONE' --text " +
             board.Host("text.txt"));
  const int client = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<uint16_t>(listener.port()));
  ASSERT_EQ(connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  const int connection = listener.Accept();
  ASSERT_GE(connection, 0);
  DoorCall call(board, "", DoorCall::kTelnetSocket, connection);
  close(connection);
  // Read until the sender's first header has come, then hang up.
  CallerLine line(client);
  EXPECT_TRUE(line.WaitFor("Your choice, John")) << line.Tail();
  line.SendWhenQuiet("D\r");
  EXPECT_TRUE(line.WaitFor("via Zmodem...", 60)) << line.Tail();
  EXPECT_TRUE(
      line.WaitFor("**\x18"
                   "B00",
                   30))
      << line.Tail();
  close(client);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(call.Finish(), 0);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60))
      << "the sender ends with the line, not by its own timeouts";
  const std::string log = board.dir.Read("LARK/LKSP1.LOG");
  EXPECT_NE(log.find("     Download aborted"), std::string::npos) << log;
  EXPECT_EQ(log.find("     Downloaded TESTBBS.QWK"), std::string::npos) << log;
  EXPECT_NE(log.find("     Carrier dropped at "), std::string::npos) << log;
}

}  // namespace
}  // namespace lark::e2e
