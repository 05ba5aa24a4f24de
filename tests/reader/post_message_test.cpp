/*
 * Drives PostMessageCommand with scripted keystrokes from a remote caller, then checks the
 * dialogue sent to him and the bytes of MAIN's message file. SetUp gives each refusal a conference
 * of its own and leaves MAIN open for posting. Keys are queued before Run, since the command takes
 * its answers from them.
 */
#include "reader/post_message_command.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reader_fixture.h"

namespace lark::readertest {
namespace {

class PostMessageTest : public ReaderTest {
 protected:
  void SetUp() override {
    ReaderTest::SetUp();
    ConnectRemoteCaller();
    Session().ExpertMode = true;
    // 2: the caller is not in its user file; 3: reading needs 50; 4: posting
    // needs 50.
    std::vector<ConferenceRecord> conferences = {Door().conferences.Get(1)};  // MAIN
    conferences.push_back(profiletest::RbbsConference("CLOSED", "C:\\BBS\\CLOSEDU.DEF", 1, "N"));
    conferences.push_back(profiletest::RbbsConference("HIGH", "C:\\BBS\\MAINU.DEF", 50));
    ConferenceRecord read_only = profiletest::RbbsConference("NEWS", "C:\\BBS\\MAINU.DEF");
    // Only posting is raised to 50, so the caller passes the reading check and is stopped by the
    // READ-ONLY refusal instead.
    read_only.PostSecurity = 50;
    conferences.push_back(read_only);
    SetConferences(conferences);
    WriteOthersFile("BBS/CLOSEDU.DEF");
    // Message 6 fills one header and one text record after the checkpoint record. A new post is
    // therefore number 7, with its header at offset 3 * 128 and its text at 4 * 128.
    WriteMessages({Msg(6)});
  }
};

TEST_F(PostMessageTest, ConferencesTheCallerMayNotPostInAreRefused) {
  struct Case {
    const char* typed;
    const char* refusal;
  };
  const Case cases[] = {
      {"9", nullptr},  // no such conference: 0, the command ends
      {"2", "You aren't a member of this conference."},
      {"3", "Sorry, your security level is too low to post in this conference."},
      {"4", "Sorry, this is a READ-ONLY area!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    h.line->output.clear();
    Keys({c.typed});
    if (c.refusal != nullptr) Keys({""});  // asked again: Enter ends
    Run(PostMessageCommand);
    if (c.refusal != nullptr) {
      EXPECT_TRUE(Saw(c.refusal)) << Sent();
    }
    // A refusal leads back to the conference question, so it appears twice; the unknown number 9
    // ends the command after one.
    EXPECT_EQ(testing::CountOf(Sent(), "Conference number (1 to 4), L)ist, [ENTER] to continue? "),
              c.refusal != nullptr ? 2 : 1);
    EXPECT_FALSE(Saw("Message to [ENTER] = ALL"));
  }
}

TEST_F(PostMessageTest, AMessageToAllIsPostedInTheChosenConference) {
  // The empty second answer addresses the message to ALL; the empty line after the text ends the
  // entry, and S saves it.
  Keys({"1", "", "hello everyone", "the text", "", "S", ""});
  Run(PostMessageCommand);
  EXPECT_TRUE(Saw("Post message:"));
  EXPECT_TRUE(Saw("Area #1: MAIN"));
  EXPECT_TRUE(Saw("Message #7 posted."));
  const std::string base = h.ReadFile(kMessages);
  ASSERT_EQ(base.size(), 5u * 128);
  const std::string header = base.substr(3 * 128, 128);
  EXPECT_EQ(header.substr(36, 22), std::string("ALL") + std::string(19, ' '));
  EXPECT_EQ(header.substr(75, 25), std::string("HELLO EVERYONE") + std::string(11, ' '));
  EXPECT_EQ(base.substr(4 * 128, 9), "the text\xE3");
}

TEST_F(PostMessageTest, TypedControlBytesAndTheLineSeparatorAreNotStored) {
  Keys({"1", "", "typed \x01 bytes", "\x01kludge?",
        "one\xE3"
        "two\x1a",
        "", "S", ""});
  Run(PostMessageCommand);
  EXPECT_TRUE(Saw("Message #7 posted."));
  const std::string base = h.ReadFile(kMessages);
  ASSERT_EQ(base.size(), 5u * 128);
  // Only the control byte goes, so the spaces on both sides of it remain and the subject has two
  // in a row.
  EXPECT_EQ(base.substr(3 * 128 + 75, 25), PadRight("TYPED  BYTES", 25));
  // A typed 0xE3 would split the line in storage. It is dropped, leaving "onetwo" as one line, and
  // the only separators are those added at line ends.
  EXPECT_EQ(base.substr(4 * 128, 16), "kludge?\xE3onetwo\xE3 ");
}

TEST_F(PostMessageTest, TheListChoosesTheConferenceWhenNotExpert) {
  Session().ExpertMode = false;
  Keys({"n", "q"});
  Run(PostMessageCommand);
  EXPECT_TRUE(Saw("Available conferences:"));
  EXPECT_FALSE(Saw("Message to"));
}

}  // namespace
}  // namespace lark::readertest
