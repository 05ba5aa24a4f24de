// Zmodem transfers on a terminal line: a pseudo-terminal is the door's
// standard input and output, or a device it opens by name; the caller's
// terminal program sits on the other end and runs lrzsz on its own socket
// pair.  Each transfer ends as on a socket:
// the caller's program gets the whole end of the session, and the door's
// next lines reach the caller's screen, not the transfer program.
#include <gtest/gtest.h>

#include <string>

#include "e2e_board.h"
#include "reply/post_test_support.h"
#include "reply/reply_test_support.h"

namespace lark::e2e {
namespace {

class TerminalLineE2eTest : public ::testing::TestWithParam<DoorCall::Line> {
 protected:
  void SetUp() override {
    for (const char* program : {"sz", "rz", "zip", "unzip"}) {
      if (!HaveProgram(program)) GTEST_SKIP() << program << " is not installed (packages lrzsz, zip, unzip)";
    }
    ASSERT_EQ(MissingBuiltPrograms(), "") << "build the larkspur, rbbstool, larkcfg and doscmds targets first";
  }

  Board board;
};

TEST_P(TerminalLineE2eTest, ADownloadEndsAtOnceAndTheDoorsNextLinesReachTheScreen) {
  board.Rbbs("post " + board.Host(Board::kMain) +
             " --from 'MARY JONES' --to 'JOHN SMITH' --subject Hello --text /dev/null");
  board.dir.Write("LARK/LKSP.ARL", "ZIP,ZIP,PKZIP -a [FILE] [INC],PKUNZIP -O [FILE] [REPLY]\r\n");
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
  replytest::ReplyBlock reply;
  board.dir.Write("CALLER/TESTBBS.MSG",
                  replytest::PacketBlock() + reply.Bytes(replytest::Joined({"Sent on a terminal line."})));
  int status = 0;
  const std::string out =
      Capture("cd " + board.Host("CALLER") + " && zip -q -j TESTBBS.REP TESTBBS.MSG 2>&1", &status);
  ASSERT_EQ(status, 0) << out;
  DoorCall call(board, "/I", GetParam());
  ASSERT_TRUE(call.WaitFor("Ready to receive TESTBBS.REP\r\nvia Zmodem...\r\n"));
  EXPECT_EQ(call.RunOnLine("sz TESTBBS.REP", board.dir.Sub("CALLER")), 0);
  EXPECT_TRUE(call.WaitFor("Upload successful (ZIP reply packet)."));
  EXPECT_EQ(call.Finish(), 0) << call.output();
  std::string problem;
  EXPECT_EQ(postcheck::WalkByCheckpoint(board.dir.Read(Board::kMain), &problem).size(), 1u) << problem;
}

INSTANTIATE_TEST_SUITE_P(Lines, TerminalLineE2eTest,
                         ::testing::Values(DoorCall::kTerminalLine, DoorCall::kDeviceLine));

}  // namespace
}  // namespace lark::e2e
