/*
 * Checks the filters that ready message text for a mail packet or judge it on the way: one drops
 * control lines and SEEN-BY lines and notes two facts about the text, one watches for a node's id,
 * and the rest remove lines or build tag lines. The streaming filters keep state between calls, so
 * each text starts with a fresh object, takes its pieces in order and is then told that the text
 * has ended. Their tests compare a whole text with the same text cut into pieces, since a marker
 * may straddle a cut. In all of them the byte E3 ends a line.
 */
#include "qwk/qwk_text_filter.h"

#include <string>

#include <gtest/gtest.h>

namespace lark {
namespace {

// Text and both flags are compared together, so a cut that loses only a flag still fails.
struct Converted {
  std::string text;
  bool eni = false;
  bool tear = false;
  bool operator==(const Converted&) const = default;
};

// One converter takes all the pieces, so a line begun in one can end in the next. Finish has to
// follow the last piece and come before the flags are read: a text may stop inside a possible
// marker, as "SEEN-B" does, and those bytes must still come out.
Converted ConvertPieces(const std::vector<std::string>& pieces) {
  PacketTextConverter converter;
  Converted result;
  for (const std::string& piece : pieces) converter.Convert(piece, &result.text);
  converter.Finish(&result.text);
  result.eni = converter.eni_outbound();
  result.tear = converter.tear_line();
  return result;
}

struct ConvertCase {
  std::string raw;
  std::string expected;
  bool eni = false;
  bool tear = false;
};

// Some literals are split after an escape because a hex escape swallows every hex digit that
// follows: the E of ENI or the B of Bye would otherwise become part of the byte before it.
const std::vector<ConvertCase>& ConvertCases() {
  static const std::vector<ConvertCase> cases = {
      {"\x01MSGID: 1\xE3Hello\xE3", "Hello\xE3"},
      {"\x01"
       "ENI: 1/2 OL\xE3\x01PID\xE3Hi\xE3",
       "Hi\xE3", true},
      {"\x01"
       "ENI: OL 5\xE3Hi",
       "Hi", true},
      {"\x01"
       "ENI:OL\xE3Hi",
       "Hi"},  // no blank before OL
      {"\x01PID\xE3\x01"
       "ENI: x OL\xE3Hi",
       "Hi", true},  // any leading control line
      {"\x01"
       "ENI: x\xE3 OL\xE3",
       " OL\xE3"},  // OL on the next line
      {"Hi\xE3\x01"
       "ENI: OL\xE3"
       "Bye",
       "Hi\xE3"
       "Bye"},  // not leading: just removed
      {"A\xE3\x01K1\xE3\x01K2\xE3"
       "B\xE3\x01"
       "END",
       "A\xE3"
       "B\xE3"},
      {"A\xE3SEEN-BY: 1/2\xE3SEEN-BY: 3/4\xE3"
       "B\xE3",
       "A\xE3"
       "B\xE3"},
      {"SEEN-BY: 1\xE3"
       "A",
       "SEEN-BY: 1\xE3"
       "A"},  // first line stays
      {"A\xE3SEEN-BY 1\xE3", "A\xE3SEEN-BY 1\xE3"},
      {"A\xE3SEEN-B", "A\xE3SEEN-B"},
      {"A\xE3--- Ed 1.0\xE3", "A\xE3--- Ed 1.0\xE3", false, true},
      {"--- first\xE3"
       "B",
       "--- first\xE3"
       "B"},
      {"\x01K\xE3--- x\xE3", "--- x\xE3"},  // the first kept line
      {"A\xE3\x01K\xE3--- x", "A\xE3--- x", false, true},
      {"A\xE3SEEN-BY: x\xE3---", "A\xE3---", false, true},
      {"A\xE3-- x\xE3", "A\xE3-- x\xE3"},
      {"\xE3\x01K\xE3"
       "B",
       "\xE3"
       "B"},
      {"A\xE3\x01K", "A\xE3"},
      {"", ""},
  };
  return cases;
}

TEST(PacketTextConverterTest, WholeTexts) {
  for (const ConvertCase& c : ConvertCases()) {
    EXPECT_EQ(ConvertPieces({c.raw}), (Converted{c.expected, c.eni, c.tear})) << c.raw;
  }
}

TEST(PacketTextConverterTest, ResultDoesNotDependOnWhereTheTextIsCut) {
  std::string all;
  for (const ConvertCase& c : ConvertCases()) all += c.raw + "\xE3";
  // The leading ENI line sets that flag for the joined text, which the joined cases alone would
  // not do, and the unfinished control line at the end gives the last cuts something to split.
  const std::string raw =
      "\x01"
      "ENI: 9 OL\xE3" +
      all +
      "\xE3SEEN-BY: 5\xE3\x01"
      "END";
  const Converted whole = ConvertPieces({raw});
  // Were either flag off here, the comparisons below could not show a cut that loses it.
  ASSERT_TRUE(whole.eni);
  ASSERT_TRUE(whole.tear);
  // Both ends are included, so an empty first or last piece is tried too.
  for (size_t cut = 0; cut <= raw.size(); ++cut) {
    ASSERT_EQ(ConvertPieces({raw.substr(0, cut), raw.substr(cut)}), whole) << cut;
    // A step of 7 keeps the number of three-piece runs down; the first step, with second equal to
    // cut, feeds an empty middle piece.
    for (size_t second = cut; second <= raw.size(); second += 7)
      ASSERT_EQ(
          ConvertPieces({raw.substr(0, cut), raw.substr(cut, second - cut), raw.substr(second)}),
          whole)
          << cut << " " << second;
  }
}

// The id counts when it comes first after "SEEN-BY: " and a blank, a separator or the end of the
// text follows it. ABCD and "XYZ ABC" therefore pass, and a line that does not match leaves the
// watch open for a later one that does.
TEST(SeenByWatchTest, NamesTheNodeOnlyAsAWholeId) {
  struct Case {
    std::string raw;
    bool refused;
  } cases[] = {
      {"Hi\xE3SEEN-BY: ABC\xE3", true},     {"Hi\xE3SEEN-BY: ABC", true},
      {"Hi\xE3SEEN-BY: ABC 1/2\xE3", true}, {"Hi\xE3SEEN-BY: ABC        ", true},
      {"Hi\xE3SEEN-BY: ABCD\xE3", false},   {"Hi\xE3SEEN-BY: XYZ ABC\xE3", false},
      {"SEEN-BY: ABC\xE3", false},          {"Hi\xE3SEEN-BY:ABC\xE3", false},
      {"Hi\xE3seen-by: ABC\xE3", false},    {"Hi\xE3SEEN-BY: ABCD\xE3x\xE3SEEN-BY: ABC\xE3", true},
  };
  for (const Case& c : cases) {
    SeenByWatch whole("ABC");
    EXPECT_EQ(whole.Feed(c.raw, true), c.refused) << c.raw;
    for (size_t cut = 0; cut <= c.raw.size(); ++cut) {
      SeenByWatch split("ABC");
      // Only the second piece is marked as the last. With the cut right after ABC the first call
      // cannot decide yet, as a D may follow; once it refuses, the second call is skipped.
      const bool refused =
          split.Feed(c.raw.substr(0, cut), false) || split.Feed(c.raw.substr(cut), true);
      EXPECT_EQ(refused, c.refused) << c.raw << " cut at " << cut;
    }
  }
}

// The first SEEN-BY line has nothing after its blank, which a plain comparison with an empty id
// would match.
TEST(SeenByWatchTest, EmptyNodeIdNeverRefuses) {
  SeenByWatch watch("");
  EXPECT_FALSE(watch.Feed("Hi\xE3SEEN-BY: \xE3SEEN-BY: ABC", true));
}

// A line goes with its own separator, or up to the end of the text if it has none, while the
// separator before it stays. The first line and control lines are kept.
TEST(RemoveSeenByLinesTest, LinesAfterASeparatorGo) {
  EXPECT_EQ(RemoveSeenByLines("A\xE3SEEN-BY: 1\xE3SEEN-BY: 2\xE3"
                              "B"),
            "A\xE3"
            "B");
  EXPECT_EQ(RemoveSeenByLines("A\xE3SEEN-BY: 1"), "A\xE3");
  EXPECT_EQ(RemoveSeenByLines("SEEN-BY: 1\xE3"
                              "B"),
            "SEEN-BY: 1\xE3"
            "B");
  EXPECT_EQ(RemoveSeenByLines("A\xE3\x01K\xE3"
                              "B"),
            "A\xE3\x01K\xE3"
            "B");
}

TEST(TagLineTest, OriginOrDefault) {
  EXPECT_EQ(ChooseTagLine("My BBS   ", "Default"), "My BBS");
  EXPECT_EQ(ChooseTagLine("", "Default"), "Default");
  EXPECT_EQ(ChooseTagLine("none", "Default"), "Default");
  // The origin's NONE hands over to the default, which is NONE as well, so no tag is left.
  EXPECT_EQ(ChooseTagLine("NONE", "NONE"), "");
  EXPECT_EQ(ChooseTagLine("", ""), "");
}

TEST(TagLineTest, LineForms) {
  EXPECT_EQ(PacketTagLines("My BBS", false), "--- LKSP 4.00a\xE3 \xFE My BBS\xE3");
  EXPECT_EQ(PacketTagLines("My BBS", true), " \xFE LKSP 4.00a \xFE My BBS\xE3");
  const std::string long_tag(80, 'x');
  const std::string combined = CombinedTagLine(long_tag);  // 16 characters before the tag
  EXPECT_EQ(combined.size(), 72u);
  // The tag gives way, not the prefix: 56 of the 80 x's remain. The two-line form below keeps all
  // 80.
  EXPECT_EQ(combined, " \xFE LKSP 4.00a \xFE " + std::string(72 - 16, 'x'));
  EXPECT_EQ(PacketTagLines(long_tag, false), "--- LKSP 4.00a\xE3 \xFE " + long_tag + "\xE3");
}

}  // namespace
}  // namespace lark
