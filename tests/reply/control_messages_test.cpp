/*
 * Runs reply blocks that carry requests to the door and checks their effect on the caller's active
 * conferences, stored pointers, screen and log. Door puts the request in the subject, while
 * QmailBytes puts it in the text under the subject CONFIG; both kinds go through Run, whose
 * summary separates control replies from posted ones. Flags and pointers carry over from one Run
 * to the next within a test, so the order of many cases matters.
 */
#include "reply/control_messages.h"

#include <gtest/gtest.h>

#include <string>

#include "fidonet/message/fido_message.h"
#include "rbbs/msgdir_fixture.h"
#include "reply_run_fixture.h"

namespace lark::replytest {
namespace {

const std::string kSep = "\xE3";

class ControlMessageTest : public ReplyRunTest {
 protected:
  ReplyBlock Door(const std::string& conference, const std::string& subject) const {
    ReplyBlock r;
    r.to = "larkspr+";
    r.conference = conference;
    r.subject = subject;
    return r;
  }
  // The block's conference is left at its default, and the line itself names the conference to act
  // on. "RESET 2 50" thus works on TECH although the summary line shows MAIN.
  std::string QmailBytes(const std::string& line) const {
    ReplyBlock r;
    r.to = "QMAIL";
    r.subject = "CONFIG";
    return r.Bytes(line + kSep);
  }
  bool Active(int n) { return IsConferenceActive(Profile().ActiveFlags, n); }
  // Takes the pointer as a 16-bit integer at offset 50 of the caller's record in the given user
  // file.
  int StoredLastRead(const std::string& user_file) {
    return rawfile::Int16At(CallerRecord(user_file), 50);
  }
  std::string Log() { return h.ReadFile("DOOR/LKSP1.LOG"); }
};

TEST_F(ControlMessageTest, AddInLowerCaseActivatesAndDropDeactivates) {
  ReplyRunSummary summary = Run(Door("2", "add").Bytes(""));
  EXPECT_EQ(summary.control, 1);
  EXPECT_TRUE(Active(2));
  // The summary line echoes the addressee and subject in the case they were written, although the
  // request is matched without regard to case.
  EXPECT_NE(Shown().find("Conf: TECH      To: " + PadRight("larkspr+", 25) + "  Re: add\r\n"),
            std::string::npos)
      << Shown();
  EXPECT_NE(Shown().find("     Conference added\r\n"), std::string::npos);
  EXPECT_NE(Log().find("     Conference added"), std::string::npos);
  // A request is acted on and not stored as a message in the conference it names.
  EXPECT_TRUE(Messages("BBS/TECHM.DEF").empty());

  Run(Door("2", "ADD").Bytes(""));
  EXPECT_NE(Shown().find("     Conference already active!"), std::string::npos);

  // The stored record carries the flag: a fresh load finds it.
  Run(Door("2", "Drop").Bytes(""));
  EXPECT_FALSE(Active(2));
  EXPECT_NE(Shown().find("     Conference dropped"), std::string::npos);
  Run(Door("2", "ADD").Bytes(""));
  // Emptying the profile in memory first means that the flag checked below can only come from the
  // load.
  Profile() = ProfileState();
  LoadDoorUser();
  EXPECT_TRUE(Active(2));
}

TEST_F(ControlMessageTest, QmailResetFormsMoveThePointer) {
  TechHighest(100);
  Run(QmailBytes("ADD 2"));
  ASSERT_TRUE(Active(2));
  // Each case starts from the pointer the one before it left, so they can't be reordered. With 100
  // as the highest message, L-20 gives 80, +5 gives 85, +500 stops at 100, -30 gives 70 and -500
  // stops at 0. A plain number is absolute, L alone is the highest message, and no argument means
  // 0.
  struct Case {
    const char* line;
    int pointer;
  } cases[] = {
      {"RESET 2 L-20", 80}, {"RESET 2 +5", 85}, {"RESET 2 +500", 100}, {"RESET 2 -30", 70},
      {"reset 2 -500", 0},  {"RESET 2 42", 42}, {"RESET 2 L", 100},    {"RESET 2", 0},
  };
  for (const Case& c : cases) {
    Run(QmailBytes(c.line));
    EXPECT_EQ(StoredLastRead("BBS/TECHU.DEF"), c.pointer) << c.line;
    EXPECT_NE(Shown().find("     Message pointer updated to " + std::to_string(c.pointer) + "\r\n"),
              std::string::npos)
        << c.line;
  }
}

TEST_F(ControlMessageTest, ResetOutsideTheBaseRepeatsTheSummaryAndChangesNothing) {
  TechHighest(100);
  // Both requests travel in one run and are handled in order: the reset is accepted only because
  // the ADD before it made conference 2 active.
  Run(QmailBytes("ADD 2") + QmailBytes("RESET 2 50"));
  ASSERT_EQ(StoredLastRead("BBS/TECHU.DEF"), 50);
  // Both targets lie outside 0 to 100: 101 is past the highest message and L-101 comes to -1.
  // Unlike the signed steps from the current pointer, these forms are refused rather than brought
  // back into range.
  for (const char* line : {"RESET 2 101", "RESET 2 L-101"}) {
    h.line->output.clear();
    Run(QmailBytes(line));
    EXPECT_EQ(StoredLastRead("BBS/TECHU.DEF"), 50) << line;
    EXPECT_NE(
        Shown().find("     Conf: MAIN      To: " + PadRight("QMAIL", 25) + "  Re: CONFIG\r\n"),
        std::string::npos)
        << Shown();
  }
}

TEST_F(ControlMessageTest, RefusalsAndUnknownRequests) {
  // Conference 2 is never added here, which is why the first reset is refused. DROP is reported as
  // done even for a number as large as 9999999, while a negative number in RESET gets the same
  // refusal as an inactive conference.
  struct Case {
    std::string bytes;
    const char* result;
  } cases[] = {
      {QmailBytes("RESET 2 5"), "Pointer not reset - conference not active in LARKSPUR."},
      {QmailBytes("ADD 2 NOW"), "Unknown request."},
      {QmailBytes("ADD"), "Unknown request."},
      {QmailBytes("ADD 99"), "Unable to add conference.  Please check with sysop."},
      {QmailBytes("ADD 4"), "Unable to add conference.  Please check with sysop."},
      {QmailBytes("DROP 9999999"), "Conference dropped"},
      {QmailBytes("RESET -7 5"), "Pointer not reset - conference not active in LARKSPUR."},
      {Door("2", "HELLO").Bytes(""), "Unknown request."},
  };
  for (const Case& c : cases) {
    h.line->output.clear();
    ReplyRunSummary summary = Run(c.bytes);
    // A refused or unknown request still counts as control, so it doesn't fall through to being
    // posted as mail.
    EXPECT_EQ(summary.control, 1);
    EXPECT_NE(Shown().find(std::string("     ") + c.result + "\r\n"), std::string::npos)
        << c.result << "\n"
        << Shown();
  }
  EXPECT_TRUE(Messages("BBS/MAINM.DEF").empty());
  EXPECT_TRUE(Messages("BBS/TECHM.DEF").empty());
}

// A reader writes an addressee too long for the header, or one it wants
// kept whole, as a long header line: one that names the door makes the
// reply a request, whatever the header's To says, and the request is never
// posted.  Without the conventions the line is only text.
TEST_F(ControlMessageTest, AHeadLineNamingTheDoorMakesARequest) {
  Run(Door("2", "ADD").Bytes(""));
  ASSERT_TRUE(Active(2));
  ReplyBlock all = Door("2", "DROP");
  all.to = "ALL";
  // Copied from the block addressed to ALL, so only the "To: Qmail" line in its text can turn it
  // into a request.
  ReplyBlock qmail = all;
  qmail.subject = "CONFIG";
  ReplyBlock someone = Door("2", "DROP");
  TechHighest(100);
  // The order keeps each request meaningful: the first drops TECH, the second adds it again
  // through its Subject line, which overrides DROP, and the reset then finds it active. The last
  // case drops it once more.
  struct Case {
    std::string bytes;
    std::string result;
    std::string summary;  // the summary line shows the To and Subject taken
  } cases[] = {
      {all.Bytes("To: LARKSPR+" + kSep + kSep + "why not" + kSep), "Conference dropped",
       "Conf: TECH      To: " + PadRight("LARKSPR+", 25) + "  Re: DROP"},
      {all.Bytes("To: larkspr+" + kSep + "Subject: add" + kSep), "Conference added",
       "Conf: TECH      To: " + PadRight("larkspr+", 25) + "  Re: add"},
      {qmail.Bytes("To: Qmail" + kSep + kSep + "RESET 2 42" + kSep),
       "Message pointer updated to 42",
       "Conf: TECH      To: " + PadRight("Qmail", 25) + "  Re: CONFIG"},
      // The header names the door and a head line someone else.
      {someone.Bytes("To: Someone With A Very Long Name Indeed" + kSep + kSep + "x" + kSep),
       "Conference dropped", "Conf: TECH      To: " + PadRight("larkspr+", 25) + "  Re: DROP"},
  };
  for (const Case& c : cases) {
    h.line->output.clear();
    const ReplyRunSummary summary = Run(c.bytes);
    EXPECT_EQ(summary.control, 1) << c.result;
    EXPECT_EQ(summary.posted, 0) << c.result;
    // The result must follow directly on the summary line, which ties it to the To and Subject
    // actually taken.
    EXPECT_NE(Shown().find(c.summary + "\r\n     " + c.result + "\r\n"), std::string::npos)
        << c.result << "\n"
        << Shown();
  }
  // The pointer set by the third case survives the drop in the fourth.
  EXPECT_EQ(StoredLastRead("BBS/TECHU.DEF"), 42);
  EXPECT_TRUE(Messages("BBS/TECHM.DEF").size() == 1u);  // TechHighest's own message only
  EXPECT_TRUE(Messages("BBS/MAINM.DEF").empty());

  // The last case left TECH dropped. It is made active again so that the final check can tell a
  // DROP that was merely posted as text from one that was carried out.
  Run(Door("2", "ADD").Bytes(""));
  Config().QwkExtensions = "N";
  const ReplyRunSummary plain = Run(all.Bytes("To: LARKSPR+" + kSep + kSep + "why not" + kSep));
  EXPECT_EQ(plain.control, 0);
  EXPECT_EQ(plain.posted, 1);
  EXPECT_TRUE(Active(2));
}

// The handler selects the conference it works on; the reply after it goes
// to its own conference again.
TEST_F(ControlMessageTest, TheNextReplyIsPostedInItsOwnConference) {
  ReplyBlock after;
  after.conference = "1";
  after.subject = "AFTER";
  Run(QmailBytes("ADD 2") + after.Bytes("x" + kSep));
  auto messages = Messages("BBS/MAINM.DEF");
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(Field(messages[0].header, 75, 25), "AFTER");
  EXPECT_TRUE(Messages("BBS/TECHM.DEF").empty());
}

}  // namespace
}  // namespace lark::replytest

