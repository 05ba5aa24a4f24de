#include "reader/read_messages_command.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rbbs/conference_state.h"
#include "reader_fixture.h"

namespace lark::readertest {
namespace {

// Messages 4 and 5 read already; 6 to ALL; 7 private to Mary's friend; 8 to
// the caller "and more words"; 9 killed.
std::vector<StoredText> MixedBase() {
  StoredText hidden = Msg(7, "BOB BROWN");
  hidden.header.status = '*';
  StoredText killed = Msg(9);
  killed.header.active = 0xE2;
  return {Msg(4), Msg(5), Msg(6), hidden, Msg(8, "JOHN SMITH AND FRIENDS"), killed};
}

class ReadMessagesTest : public ReaderTest {
 protected:
  void SetUp() override {
    ReaderTest::SetUp();
    ConnectRemoteCaller();
  }
  // From the list: no descriptions, conference 1; then the start answer.
  void ChooseMain(const std::string& start) {
    Keys({"n", "1"});
    Start(start);
  }
  // The answer to the start question; the search that follows looks for an
  // abort key, which a person has not typed yet.
  void Start(const std::string& answer) {
    Keys({answer});
    keys.Pause(1);
  }
  // Reads since last on, answering every Next question with Enter; the
  // numbers of the messages shown.
  std::vector<int> ReadSinceLastOn(int next_answers) {
    ChooseMain("");
    for (int i = 0; i < next_answers; ++i) Keys({""});
    LeaveCommand();
    Run(ReadMessagesCommand);
    std::vector<int> shown;
    for (int n = 1; n <= 9; ++n) {
      if (Saw("NUMBER " + std::to_string(n))) shown.push_back(n);
    }
    return shown;
  }
  void LeaveCommand() { Keys({"n", "q"}); }
};

TEST_F(ReadMessagesTest, SinceLastOnHidesOthersPrivateMailFromAnOrdinaryCaller) {
  WriteMessages(MixedBase());
  EXPECT_EQ(ReadSinceLastOn(2), (std::vector<int>{6, 8}));
  EXPECT_FALSE(Saw("No new messages."));
  EXPECT_EQ(StoredPointer(), 5) << "option M is off";
  EXPECT_FALSE(Saw("Updating message pointers..."));
}

TEST_F(ReadMessagesTest, TheSysopSeesPrivateMail) {
  // His security in the conference's user file is the sysop's.
  rawfile::UserRecord record;
  record.name = kCaller;
  record.security = 100;
  record.last_read = 5;
  h.WriteFile(kUsers, profiletest::UserFile(
                          profiletest::kRecords,
                          {{profiletest::FirstProbe(kCaller, profiletest::kRecords), record}}));
  WriteMessages(MixedBase());
  EXPECT_EQ(ReadSinceLastOn(3), (std::vector<int>{6, 7, 8}));
}

TEST_F(ReadMessagesTest, OptionMMovesThePointerToTheHighestHeaderRead) {
  SetMoreFlags(kMoreUpdateAfterReading);
  WriteMessages(MixedBase());
  EXPECT_EQ(ReadSinceLastOn(2), (std::vector<int>{6, 8}));
  // Message 9 is killed but its header was read.
  EXPECT_EQ(StoredPointer(), 9);
  EXPECT_TRUE(Saw("Updating message pointers..."));
}

TEST_F(ReadMessagesTest, PersonalOnlyShowsMailToTheCaller) {
  WriteMessages(MixedBase());
  Keys({"n", "1", "p", "p", "p"});  // P three times: personal only
  Start("");
  Keys({""});
  LeaveCommand();
  Run(ReadMessagesCommand);
  EXPECT_FALSE(Saw("NUMBER 6"));
  EXPECT_TRUE(Saw("NUMBER 8"));
  EXPECT_TRUE(Saw("Personal messages only"));
}

TEST_F(ReadMessagesTest, PersonalOnlyWithNoPersonalMailSaysNoNewMessages) {
  WriteMessages({Msg(6), Msg(7)});
  Keys({"n", "1", "P"});
  Start("");
  LeaveCommand();
  Run(ReadMessagesCommand);
  EXPECT_FALSE(Saw("NUMBER 6"));
  EXPECT_TRUE(Saw("No new messages."));
}

TEST_F(ReadMessagesTest, AStartNumberBelowTheLowestStartsAtTheFirst) {
  WriteMessages({Msg(6), Msg(7)});
  ChooseMain("2");
  Keys({"", ""});
  LeaveCommand();
  Run(ReadMessagesCommand);
  EXPECT_TRUE(Saw("(6 - 7)? "));
  EXPECT_TRUE(Saw("NUMBER 6"));
  EXPECT_TRUE(Saw("NUMBER 7"));
}

TEST_F(ReadMessagesTest, NAtNextStopsReading) {
  WriteMessages({Msg(6), Msg(7)});
  ChooseMain("");
  Keys({"n"});
  LeaveCommand();
  Run(ReadMessagesCommand);
  EXPECT_TRUE(Saw("NUMBER 6"));
  EXPECT_FALSE(Saw("NUMBER 7"));
}

TEST_F(ReadMessagesTest, ExpertModeAsksForTheNumber) {
  Session().ExpertMode = true;
  WriteMessages({Msg(6)});
  Keys({"1"});
  Start("");
  Keys({""});
  Keys({"l", "n", "q"});  // L: the list; Q leaves it
  Run(ReadMessagesCommand);
  EXPECT_TRUE(Saw("Conference number (1 to 1), L)ist, or [Q]uit? "));
  EXPECT_TRUE(Saw("NUMBER 6"));
  EXPECT_TRUE(Saw("Available conferences:"));
  for (const char* leave : {"", "q"}) {
    keys.Type(std::string(leave) + "\r");
    Run(ReadMessagesCommand);
  }
}

TEST_F(ReadMessagesTest, NotAMemberOrNoSuchConference) {
  // Conference 2 has a user file without the caller and does not let him join.
  Door().conferences.push_back(
      profiletest::RbbsConference("CLOSED", "C:\\BBS\\CLOSEDU.DEF", 1, "N"));
  Config().ConferenceCount = 2;
  WriteOthersFile("BBS/CLOSEDU.DEF");
  Session().ExpertMode = true;
  Keys({"2", "q"});
  Run(ReadMessagesCommand);
  EXPECT_TRUE(Saw("You are not a member of this conference."));
}

// Pages of a long message: the More question after the 18th line (5 header
// rows), then every 23 lines; the Next question after the text.
TEST_F(ReadMessagesTest, LongMessagesPauseAtTheLineCounter) {
  struct Case {
    int lines;
    std::vector<int> more_after;
  };
  for (const Case& c : {Case{30, {18}}, Case{60, {18, 41}}, Case{18, {}}}) {
    SCOPED_TRACE(c.lines);
    h.line->output.clear();
    WriteMessages({Msg(6, "ALL", Numbered(c.lines))});
    ChooseMain("");
    for (size_t i = 0; i < c.more_after.size(); ++i) Keys({""});
    Keys({""});
    LeaveCommand();
    Run(ReadMessagesCommand);
    const std::string sent = Sent();
    size_t from = 0;
    for (int after : c.more_after) {
      const std::string here = "line " + std::to_string(after) + "\r\nMore ([Y]es, N)o, R)eply)? ";
      const size_t at = sent.find(here, from);
      ASSERT_NE(at, std::string::npos) << sent;
      from = at + here.size();
    }
    EXPECT_EQ(testing::CountOf(sent, "More ([Y]es, N)o, R)eply)? "),
              static_cast<int>(c.more_after.size()));
    EXPECT_NE(sent.find("line " + std::to_string(c.lines) +
                        "\r\n\r\nNext message ([Y]es, N)o, R)eply)? "),
              std::string::npos);
  }
}

TEST_F(ReadMessagesTest, NAtMoreSkipsTheRestButAsksNext) {
  WriteMessages({Msg(6, "ALL", Numbered(30)), Msg(7)});
  ChooseMain("");
  Keys({"n", ""});
  Keys({""});
  LeaveCommand();
  Run(ReadMessagesCommand);
  EXPECT_FALSE(Saw("line 19"));
  EXPECT_TRUE(Saw("NUMBER 7"));
}

TEST_F(ReadMessagesTest, RAtMoreRepliesWithTheQuoteAndReadingGoesOn) {
  StoredText long_one = Msg(6, "JOHN SMITH", Numbered(30));
  long_one.header.from = "MARY ANN JONES";
  WriteMessages({long_one, Msg(7)});
  ChooseMain("");
  Keys({"r", "y"});  // reply at the More question, quoted
  Keys({""});        // the listing of the quote pauses after 20 lines
  Keys({"S", "U"});  // save at once, public
  keys.Pause(60);    // the pause after looking for the addressee
  Keys({"n"});       // Next after message 7
  LeaveCommand();
  Run(ReadMessagesCommand);
  const std::string sent = Sent();
  EXPECT_EQ(sent.find("\nline 19\r\n"), std::string::npos) << "the rest of the text is skipped";
  EXPECT_EQ(testing::CountOf(sent, "Next message"), 1)
      << "no Next question for the message answered";
  EXPECT_TRUE(Saw("  To: MARY ANN JONES"));
  EXPECT_TRUE(Saw("30: MA> line 30"));
  EXPECT_TRUE(Saw("NUMBER 7"));
  // The reply is message 8 of the file, with every quoted line.
  std::string problem;
  const std::string base = h.ReadFile(kMessages);
  EXPECT_NE(base.find("MA> line 1\xE3MA> line 2\xE3"), std::string::npos);
}

TEST_F(ReadMessagesTest, ReadingPersonalMailStampsItReceived) {
  WriteMessages({Msg(6, "JOHN SMITH"), Msg(7)});
  ChooseMain("");
  Keys({"", ""});
  LeaveCommand();
  Run(ReadMessagesCommand);
  const std::string base = h.ReadFile(kMessages);
  const LocalDateTime now = TheClock().Now();
  // Message 6's header is record 2; its stamp sits at bytes 122..127.
  const std::string stamp = base.substr(128 + 122, 6);
  EXPECT_EQ(stamp, std::string({static_cast<char>(now.month), static_cast<char>(now.day),
                                static_cast<char>(now.year % 100), static_cast<char>(now.hour),
                                static_cast<char>(now.minute), static_cast<char>(now.second)}));
  EXPECT_EQ(base.substr(3 * 128 + 122, 6), std::string(6, '\0')) << "message 7 is not the caller's";
  EXPECT_TRUE(Saw(" Personal:  6"));
}

}  // namespace
}  // namespace lark::readertest
