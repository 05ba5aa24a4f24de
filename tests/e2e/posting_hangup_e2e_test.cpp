// The caller hangs up while the door posts what he has already handed over:
// a received reply packet waiting for another node's message lock or asking
// about a private reply, a saved message waiting for the lock.  The door
// posts it whole, then leaves with its log lines.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "e2e_board.h"
#include "packet_calls.h"
#include "posted_message_check.h"
#include "reply/post_test_support.h"

namespace lark::e2e {
namespace {

constexpr int kReplies = 20;

// Another node holding RBBS-PC's message lock (bytes 0-1 of IBMFLAGS beside
// conference 1's messages) until Release.
class OtherNodesMessageLock {
 public:
  explicit OtherNodesMessageLock(const Board& board)
      : fd_(open(board.dir.Sub("RBBS/IBMFLAGS").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644)) {
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0;
    lock.l_len = 2;
    held_ = fd_ >= 0 && fcntl(fd_, F_OFD_SETLK, &lock) == 0;
  }
  ~OtherNodesMessageLock() { Release(); }
  bool held() const { return held_; }
  void Release() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
  }

 private:
  int fd_;
  bool held_ = false;
};

void Pause(int milliseconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

class PostingHangupE2eTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const std::string missing = MissingTransferProgram(); !missing.empty())
      GTEST_SKIP() << missing << " is not installed (packages lrzsz, zip, unzip)";
    ASSERT_EQ(MissingBuiltPrograms(), "")
        << "build the larkspur, rbbstool, larkcfg and doscmds targets first";
  }

  void Upload(DoorCall& call) {
    ASSERT_TRUE(call.WaitFor("Ready to receive TESTBBS.REP\r\nvia Zmodem...\r\n"));
    ASSERT_EQ(call.RunOnLine("sz TESTBBS.REP", board.dir.Sub("CALLER")), 0);
    ASSERT_TRUE(call.WaitFor("Extracting uploaded messages.."));
  }

  std::vector<postcheck::StoredMessage> Main() {
    std::string problem;
    auto messages = postcheck::WalkByCheckpoint(board.dir.Read(Board::kMain), &problem);
    EXPECT_EQ(problem, "");
    return messages;
  }

  void ExpectLoggedOffAfterCarrierLoss() {
    const std::string log = board.dir.Read("LARK/LKSP1.LOG");
    const size_t dropped = log.find("     Carrier dropped at ");
    EXPECT_NE(dropped, std::string::npos) << log;
    EXPECT_NE(log.find("     Logged off ", dropped), std::string::npos) << log;
  }

  Board board;
};

TEST_F(PostingHangupE2eTest,
       AnImportWaitingForTheMessageLockPostsThePacketWholeAfterAHangupSignal) {
  ZipReplyPacket(board, kReplies);
  DoorCall call(board, "/I");
  ASSERT_TRUE(call.WaitFor("Upload is expected to be in .REP format only!"));
  OtherNodesMessageLock lock(board);
  ASSERT_TRUE(lock.held());
  Upload(call);
  Pause(1500);  // the door waits for the lock, turning its spinner
  call.Signal(SIGHUP);
  Pause(500);
  lock.Release();
  EXPECT_EQ(call.Finish(), 0);

  const auto messages = Main();
  ASSERT_EQ(messages.size(), static_cast<size_t>(kReplies));
  EXPECT_EQ(messages.back().header.substr(75, 25), Padded("REPLY 20", 25));
  ExpectLoggedOffAfterCarrierLoss();
}

// Private replies are not allowed in MAIN here: the door asks whether to
// post the reply public.  A caller who has hung up cannot answer, so the
// question takes its default (the reply is killed) and the rest is posted.
TEST_F(PostingHangupE2eTest, AHangupAtTheImportsPrivateReplyQuestionKillsThatReplyAndPostsTheRest) {
  std::string config = board.dir.Read("LARK/LKSP.CFG.TXT");
  config.replace(config.find("PrivateAllowed = Y"), 18, "PrivateAllowed = N");
  board.dir.Write("LARK/LKSP.CFG.TXT", config);
  board.Tool("tools/larkcfg/larkcfg",
             "compile " + board.Host("LARK/LKSP.CFG.TXT") + " " + board.Host("LARK/LKSP.CFG"));
  ZipReplyPacket(board, kReplies, '*');
  DoorCall call(board, "/I");
  Upload(call);
  ASSERT_TRUE(call.WaitFor("Post this msg as p(U)blic, or K)ill it ([ENTER] kills)? "));
  call.HangUp();
  EXPECT_EQ(call.Finish(), 0);

  const auto messages = Main();
  ASSERT_EQ(messages.size(), static_cast<size_t>(kReplies - 1));
  EXPECT_EQ(messages.front().header.substr(75, 25), Padded("REPLY 2", 25));
  EXPECT_EQ(messages.back().header.substr(75, 25), Padded("REPLY 20", 25));
  ExpectLoggedOffAfterCarrierLoss();
}

TEST_F(PostingHangupE2eTest, ASavedMessageWaitingForTheMessageLockIsPostedAfterTheCallerHangsUp) {
  // The line on the FOSSIL-style driver, so that a whole answer can be sent
  // at once.
  board.dir.Write("LARK/DORINFO1.DEF",
                  "LARKSPUR TEST BOARD\r\nJANE\r\nDOE\r\nCOM1\r\n2400 BAUD,N,8,1\r\n0\r\nJOHN\r\n"
                  "SMITH\r\nSPRINGFIELD\r\n0\r\n5\r\n60\r\n-1\r\n");
  DoorCall call(board, "");
  ASSERT_TRUE(call.Answer("-> ", "P\r"));
  ASSERT_TRUE(call.Answer("Show conference descriptions ([Y]/N)? ", "n\r"));
  ASSERT_TRUE(call.Answer("Conference number (1 to 3), Q)uit, or [ENTER] to continue? ", "1\r"));
  ASSERT_TRUE(call.Answer("Message to [ENTER] = ALL : ", "\r"));
  ASSERT_TRUE(call.Answer("Subject : ", "before the hangup\r"));
  ASSERT_TRUE(call.Answer(" 1: ", "Written and saved.\r"));
  ASSERT_TRUE(call.Answer(" 2: ", "\r"));
  ASSERT_TRUE(call.Answer("A)bort, C)ontinue, D)elete, E)dit, I)nsert, L)ist, S)ave? ", "S\r"));
  OtherNodesMessageLock lock(board);
  ASSERT_TRUE(lock.held());
  ASSERT_TRUE(call.Answer("Post as p[U]blic, p(R)ivate, or A)bort? ", "U\r"));
  ASSERT_TRUE(call.WaitFor("Formatting PUBLIC message..."));
  Pause(1500);  // the door waits for the lock
  call.HangUp();
  Pause(500);
  lock.Release();
  EXPECT_EQ(call.Finish(), 0);

  const auto messages = Main();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].header.substr(75, 25), Padded("BEFORE THE HANGUP", 25));
  ExpectLoggedOffAfterCarrierLoss();
}

}  // namespace
}  // namespace lark::e2e
