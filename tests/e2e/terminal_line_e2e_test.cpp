// Zmodem transfers on a terminal line: a pseudo-terminal is the door's
// standard input and output, or a device it opens by name; the caller's
// terminal program sits on the other end and runs lrzsz on its own socket
// pair.  Each transfer ends as on a socket:
// the caller's program gets the whole end of the session, and the door's
// next lines reach the caller's screen, not the transfer program.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "e2e_board.h"
#include "packet_calls.h"
#include "reply/post_test_support.h"

namespace lark::e2e {
namespace {

class TerminalLineE2eTest : public ::testing::TestWithParam<DoorCall::Line> {
 protected:
  void SetUp() override {
    if (const std::string missing = MissingTransferProgram(); !missing.empty())
      GTEST_SKIP() << missing << " is not installed (packages lrzsz, zip, unzip)";
    ASSERT_EQ(MissingBuiltPrograms(), "")
        << "build the larkspur, rbbstool, larkcfg and doscmds targets first";
  }

  // One message to the caller in MAIN, packed with ZIP.
  void MailForTheCaller() {
    board.Rbbs("post " + board.Host(Board::kMain) +
               " --from 'MARY JONES' --to 'JOHN SMITH' --subject Hello --text /dev/null");
    board.dir.Write("LARK/LKSP.ARL", "ZIP,ZIP,PKZIP -a [FILE] [INC],PKUNZIP -O [FILE] [REPLY]\r\n");
  }

  Board board;
};

TEST_P(TerminalLineE2eTest, ADownloadEndsAtOnceAndTheDoorsNextLinesReachTheScreen) {
  MailForTheCaller();
  board.dir.MakeDir("CALLER");
  DoorCall call(board, "/A", GetParam());
  ASSERT_TRUE(call.WaitFor("Ready to send TESTBBS.QWK"));
  ASSERT_TRUE(call.WaitFor("via Zmodem...\r\n"));
  EXPECT_EQ(call.RunOnLine("rz -y", board.dir.Sub("CALLER")), 0);
  EXPECT_TRUE(call.WaitFor("Download successful."));
  EXPECT_EQ(call.Finish(), 0) << call.output();
  EXPECT_EQ(board.dir.Read("CALLER/TESTBBS.QWK"), board.dir.Read("LARK/NODE1/TESTBBS.QWK"));
}

TEST_P(TerminalLineE2eTest, AnUploadEndsAtOnceAndTheRepliesArePosted) {
  ZipReplyPacket(board, 1);
  DoorCall call(board, "/I", GetParam());
  ASSERT_TRUE(call.WaitFor("Ready to receive TESTBBS.REP\r\nvia Zmodem...\r\n"));
  EXPECT_EQ(call.RunOnLine("sz TESTBBS.REP", board.dir.Sub("CALLER")), 0);
  EXPECT_TRUE(call.WaitFor("Upload successful (ZIP reply packet)."));
  EXPECT_EQ(call.Finish(), 0) << call.output();
  std::string problem;
  EXPECT_EQ(postcheck::WalkByCheckpoint(board.dir.Read(Board::kMain), &problem).size(), 1u)
      << problem;
}

// The caller hangs up instead of starting his receiver: the door's sender
// reads the end of its line through the relay, and the door leaves.
TEST_P(TerminalLineE2eTest, AHangupDuringADownloadEndsTheCall) {
  MailForTheCaller();
  DoorCall call(board, "/A", GetParam());
  ASSERT_TRUE(call.WaitFor("via Zmodem...\r\n"));
  call.HangUp();
  EXPECT_EQ(call.Finish(), 0);
  const std::string log = board.dir.Read("LARK/LKSP1.LOG");
  const size_t aborted = log.find("     Download aborted, using Z at ");
  EXPECT_NE(aborted, std::string::npos) << log;
  EXPECT_NE(log.find("     Logged off ", aborted), std::string::npos) << log;
}

// The caller hangs up while the door posts his packet: the far end of the
// terminal closes, the door gets its hang-up, posts the packet to the end
// and leaves with its log lines.
TEST_P(TerminalLineE2eTest, AHangupWhilePostingStillPostsThePacketWhole) {
  constexpr int kReplies = 2000;
  std::remove(board.dir.Sub(Board::kMain).c_str());
  board.Rbbs("create-msgs " + board.Host(Board::kMain) + " --nodes 1 --max-active 9000");
  ZipReplyPacket(board, kReplies);
  DoorCall call(board, "/I", GetParam());
  ASSERT_TRUE(call.WaitFor("Ready to receive TESTBBS.REP\r\nvia Zmodem...\r\n"));
  ASSERT_EQ(call.RunOnLine("sz TESTBBS.REP", board.dir.Sub("CALLER")), 0);
  ASSERT_TRUE(call.WaitFor("Extracting uploaded messages.."));
  call.HangUp();
  EXPECT_EQ(call.Finish(), 0);
  std::string problem;
  const auto messages = postcheck::WalkByCheckpoint(board.dir.Read(Board::kMain), &problem);
  EXPECT_EQ(problem, "");
  ASSERT_EQ(messages.size(), static_cast<size_t>(kReplies));
  const std::string log = board.dir.Read("LARK/LKSP1.LOG");
  EXPECT_NE(log.find("     Logged off "), std::string::npos) << log;
}

INSTANTIATE_TEST_SUITE_P(Lines, TerminalLineE2eTest,
                         ::testing::Values(DoorCall::kTerminalLine, DoorCall::kDeviceLine));

}  // namespace
}  // namespace lark::e2e
