// A reply written in a real offline reader reaches the board: the door makes
// a packet and sends it with sz (the caller takes it with rz), multimail,
// driven through tmux, replies to a letter and subscribes to one conference
// and unsubscribes from another, and the reply packet it makes is uploaded
// with sz.  The reply is found posted and the two requests take effect.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "e2e_board.h"
#include "multimail_reader.h"
#include "packet_calls.h"
#include "platform/text.h"
#include "reply/post_test_support.h"

namespace lark::e2e {
namespace {

const char kSep = '\xE3';

// The reply blocks of a reply file: header and text of each reply.
struct QwkReply {
  std::string header, text;
};
std::vector<QwkReply> RepliesOf(const std::string& file) {
  std::vector<QwkReply> replies;
  for (size_t at = 128; at + 128 <= file.size();) {
    QwkReply r;
    r.header = file.substr(at, 128);
    const int64_t blocks = postcheck::Number(r.header, 116, 6);
    r.text = file.substr(at + 128, static_cast<size_t>(std::max<int64_t>(blocks - 1, 0)) * 128);
    replies.push_back(r);
    at += static_cast<size_t>(std::max<int64_t>(blocks, 1)) * 128;
  }
  return replies;
}

std::string Field(const std::string& block, size_t offset, size_t width) {
  return TrimRight(block.substr(offset, width));
}

TEST(MultimailReplyTest, AReplyAndAreaChangesMadeInMultimailReachTheBoard) {
  for (const char* program : {"mm", "tmux", "sz", "rz", "zip", "unzip"}) {
    if (!HaveProgram(program)) {
      GTEST_SKIP() << program << " is not installed (packages multimail, tmux, lrzsz, zip, unzip)";
    }
  }
  ASSERT_EQ(MissingBuiltPrograms(), "")
      << "build the larkspur, rbbstool, larkcfg and doscmds targets first";
  Board board;
  board.dir.Write("RBBS/TEXT.TXT", "How large are your packets, John?\n");
  board.Rbbs("post " + board.Host(Board::kMain) +
             " --from 'MARY JONES' --to 'JOHN SMITH' --subject 'Packet sizes' --date 12-01-26"
             " --time 08:00 --text " +
             board.Host("RBBS/TEXT.TXT"));

  // The door makes the packet and sends it.
  ASSERT_NO_FATAL_FAILURE(DownloadPacket(board));

  const std::string home = board.dir.Sub("MMHOME");
  board.dir.MakeDir("MMHOME");
  SetUpMultimail(home, "Thanks Mary, about 1 KB each.\\nJohn\\n");

  std::string tmux_socket;
  {
    MultimailReader reader(home, Quoted(board.dir.Sub("CALLER/TESTBBS.QWK")));
    std::string screen = reader.WaitFor("Active Areas");
    tmux_socket = reader.socket_path();
    EXPECT_TRUE(IsSocket(tmux_socket)) << tmux_socket;
    // The letter to the caller, from the personal area.
    ToArea(reader, screen, "PERS");
    reader.Keys("Enter");
    reader.WaitFor("PACKET SIZES");
    reader.Keys("Enter");
    reader.WaitFor("Subj: PACKET SIZES");
    ReplyToShownLetter(reader, "PACKET SIZES");
    screen = reader.WaitFor("Active Areas");
    // Every area, to subscribe to CHAT; then off with TECH.
    for (int tries = 0; tries < 3 && AreaIndex(screen, "CHAT") < 0; ++tries) {
      reader.Keys("l");
      screen = reader.Screen();
    }
    ASSERT_GE(AreaIndex(screen, "CHAT"), 0) << screen;
    ToArea(reader, screen, "CHAT");
    reader.Keys("s");
    screen = reader.Screen();
    ToArea(reader, screen, "TECH");
    reader.Keys("u");
    screen = reader.Screen();
    QuitWritingReplies(reader);
  }
  EXPECT_FALSE(IsSocket(tmux_socket)) << "tmux left its socket behind: " << tmux_socket;
  const std::string rep = home + "/mmail/up/testbbs.rep";
  ASSERT_TRUE(board.dir.Exists("MMHOME/mmail/up/testbbs.rep"))
      << Capture("ls -lR " + Quoted(home + "/mmail") + " 2>&1");
  const std::string reply_file = Capture("unzip -p " + Quoted(rep));
  const std::vector<QwkReply> replies = RepliesOf(reply_file);
  ASSERT_FALSE(replies.empty());

  // The upload.
  {
    DoorCall call(board, "/I");
    ASSERT_TRUE(call.WaitFor("Ready to receive TESTBBS.REP"));
    ASSERT_TRUE(call.WaitFor("via Zmodem...\r\n"));
    EXPECT_EQ(call.RunOnLine("sz testbbs.rep", home + "/mmail/up"), 0);
    EXPECT_TRUE(call.WaitFor("Extracting uploaded messages.."));
    EXPECT_EQ(call.Finish(), 0) << call.output();
    // The requests' results, in the order the reader wrote them.
    EXPECT_NE(call.output().find("     Conference added"), std::string::npos) << call.output();
    EXPECT_NE(call.output().find("     Conference dropped"), std::string::npos) << call.output();
  }

  // The reply as the reader wrote it, posted: names and subject upper-cased,
  // the reader's tear line neutralised.
  const QwkReply* reply = nullptr;
  for (const QwkReply& r : replies) {
    if (Field(r.header, 21, 25) == "MARY JONES") reply = &r;
  }
  ASSERT_NE(reply, nullptr) << reply_file;
  EXPECT_EQ(Field(reply->header, 46, 25), "JOHN SMITH");
  std::string problem;
  auto posted = postcheck::WalkByCheckpoint(board.dir.Read(Board::kMain), &problem);
  ASSERT_EQ(problem, "");
  ASSERT_EQ(posted.size(), 2u);
  const std::string& header = posted[1].header;
  EXPECT_EQ(postcheck::Number(header, 1, 4), 2);
  EXPECT_EQ(Field(header, 5, 31), "JOHN SMITH");
  EXPECT_EQ(Field(header, 36, 22), "MARY JONES");
  EXPECT_EQ(Field(header, 75, 25), UpperCase(Field(reply->header, 71, 25)));
  EXPECT_EQ(Field(header, 75, 25), "RE: PACKET SIZES");
  EXPECT_EQ(header.substr(67, 8), reply->header.substr(8, 8));
  EXPECT_EQ(header.substr(58, 8), reply->header.substr(16, 5) + ":00");
  std::string expected = postcheck::Unpadded(reply->text);
  ASSERT_NE(expected.find("Thanks Mary, about 1 KB each."), std::string::npos) << expected;
  for (size_t at; (at = expected.find(std::string(1, kSep) + "---")) != std::string::npos;) {
    expected.replace(at + 1, 3, "...");
  }
  if (expected.back() != kSep) expected += kSep;
  EXPECT_EQ(postcheck::Unpadded(posted[1].text), expected);
  EXPECT_TRUE(Board::MailWaiting(board.UserRecord(Board::kMainUsers, "MARY JONES")));

  // CHAT joined and active, TECH no longer active.
  const std::string flags = board.dir.Read("LARK/LUSR.LKS").substr(16 + 80, 1);
  EXPECT_EQ(static_cast<uint8_t>(flags[0]) & 0x07, 0x05);
  EXPECT_FALSE(board.UserRecord(Board::kChatUsers, "JOHN SMITH").empty());
}

}  // namespace
}  // namespace lark::e2e
