// A hang-up signal (a terminal line's SIGHUP) or a BBS shutting down
// (SIGTERM) while the door posts a reply packet it has received: the door
// posts the whole packet, then says goodbye in its log.
#include <gtest/gtest.h>
#include <signal.h>

#include <string>

#include "e2e_board.h"
#include "reply/post_test_support.h"
#include "reply/reply_test_support.h"

namespace lark::e2e {
namespace {

using replytest::Joined;
using replytest::ReplyBlock;

// Must stay below the 9000 active messages the base is created for; a longer run of replies gives
// the signal more posting to interrupt.
constexpr int kReplies = 3000;

// The parameter is the signal to send; each value gets a fresh fixture and so its own board.
class HangupE2eTest : public ::testing::TestWithParam<int> {
 protected:
  // A skip or a fatal failure here keeps the test body from running, so the body can count on the
  // packet being there.
  void SetUp() override {
    if (const std::string missing = MissingTransferProgram(); !missing.empty())
      GTEST_SKIP() << missing << " is not installed (packages lrzsz, zip, unzip)";
    ASSERT_EQ(MissingBuiltPrograms(), "")
        << "build the larkspur, rbbstool, larkcfg and doscmds targets first";
    // Room for every reply.
    std::remove(board.dir.Sub(Board::kMain).c_str());
    board.Rbbs("create-msgs " + board.Host(Board::kMain) + " --nodes 1 --max-active 9000");
    // One leading block, then the replies numbered from 1, so the last subject shows whether
    // posting reached the end.
    std::string reply_file = replytest::PacketBlock();
    for (int n = 1; n <= kReplies; ++n) {
      ReplyBlock reply;
      reply.subject = "REPLY " + std::to_string(n);
      reply_file += reply.Bytes(Joined({"Reply number " + std::to_string(n) + "."}));
    }
    board.dir.Write("CALLER/TESTBBS.MSG", reply_file);
    int status = 0;
    const std::string out = Capture(
        "cd " + board.Host("CALLER") + " && zip -q -j TESTBBS.REP TESTBBS.MSG 2>&1", &status);
    ASSERT_EQ(status, 0) << out;
  }

  Board board;
};

TEST_P(HangupE2eTest, TheReceivedPacketIsPostedToTheEndAndTheDoorLogsOff) {
  DoorCall call(board, "/I");
  ASSERT_TRUE(call.WaitFor("Ready to receive TESTBBS.REP\r\nvia Zmodem...\r\n"));
  ASSERT_EQ(call.RunOnLine("sz TESTBBS.REP", board.dir.Sub("CALLER")), 0);
  ASSERT_TRUE(call.WaitFor("Extracting uploaded messages.."));
  // Sent only once the transfer has succeeded and extraction is announced, so the signal meets a
  // packet already received, not a transfer.
  call.Signal(GetParam());
  EXPECT_EQ(call.Finish(), 0) << "the door ends normally, not by the signal";

  std::string problem;
  const auto messages = postcheck::WalkByCheckpoint(board.dir.Read(Board::kMain), &problem);
  EXPECT_EQ(problem, "");
  // Fatal, because back() below needs a list that is not empty.
  ASSERT_EQ(messages.size(), static_cast<size_t>(kReplies));
  // "REPLY 3000" fills the ten characters compared, so no padding is trimmed; it must change with
  // kReplies.
  EXPECT_EQ(messages.back().header.substr(75, 10), "REPLY 3000");
  const std::string log = board.dir.Read("LARK/LKSP1.LOG");
  EXPECT_NE(log.find("     Logged off "), std::string::npos) << log;
}

INSTANTIATE_TEST_SUITE_P(Signals, HangupE2eTest, ::testing::Values(SIGHUP, SIGTERM));

}  // namespace
}  // namespace lark::e2e
