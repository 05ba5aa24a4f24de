#include "fidonet/netmail_reply.h"

#include <gtest/gtest.h>

#include "fidonet/netmail_fixture.h"
#include "rbbs/door_user_session.h"
#include "rbbs/rbbs_raw.h"
#include "reply/reply_routing.h"
#include "reply/reply_test_support.h"

namespace lark::fidotest {
namespace {

using replytest::PacketBlock;
using replytest::ReplyBlock;

class NetmailReplyTest : public NetmailTest {
 protected:
  void SetUp() override {
    NetmailTest::SetUp();
    rawfile::DoorConfUser member;
    member.name = "JOHN SMITH";
    h.WriteFile("BBS/NETM/NETMU.LKS", member.Bytes());
    LoadDoorUser();
  }
  ReplyRunSummary Run(const std::string& replies) {
    h.WriteFile("DOOR/TESTBBS.MSG", PacketBlock() + replies);
    std::unique_ptr<File> file;
    EXPECT_EQ(Files().OpenFile("TESTBBS.MSG", OpenMode::kBinary, &file), 0);
    return ProcessReplyMessages(*file);
  }
};

TEST_F(NetmailReplyTest, AToLineInAReplyPostsItWithNoQuestionAndWithoutTheLine) {
  ReplyBlock r;
  r.conference = "2";
  r.to = "Bob Node";
  r.from = "JOHN SMITH";
  r.subject = "Greetings";
  r.date = "12-01-26";
  r.time = "09:15";
  // No answers are scripted: any question would wait until the idle limit ends the call.
  const ReplyRunSummary summary =
      Run(r.Bytes("TO: 1:234/56\xE3Hello Bob\xE3"
                  "Bye\xE3"));
  EXPECT_EQ(summary.posted, 1);
  EXPECT_EQ(summary.notices, 0);
  const StoredMsg m = ParseStoredMsg(Msg(2));
  EXPECT_EQ(m.to, "Bob Node");
  EXPECT_EQ(m.from, "JOHN SMITH");
  EXPECT_EQ(m.subject, "Greetings");
  EXPECT_EQ(m.date_time, std::string("01 Dec 26  09:15:00") + '\0');
  EXPECT_EQ(m.dest_net, 234);
  EXPECT_EQ(m.dest_node, 56);
  EXPECT_EQ(m.attribute, 0x0100);
  EXPECT_EQ(m.body, std::string("\x01INTL 1:234/56 1:100/2\rHello Bob\rBye\r") +
                        "--- LKSP+ 4.00a\r * Origin: Test Board (1:100/2.0)\r" + '\0');
  EXPECT_NE(Shown().find("Conf: NETM      To: Bob Node  Re: Greetings"), std::string::npos);
  EXPECT_NE(Log().find("Conf: NETM      To: Bob Node  Re: Greetings"), std::string::npos);
  EXPECT_EQ(Shown().find("Send message [N]ormally or C)rash? "), std::string::npos);
}

TEST_F(NetmailReplyTest, ALongReplyIsReadInChunksWithTearLinesNeutralisedAcrossThem) {
  // 50 lines of 60 bytes: three chunks of 20 blocks; one tear line falls
  // across the first cut, the caller's own at the end stays the last line.
  std::string text = "TO: 1:234/56\xE3";
  for (int i = 0; i < 50; ++i) {
    std::string line = "Line " + std::to_string(i) + std::string(52, '.');
    text += line + '\xE3';
  }
  const size_t cut = 20 * 128;
  text.insert(cut - 2, "\xE3---x\xE3");
  ReplyBlock r;
  r.conference = "2";
  ASSERT_EQ(Run(r.Bytes(text)).posted, 1);
  const std::string body = ParseStoredMsg(Msg(2)).body;
  EXPECT_NE(body.find("\r...x\r"), std::string::npos);
  EXPECT_EQ(body.find("\r---x"), std::string::npos);
  EXPECT_NE(body.find("Line 49" + std::string(52, '.') + "\r--- LKSP+"), std::string::npos);
}

// Long header lines at the top of a netmail reply: the names and subject
// they give reach the stored message (cut to its fields), and they leave
// the text, so the automatic address line after them is still found.
TEST_F(NetmailReplyTest, AReplyToAFullNetmailAreaIsRefusedAsForAFullBase) {
  const std::string last = Msg4096();
  ReplyBlock r;
  r.conference = "2";
  r.to = "Bob Node";
  r.from = "JOHN SMITH";
  const ReplyRunSummary summary = Run(r.Bytes("TO: 1:234/56\xE3One too many\xE3"));
  EXPECT_EQ(summary.posted, 0);
  EXPECT_EQ(summary.full, 1);
  EXPECT_FALSE(h.Exists("BBS/NETM/4097.MSG"));
  EXPECT_EQ(h.ReadFile("BBS/NETM/4096.MSG"), last);
  EXPECT_NE(
      Shown().find("     NETM message base is full!  Message not posted!  PLEASE notify Sysop!"),
      std::string::npos);
  EXPECT_NE(Log().find("     *** NETM full!  Above msg not posted ***"), std::string::npos);
}

struct HeadLineCase {
  const char* name;
  std::string head;  // the lines before "TO: 1:234/56"
  std::string to, subject;
  std::string text;  // the stored body between the kludge line and the tear line
};

class NetmailReplyHeadLinesTest : public NetmailReplyTest,
                                  public ::testing::WithParamInterface<HeadLineCase> {};

const std::string kSubject50 = "A fifty character subject line for the netmail...";
const std::string kLongTo = "Maximiliana Wilhelmina Abercrombie-Smythe";  // 41 characters

TEST_P(NetmailReplyHeadLinesTest, TheTakenLinesFillTheHeaderAndLeaveTheText) {
  const HeadLineCase& c = GetParam();
  ReplyBlock r;
  r.conference = "2";
  r.to = "Bob Node";
  r.from = "JOHN SMITH";
  r.subject = "Greetings";
  // No answers are scripted: the automatic address must still be found.
  ASSERT_EQ(Run(r.Bytes(c.head + "TO: 1:234/56\xE3Hello Bob\xE3")).posted, 1);
  const StoredMsg m = ParseStoredMsg(Msg(2));
  EXPECT_EQ(m.to, c.to);
  EXPECT_EQ(m.from, "JOHN SMITH");
  EXPECT_EQ(m.subject, c.subject);
  EXPECT_EQ(m.dest_node, 56);
  EXPECT_EQ(m.body, "\x01INTL 1:234/56 1:100/2\r" + c.text +
                        "--- LKSP+ 4.00a\r * Origin: Test Board (1:100/2.0)\r" + '\0');
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NetmailReplyHeadLinesTest,
    ::testing::Values(
        HeadLineCase{"LongToAndSubject",
                     "To: Bartholomew Fitzgerald-Johnson\xE3Subject: " + kSubject50 + "\xE3\xE3",
                     "Bartholomew Fitzgerald-Johnson", kSubject50, "Hello Bob\r"},
        HeadLineCase{"ANameLongerThanTheFieldIsCut", "To: " + kLongTo + "\xE3\xE3",
                     kLongTo.substr(0, 35), "Greetings", "Hello Bob\r"},
        // Longer than the first chunk of 20 blocks: the address line is still
        // the first line of the text after it.
        HeadLineCase{"AHeadLongerThanAChunk", "Subject: " + std::string(3000, 's') + "\xE3\xE3",
                     "Bob Node", std::string(71, 's'), "Hello Bob\r"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lark::fidotest
