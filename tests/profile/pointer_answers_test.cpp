// What the answers on the message pointer change screen ask for: the new
// pointer of one conference, and the two extraction choices in NetFlags.
#include "profile/pointer_answers.h"

#include <gtest/gtest.h>

#include <string>

namespace lark {
namespace {

// Steps from the current pointer are clamped: +50 from 980 gives 1000, and -25 from 10 gives 0.
// Steps from the last message and plain numbers are refused outside the range: L-1001 with 1000
// messages would be -1. Both ends, 0 and the highest number, are allowed.
TEST(PointerAnswersTest, NewPointerFromTheAnswer) {
  struct Case {
    const char* answer;
    int32_t current, highest;
    PointerAnswer kind;
    int32_t value;  // the new pointer, for kNew
  };
  const Case cases[] = {
      {"L-25", 500, 1000, PointerAnswer::kNew, 975},
      {"L", 5, 1000, PointerAnswer::kNew, 1000},
      {"L-1000", 5, 1000, PointerAnswer::kNew, 0},
      {"L-1001", 5, 1000, PointerAnswer::kOutOfRange, 0},
      {"L+1", 5, 1000, PointerAnswer::kOutOfRange, 0},
      {"+50", 980, 1000, PointerAnswer::kNew, 1000},
      {"+10", 980, 1000, PointerAnswer::kNew, 990},
      {"-25", 10, 1000, PointerAnswer::kNew, 0},
      {"-25", 980, 1000, PointerAnswer::kNew, 955},
      {"500", 5, 1000, PointerAnswer::kNew, 500},
      {"0", 5, 1000, PointerAnswer::kNew, 0},
      {"1000", 5, 1000, PointerAnswer::kNew, 1000},
      {"1001", 5, 1000, PointerAnswer::kOutOfRange, 0},
      {"R", 5, 1000, PointerAnswer::kNew, 300},
      {"", 5, 1000, PointerAnswer::kKeep, 0},
      {"X", 5, 1000, PointerAnswer::kIgnored, 0},
      // An unreadable message file shows its highest number as -1: nothing
      // can be set there.
      {"L", 5, -1, PointerAnswer::kOutOfRange, 0},
      {"0", 5, -1, PointerAnswer::kOutOfRange, 0},
      {"+5", 5, -1, PointerAnswer::kOutOfRange, 0},
      // Pointers are stored in 16 bits.
      {"33000", 5, 40000, PointerAnswer::kOutOfRange, 0},
      {"32767", 5, 40000, PointerAnswer::kNew, 32767},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.answer) + " from " + std::to_string(c.current));
    PointerFacts facts;
    facts.current = c.current;
    facts.highest = c.highest;
    // The R row expects this value back. Restoring is offered unless a test turns it off, as the
    // next test does.
    facts.previous = 300;
    const PointerChange change = NewPointerFromAnswer(c.answer, facts);
    EXPECT_EQ(change.answer, c.kind);
    // The value means something just for a new pointer. The zeros in the other rows are fillers
    // and are not compared.
    if (c.kind == PointerAnswer::kNew) {
      EXPECT_EQ(change.value, c.value);
    }
  }
}

TEST(PointerAnswersTest, RestoreIsNoEntryWhenItIsNotOffered) {
  PointerFacts facts;
  facts.current = 5;
  facts.highest = 1000;
  facts.previous = 300;
  facts.restore_offered = false;
  EXPECT_EQ(NewPointerFromAnswer("R", facts).answer, PointerAnswer::kIgnored);
  // The other answers do not depend on it.
  const PointerChange last = NewPointerFromAnswer("L-2", facts);
  EXPECT_EQ(last.answer, PointerAnswer::kNew);
  EXPECT_EQ(last.value, 998);
}

// The choice lives in the bits 0x06: A clears both, P leaves 4 and U leaves 2. From 0x4E the other
// bits, 0x48, stay, giving 0x48, 0x4C and 0x4A. An answer that is no choice keeps the stored
// value, apart from 6, which turns into 2.
TEST(PointerAnswersTest, MailChoiceKeepsTheOtherBits) {
  struct Case {
    uint8_t flags;
    char answer;
    uint8_t expected;
  };
  const Case cases[] = {
      {0x4E, 'A', 0x48},  {0x4E, 'P', 0x4C},  {0x4E, 'U', 0x4A},
      {0x4E, '\0', 0x4A}, {0x4E, 'X', 0x4A},  // 6 is stored as 2 whatever the answer
      {0x04, '\0', 0x04}, {0x00, '\0', 0x00}, {0x02, 'Z', 0x02},
      {0x30, 'P', 0x34},  {0x04, 'A', 0x00},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.flags) + " " + std::string(1, c.answer));
    EXPECT_EQ(ChooseMailExtraction(c.flags, c.answer), c.expected);
  }
}

// This choice uses the bits 0x30: S sets both, D leaves 0x10 and U clears both. So 0x4E goes to
// 0x7E, then 0x5E, then back to 0x4E. A stored 0x20 is left as it is when nothing is chosen.
TEST(PointerAnswersTest, OwnMessagesChoiceKeepsTheOtherBits) {
  struct Case {
    uint8_t flags;
    char answer;
    uint8_t expected;
  };
  const Case cases[] = {
      {0x4E, 'S', 0x7E},  {0x7E, 'D', 0x5E}, {0x5E, 'U', 0x4E},
      {0x20, '\0', 0x20}, {0x30, 'A', 0x30}, {0x16, 'S', 0x36},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.flags) + " " + std::string(1, c.answer));
    EXPECT_EQ(ChooseOwnMessages(c.flags, c.answer), c.expected);
  }
}

// The second argument is the caller's own default and matters when the bits say default. For mail
// that is 2 or 6; for his own messages it is 0 or 0x20. With 0x4C the mail bits are 4, so the text
// names the choice itself whatever the default.
TEST(PointerAnswersTest, ChoiceTextsFollowTheBitsAndTheCallersDefaults) {
  EXPECT_EQ(MailChoiceText(0x02, false), "System Default (ALL MAIL).");
  EXPECT_EQ(MailChoiceText(0x06, true), "System Default (PERSONAL MAIL ONLY).");
  EXPECT_EQ(MailChoiceText(0x4C, false), "PERSONAL MAIL ONLY.");
  EXPECT_EQ(MailChoiceText(0x38, true), "ALL MAIL.");
  EXPECT_EQ(OwnChoiceText(0x36, true), "messages from you.");
  EXPECT_EQ(OwnChoiceText(0x10, false), "NO messages from you.");
  EXPECT_EQ(OwnChoiceText(0x20, false), "System Default (Send msgs from you)");
  EXPECT_EQ(OwnChoiceText(0x06, true), "System Default (DON'T send msgs from you)");
}

}  // namespace
}  // namespace lark
