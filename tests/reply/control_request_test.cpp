/*
 * Checks which QWK headers count as control messages and how they become a conference number and a
 * request. Headers are built from a reply block and handed to IsControlMessage or
 * ParseControlMessage. One form takes its request from the subject, the other from the first line
 * of the text block; the RESET argument helpers are tested on plain strings.
 */
#include <gtest/gtest.h>

#include <string>

#include "reply/control_messages.h"
#include "reply_test_support.h"

namespace lark {
namespace {

using replytest::ReplyBlock;

QwkMessageHeader Header(const std::string& to, const std::string& subject) {
  ReplyBlock r;
  r.to = to;
  r.subject = subject;
  // Only the first 128 bytes of the block go into the header, so whatever follows them is cut
  // away.
  return QwkMessageHeader(r.Bytes("").substr(0, 128));
}

TEST(ControlRequest, RecognisedAddresseesInAnyCase) {
  EXPECT_TRUE(IsControlMessage(Header("larkspr+", "add")));
  EXPECT_TRUE(IsControlMessage(Header("Qmail", "CONFIG")));
  EXPECT_FALSE(IsControlMessage(Header("LARKSPUR", "ADD")));
  EXPECT_FALSE(IsControlMessage(Header("QMAIL X", "CONFIG")));
}

TEST(ControlRequest, DoorFormUsesTheSubjectAndTheRepliesConference) {
  ControlRequest c = ParseControlMessage(Header("larkspr+", "reset l-20"), 12, "ignored");
  EXPECT_FALSE(c.ignored);
  EXPECT_EQ(c.conference, 12);
  EXPECT_EQ(c.request, "RESET L-20");
}

TEST(ControlRequest, QmailFormReadsTheFirstLine) {
  const std::string sep = "\xE3";
  struct Case {
    std::string line;
    int64_t conference;
    const char* request;
  } cases[] = {
      {"add 12" + sep + "more text", 12, "ADD"},
      {"RESET 12 L-20" + sep, 12, "RESET L-20"},
      {"RESET 12 +5", 12, "RESET +5"},
      {"ADD 12 NOW", 12, "ADD NOW"},
      {"DROP 7 " + sep, 7, "DROP"},
      {"ADD", 0, "CONFIG"},
      {"ADD  12", 0, "ADD 12"},
      {"", 0, "CONFIG"},
      {"RESET 99999999999 5", 99999999999, "RESET 5"},
  };
  for (const Case& c : cases) {
    std::string block = c.line;
    // Blanks fill the block to 128 bytes, so a line without a separator must be trimmed at its
    // end. With two blanks after ADD the conference comes out as 0 and the 12 stays in the
    // request.
    block.resize(128, ' ');
    ControlRequest r = ParseControlMessage(Header("QMAIL", "CONFIG"), 3, block);
    EXPECT_FALSE(r.ignored) << c.line;
    EXPECT_EQ(r.conference, c.conference) << c.line;
    EXPECT_EQ(r.request, c.request) << c.line;
  }
  EXPECT_TRUE(ParseControlMessage(Header("QMAIL", "HELLO"), 3, "ADD 12").ignored);
}

TEST(ControlRequest, ResetArgumentForms) {
  std::string argument;
  EXPECT_TRUE(IsResetRequest("RESET", &argument));
  EXPECT_EQ(argument, "");
  EXPECT_TRUE(IsResetRequest("RESET   L-3", &argument));
  EXPECT_EQ(argument, "L-3");
  EXPECT_FALSE(IsResetRequest("RESETX", &argument));
  EXPECT_FALSE(IsResetRequest("ADD", &argument));

  struct Case {
    const char* argument;
    int64_t target;
  } cases[] = {
      {"", 0},     {"L", 100},    {"LAST", 100}, {"L-20", 80}, {"L-200", -100},
      {"L-", 100}, {"-5", 45},    {"-500", 0},   {"+5", 55},   {"+500", 100},
      {"30", 30},  {"30abc", 30}, {"abc", 0},    {"500", 500}, {"--5", 50},
  };
  for (const Case& c : cases) {
    // The last message is 100 and the current one 50: L-20 gives 80 and +5 gives 55. Moves from 50
    // stop at 0 and 100, while L-200 and a plain 500 are returned as -100 and 500.
    EXPECT_EQ(ResetTarget(c.argument, 100, 50), c.target) << c.argument;
  }
}

}  // namespace
}  // namespace lark
