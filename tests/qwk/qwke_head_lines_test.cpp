// Reading the long header lines that open a reply's text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qwk/qwke.h"

namespace lark {
namespace {

// Given to the parser as well, so the texts and the parser agree on where a line ends.
const char kSep = '\xE3';

// Ends the last line too; a case that needs an unfinished line appends it by hand.
std::string Lines(const std::vector<std::string>& lines) {
  std::string t;
  for (const std::string& l : lines) t += l + kSep;
  return t;
}

// The taken fields stand in the order to, from, subject, and an empty one means that nothing was
// taken.
struct HeadCase {
  const char* name;
  std::string text;
  FullHeaderFields taken;
  std::string rest;  // the text after the head is replaced by what is kept
};

class ReplyHeadLinesTest : public ::testing::TestWithParam<HeadCase> {};

TEST_P(ReplyHeadLinesTest, TakesWhatItMayAndKeepsTheRest) {
  const HeadCase& c = GetParam();
  // These are the names the caller may write under. A From line matches either in any case, and
  // the spelling typed in the message is the one taken.
  const ReplyHeadLines head = ParseReplyHeadLines(c.text, {"JOHN SMITH", "NIGHTOWL"}, kSep);
  EXPECT_EQ(head.taken.to, c.taken.to);
  EXPECT_EQ(head.taken.from, c.taken.from);
  EXPECT_EQ(head.taken.subject, c.taken.subject);
  // Must stop the test here, because substr throws when its start lies past the end.
  ASSERT_LE(head.length, c.text.size());
  // Kept lines can stand before removed ones. For Jane Roe's From line, then a Subject and the
  // empty line, the length has to pass 15 + 17 + 1 = 33 bytes, and the kept text puts the 15 of
  // the From line back.
  EXPECT_EQ(head.kept + c.text.substr(head.length), c.rest);
}

// Long enough to show that no header field or small line buffer limits a value.
const std::string kLong(10000, 'L');

// The head ends at a line of another sort, at a second line of a kind already taken, or at one
// without its end; a refused From or a blank To is kept and reading goes on. The empty line after
// the head goes only if something was taken. Each name becomes part of a test's name, so it must
// be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReplyHeadLinesTest,
    ::testing::Values(
        HeadCase{"NoLines", Lines({"Hello", "To: later"}), {}, Lines({"Hello", "To: later"})},
        HeadCase{
            "ToAndSubjectWithTheEmptyLine",
            Lines({"To: Bartholomew Fitzgerald-Johnson",
                   "Subject: A subject of fifty characters, give or take", "", "Body"}),
            {"Bartholomew Fitzgerald-Johnson", "", "A subject of fifty characters, give or take"},
            Lines({"Body"})},
        HeadCase{"WithoutTheEmptyLine",
                 Lines({"Subject: Short one", "Body"}),
                 {"", "", "Short one"},
                 Lines({"Body"})},
        HeadCase{"OwnNameInAnyCaseAndTheAlias",
                 Lines({"From: john smith", "", "x"}),
                 {"", "john smith", ""},
                 Lines({"x"})},
        HeadCase{"Alias", Lines({"From: NightOwl", "x"}), {"", "NightOwl", ""}, Lines({"x"})},
        HeadCase{"AnotherCallersNameStaysText",
                 Lines({"From: Jane Roe", "Subject: Spoofed", "", "x"}),
                 {"", "", "Spoofed"},
                 Lines({"From: Jane Roe", "x"})},
        HeadCase{"OnlyAForeignFromChangesNothing",
                 Lines({"From: Jane Roe", "", "x"}),
                 {},
                 Lines({"From: Jane Roe", "", "x"})},
        HeadCase{"EmptyValueIsIgnored",
                 Lines({"To:   ", "Subject: Kept", "x"}),
                 {"", "", "Kept"},
                 Lines({"To:   ", "x"})},
        HeadCase{"ASecondLineOfAKindEndsTheHead",
                 Lines({"To: One", "To: Two", "x"}),
                 {"One", "", ""},
                 Lines({"To: Two", "x"})},
        HeadCase{"ALongLineIsTakenWhole",
                 Lines({"Subject: " + kLong, "x"}),
                 {"", "", kLong},
                 Lines({"x"})},
        HeadCase{"ALineWithoutItsEndStaysText", "Subject: no end", {}, "Subject: no end"},
        HeadCase{"TheHeadEndsAtALineWithoutItsEnd",
                 Lines({"To: Bob"}) + "Subject: cut",
                 {"Bob", "", ""},
                 "Subject: cut"},
        HeadCase{"OtherCaseIsNoHeadLine", Lines({"TO: BOB", "x"}), {}, Lines({"TO: BOB", "x"})}),
    [](const ::testing::TestParamInfo<HeadCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lark
