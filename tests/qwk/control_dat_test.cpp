#include "qwk/control_dat.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "extras_test_support.h"
#include "session/session_test_support.h"

namespace lark::testing {
namespace {

// Builds one conference section of the configuration text. The number goes into the section name
// and both file names, so conferences never share files.
std::string Conference(int n, const std::string& name, const std::string& join = "Y",
                       int read_security = 1) {
  return "\n[conference " + std::to_string(n) + "]\nName = " + name + "\nUserFile = C:\\BBS\\U" +
         std::to_string(n) + ".DEF\nMsgFile = C:\\BBS\\M" + std::to_string(n) +
         ".DEF\nReadSecurity = " + std::to_string(read_security) + "\nJoinAllowed = " + join + "\n";
}

class ControlDatTest : public ExtrasTest {
 protected:
  ControlDatTest() {
    // 1 a member; 2 not a member and not joinable; 3 an unused slot; 4 not
    // looked up yet, joinable; 5 not available; 6 not a member, joinable
    // but above the caller's level.
    LoadConfig(TestConfigText("BbsCity = Springfield, OR\nBbsPhone = 555-555-0123\n",
                              Conference(2, "SYSOP", "N", 1) + Conference(3, "{empty}") +
                                  Conference(4, "CHAT") + Conference(5, "TECH") +
                                  Conference(6, "ELITE", "Y", 9)));
    // A positive value is the caller's user record, -1 means he has none, and -2 that the
    // conference is not available. Conference 4 keeps 0, not looked up.
    Conferences().Call(1).ConfUserRec = 3;
    Conferences().Call(2).ConfUserRec = -1;
    Conferences().Call(5).ConfUserRec = -2;
    Conferences().Call(6).ConfUserRec = -1;
    // Selecting conference 4 will find that the caller is not a member, so it is listed only
    // because he may join it.
    Stand(4, {-1});
  }

  // The count field is passed with its padding, five characters wide, as in "1    " or "-1   ".
  static std::string Head(const std::string& count_field) {
    return "Test Board\r\n"
           "Springfield, OR\r\n"
           "555-555-0123\r\n"
           "JANE DOE, Sysop\r\n"
           "00000,TESTBBS\r\n"
           "12-23-2026,14:00:00\r\n"
           "JOHN SMITH\r\n"
           "\r\n"
           "0\r\n"
           "0\r\n" +
           count_field + "\r\n";
  }
  static constexpr const char* kTail = "PRELOG\r\nNEWS\r\nEPILOG\r\n";
};

TEST_F(ControlDatTest, ListsMembersAndJoinableConferencesAndRewritesTheCount) {
  ASSERT_EQ(WriteControlDat(caller), 0);
  // Six conferences: line 11 first says 5, then the two listed minus 1.
  EXPECT_EQ(h.ReadFile("DOOR/CONTROL.DAT"), Head("1    ") + "1 \r\nMAIN\r\n4 \r\nCHAT\r\n" + kTail);
  EXPECT_EQ(Selections(4), 1) << "a conference not looked up yet is selected once";
  EXPECT_EQ(Selections(2), 0) << "known standings need no selection";
}

// With two conferences, both listed, the count is 2 - 1 = 1 from the start.
TEST_F(ControlDatTest, CountStaysWhenEveryConferenceIsListed) {
  LoadConfig(TestConfigText("BbsCity = Springfield, OR\nBbsPhone = 555-555-0123\n",
                            Conference(2, "CHAT")));
  Conferences().Call(2).ConfUserRec = 7;
  ASSERT_EQ(WriteControlDat(caller), 0);
  EXPECT_EQ(h.ReadFile("DOOR/CONTROL.DAT"), Head("1    ") + "1 \r\nMAIN\r\n2 \r\nCHAT\r\n" + kTail);
}

// One conference fewer than the first count: the count line must say so, or
// a reader would take the line after the list for a conference.
TEST_F(ControlDatTest, TheCountIsRewrittenWhenJustOneConferenceIsLeftOut) {
  LoadConfig(TestConfigText("BbsCity = Springfield, OR\nBbsPhone = 555-555-0123\n",
                            Conference(2, "TECH")));
  Conferences().Call(2).ConfUserRec = -2;  // not available
  ASSERT_EQ(WriteControlDat(caller), 0);
  EXPECT_EQ(h.ReadFile("DOOR/CONTROL.DAT"), Head("0    ") + "1 \r\nMAIN\r\n" + kTail);
}

TEST_F(ControlDatTest, OnlyActiveConferencesWithThatOption) {
  caller.OptionFlags = PacketCaller::kOnlyActiveInControl;
  active.erase(1);
  active.insert(4);  // not looked up (0) counts as not negative
  active.insert(5);  // not available: never listed
  ASSERT_EQ(WriteControlDat(caller), 0);
  EXPECT_EQ(h.ReadFile("DOOR/CONTROL.DAT"), Head("0    ") + "4 \r\nCHAT\r\n" + kTail);
  EXPECT_TRUE(NoSelections());
}

TEST_F(ControlDatTest, NoConferenceListed) {
  // Conference 1 is now unavailable and 4 turns out so when selected. Nothing is listed, the count
  // is 0 - 1, and the closing names follow the heading directly.
  Conferences().Call(1).ConfUserRec = -2;
  Stand(4, {-2});
  ASSERT_EQ(WriteControlDat(caller), 0);
  EXPECT_EQ(h.ReadFile("DOOR/CONTROL.DAT"), Head("-1   ") + kTail);
}

TEST_F(ControlDatTest, CallerNameIsCutTo25AndPacketIdUpperCased) {
  // The 25th character is the blank after ROSE, so 24 characters remain.
  Session().FullName = "ALEXANDRA CATHERINE ROSE SMITH";
  Config().PacketId = "testbbs";
  ASSERT_EQ(WriteControlDat(caller), 0);
  std::string text = h.ReadFile("DOOR/CONTROL.DAT");
  EXPECT_NE(text.find("\r\n00000,TESTBBS\r\n"), std::string::npos) << text;
  // Cut at 25 characters, the blank at the cut removed.
  EXPECT_NE(text.find("\r\nALEXANDRA CATHERINE ROSE\r\n"), std::string::npos) << text;
}

TEST_F(ControlDatTest, ShowsProgressAndDone) {
  ASSERT_EQ(WriteControlDat(caller), 0);
  std::string shown = WithoutEscapes(Sent());
  // A search from the back limited to position 0 can match only at the very start of the text.
  EXPECT_EQ(shown.rfind("Assembling QWK packet  ", 0), 0u) << shown;
  EXPECT_NE(shown.find("\b- Done\r\n\r\n"), std::string::npos) << shown;
}

TEST_F(ControlDatTest, AFileThatCannotBeCreatedIsReported) {
  // A directory of the same name makes creating the file fail, whatever rights the test runs with.
  std::filesystem::create_directories(h.HostPath("DOOR/CONTROL.DAT"));
  EXPECT_NE(WriteControlDat(caller), 0);
  EXPECT_NE(Log().find("creating CONTROL.DAT"), std::string::npos) << Log();
}

}  // namespace
}  // namespace lark::testing
