/*
 * Covers the way from stored message text to a quoted reply: RbbsMessageLines cuts the text into
 * lines, and ReplyLines puts the author's initials before them. The cut stops at 99 lines, while
 * ReplyLines takes its limit as the last argument. ReplyQuoteTest sets the sysop's name because a
 * message from SYSOP is quoted with those initials.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reader/rbbs_text_lines.h"
#include "reader/reply_quote.h"
#include "session/door_context.h"

namespace lark {
namespace {

using Lines = std::vector<std::string>;
// The line end, kept apart because a hex escape takes in the hex digits after it: "\xE3" run
// together with "after" would swallow the "af".
const std::string E = "\xE3";

TEST(RbbsMessageLinesTest, TextIsCutIntoLinesWithoutRoutingAndControlLines) {
  struct Case {
    const char* name;
    std::string text;
    Lines lines;
  };
  const Case cases[] = {
      {"plain", "one" + E + "two" + E, {"one", "two"}},
      {"an empty line shows as a blank", "one" + E + E + "three" + E, {"one", " ", "three"}},
      {"0x01 lines are dropped", "\x01MSGID: 1:2/3" + E + "hi" + E + "\x01PATH: 1/2" + E, {"hi"}},
      {"only the routing line goes",
       "hi" + E + "SEEN-BY: 1/2 3" + E + "after" + E,
       {"hi", "after"}},
      {"a routing line at the end", "hi" + E + "SEEN-BY: 1/2", {"hi"}},
      {"SEEN-BY inside a line stays", "see SEEN-BY: here" + E, {"see SEEN-BY: here"}},
      {"text after the last line end", "one" + E + "two", {"one", "two"}},
      {"a control line after the last end", "one" + E + "\x01X", {"one"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(RbbsMessageLines(c.text), c.lines);
  }
  std::string many;
  // Lines l0 to l119; the first 99 are kept, so the last is l98.
  for (int i = 0; i < 120; ++i) many += 'l' + std::to_string(i) + E;
  const Lines lines = RbbsMessageLines(many);
  ASSERT_EQ(lines.size(), 99u);
  EXPECT_EQ(lines.back(), "l98");
}

class ReplyQuoteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Config().SysopFirstName = "jane";
    Config().SysopLastName = "Doe";
  }
};

TEST_F(ReplyQuoteTest, ThePrefixIsTheAuthorsInitials) {
  EXPECT_EQ(QuotePrefix("MARY ANN JONES"), "MA> ");
  EXPECT_EQ(QuotePrefix("Bob"), "B> ");
  EXPECT_EQ(QuotePrefix("SYSOP"), "JD> ");
  EXPECT_EQ(QuotePrefix("john  smith   "), "JS> ");
}

TEST_F(ReplyQuoteTest, QuotedLinesKeepTheirFormAndTheLimitHolds) {
  // Lines that already carry a quote mark get no second one. An empty line stays empty, but a
  // single blank is prefixed.
  const Lines message = {"hello", "JS> earlier", "XY| boxed", "", " "};
  EXPECT_EQ(ReplyLines(message, "MARY JONES", false, false, 99), Lines{});
  EXPECT_EQ(ReplyLines(message, "MARY JONES", true, false, 99),
            (Lines{"MJ> hello", "JS> earlier", "XY| boxed", "", "MJ>  "}));
  EXPECT_EQ(ReplyLines(message, "MARY JONES", true, true, 99),
            (Lines{"", "", "MJ> hello", "JS> earlier", "XY| boxed", "", "MJ>  "}));
  // The two empty lines on top count towards the limit, so 3 leaves room for one quoted line.
  EXPECT_EQ(ReplyLines(message, "MARY JONES", true, true, 3), (Lines{"", "", "MJ> hello"}));
  const Lines full(99, "x");
  const Lines shifted = ReplyLines(full, "A B", true, true, 99);
  ASSERT_EQ(shifted.size(), 99u) << "the last two lines fall off";
  EXPECT_EQ(shifted[2], "AB> x");
}

}  // namespace
}  // namespace lark
