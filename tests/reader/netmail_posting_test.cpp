/*
 * Posts messages written in the online editor through PostNetmailMessage and checks the stored
 * .MSG file, the caller's screen and the log. SetUp selects conference 2, which Message also puts
 * in the EditedMessage it builds. Answers to questions are queued before the post, because the
 * posting code asks them while it runs.
 */
#include "reader/netmail_posting.h"

#include <gtest/gtest.h>

#include "fidonet/netmail_fixture.h"
#include "rbbs/select_conference.h"

namespace lark::fidotest {
namespace {

class OnlineNetmailTest : public NetmailTest {
 protected:
  void SetUp() override {
    NetmailTest::SetUp();
    SelectConference(2);
  }
  static EditedMessage Message(std::vector<std::string> lines, bool is_private = false) {
    EditedMessage m;
    m.Conference = 2;
    m.To = "Bob Node";
    m.Subject = "Written online";
    m.Private = is_private;
    m.Lines = std::move(lines);
    return m;
  }
};

TEST_F(OnlineNetmailTest, TheEditorsLinesArePostedAsNetmailFromTheCaller) {
  h.clock.Set({2026, 12, 25, 10, 20, 30});
  // The leading TO: line is consumed as the address: it comes back as the INTL destination and as
  // dest_node 56, and the stored text starts at "First line".
  PostNetmailMessage(Message({"TO: 1:234/56", "First line", "Second line"}, true));
  const StoredMsg m = ParseStoredMsg(Msg(2));
  EXPECT_EQ(m.from, "John Smith");
  EXPECT_EQ(m.to, "Bob Node");
  EXPECT_EQ(m.subject, "Written online");
  EXPECT_EQ(m.date_time, std::string("25 Dec 26  10:20:30") + '\0');
  EXPECT_EQ(m.attribute, 0x0100 | 0x0001);  // Local, Private as chosen
  EXPECT_EQ(m.dest_node, 56);
  EXPECT_EQ(m.body, std::string("\x01INTL 1:234/56 1:100/2\rFirst line\rSecond line\r") +
                        "--- LKSP+ 4.00a\r * Origin: Test Board (1:100/2.0)\r" + '\0');
  const std::string shown = Shown();
  EXPECT_LT(shown.find("done."), shown.find("* NETMAIL MESSAGE *"));
  EXPECT_NE(shown.find("Message #2 posted in netmail area."), std::string::npos);
}

TEST_F(OnlineNetmailTest, APrivateMessageWhereNoneAreAllowedIsAskedAbout) {
  Door().conferences.Edit(2, [](ConferenceRecord& r) { r.PrivateAllowed = "N"; });
  // SetUp selected conference 2 before the edit, so the selection is dropped and made again for
  // the post to run under PrivateAllowed "N".
  ForgetCurrentConference();
  SelectConference(2);
  // Enter alone takes the default, which kills the message, so no file 2.MSG may appear.
  Answer("Post this msg as p(U)blic, or K)ill it ([ENTER] kills)? ", "\r");
  PostNetmailMessage(Message({"TO: 1:234/56", "Secret"}, true));
  EXPECT_FALSE(h.Exists("BBS/NETM/2.MSG"));
  EXPECT_EQ(Shown().find("* NETMAIL MESSAGE *"), std::string::npos);
}

TEST_F(OnlineNetmailTest, AMessageToAFullNetmailAreaIsRefusedAsForAFullBase) {
  Msg4096();
  PostNetmailMessage(Message({"TO: 1:234/56", "One too many"}));
  EXPECT_FALSE(h.Exists("BBS/NETM/4097.MSG"));
  EXPECT_NE(
      Shown().find("     Message base is full!\r\nUnable to post message:  Please notify SysOp!"),
      std::string::npos);
  EXPECT_NE(Log().find("     *** NETM message base FULL.  Online message not posted."),
            std::string::npos);
}

}  // namespace
}  // namespace lark::fidotest
