/*
 * Posts one online message through PostMsgDirMessage into a *.MSG echo area on the harness disk,
 * then checks the files, the screen and the log. The fixture builds the area and joins it; each
 * test differs only in what the folder holds before Post runs, and so in the number the new
 * message would get.
 */
#include "fidonet/msgdir_posting.h"

#include <gtest/gtest.h>

#include <string>

#include "fidonet/message/fido_message.h"
#include "rbbs/conference_fixture.h"
#include "rbbs/msgdir_fixture.h"
#include "rbbs/rbbs_raw.h"
#include "rbbs/select_conference.h"
#include "reply/editor_test_support.h"

namespace lark::editortest {
namespace {

// A message entered online for ECHO, a *.MSG echo area in C:\BBS\ECHO.
class MsgDirPostingTest : public EditorTest {
 protected:
  // The member record must be on disk before SelectConference joins the area, so that call stays
  // last.
  void SetUp() override {
    EditorTest::SetUp();
    Door().conferences.Assign({conftest::MsgDirConference("ECHO", "C:\\BBS\\ECHO", 5)});
    ForgetCurrentConference();
    Session().UserName = PadRight("JANE ROE", 31);
    Session().Security = 10;
    Session().HomeDir = "C:\\DOOR";
    h.WriteFile("DOOR/.keep", "");
    rawfile::DoorConfUser member;
    member.name = "JANE ROE";
    h.WriteFile("BBS/ECHO/ECHOU.LKS", member.Bytes());
    SelectConference(1);
  }
  void Post() {
    EditedMessage m;
    m.Conference = 1;
    m.To = "All";
    m.Subject = "Online";
    m.Lines = {"Typed online"};
    PostMsgDirMessage(m);
  }
  std::string Log() const { return h.ReadFile("DOOR/LKSP1.LOG"); }
};

// Number 1 is skipped because crashmail keeps its high-water mark in 1.msg.
TEST_F(MsgDirPostingTest, AnEmptyAreaGetsItsFirstMessageAsTwo) {
  Post();
  EXPECT_FALSE(h.Exists("BBS/ECHO/1.MSG"));
  // Past the fixed header, the stored text ends its line with a carriage return and closes with a
  // NUL.
  EXPECT_EQ(h.ReadFile("BBS/ECHO/2.MSG").substr(kMsgHeaderSize),
            std::string("Typed online\r") + '\0');
  EXPECT_TRUE(Shows(" Message #2 posted."));
}

// The door reads no message past 4096: the message is refused as for a full
// message file.
TEST_F(MsgDirPostingTest, AnAreaWhoseNextNumberIsPast4096IsFull) {
  const std::string last = msgdir::Message().Bytes();
  h.WriteFile("BBS/ECHO/4096.MSG", last);
  // The index names 4096 as the last message, so the next number would be 4097.
  h.WriteFile("BBS/ECHO/ECHOU.NDX", msgdir::IndexEntry(4096, last));
  Post();
  EXPECT_FALSE(h.Exists("BBS/ECHO/4097.MSG"));
  EXPECT_TRUE(Shows("     Message base is full!"));
  EXPECT_TRUE(Shows("Unable to post message:  Please notify SysOp!"));
  EXPECT_NE(Log().find("     *** ECHO message base FULL.  Online message not posted."),
            std::string::npos);
}

}  // namespace
}  // namespace lark::editortest