namespace lark::replytest {
namespace {

// A *.MSG conference's pointer is the key of the message it lands on; a
// number in a gap lands on the nearest lower message.
TEST_F(ControlMessageTest, ResetInAMessageDirectoryStoresAKey) {
  // Number 4 is left out to make the gap that the cases below land in.
  for (int n : {1, 2, 3, 5, 6}) {
    msgdir::Message m;
    m.subject = "Message " + std::to_string(n);
    h.WriteFile("BBS/FILES/" + std::to_string(n) + ".MSG", m.Bytes());
  }
  // Computes the expected key from the header of the file itself, since the stored pointer is a
  // key and not the message number.
  auto key_of = [&](int n) {
    return MessageKey(MsgHeader(h.ReadFile("BBS/FILES/" + std::to_string(n) + ".MSG")));
  };
  Run(QmailBytes("ADD 3"));
  ASSERT_TRUE(Active(3));
  // The number shown is the one asked for, while the key belongs to the message landed on: "RESET
  // 3 4" shows 4 but stores the key of 3. The -2 case counts from the 6 that L has just set,
  // giving 4, and so also stores the key of 3. Zero stores a key of 0.
  struct Case {
    const char* line;
    int16_t key;
    int shown;
  } cases[] = {{"RESET 3 3", key_of(3), 3},
               {"RESET 3 4", key_of(3), 4},
               {"RESET 3 L", key_of(6), 6},
               {"RESET 3 -2", key_of(3), 4},
               {"RESET 3 0", 0, 0}};
  for (const Case& c : cases) {
    Run(QmailBytes(c.line));
    EXPECT_EQ(rawfile::Int16At(h.ReadFile("BBS/FILES/FILESU.LKS"), 31), c.key) << c.line;
    EXPECT_NE(Shown().find("     Message pointer updated to " + std::to_string(c.shown) + "\r\n"),
              std::string::npos)
        << c.line;
  }
}

}  // namespace
}  // namespace lark::replytest
