/*
 * Checks how a list line is cut into comma-separated items and how runs of five items become
 * entries of conference, path, title, minimum security and level kind. SplitListItems is tested on
 * single lines, then ParseFmsList on whole lists, with the conference count as its second
 * argument.
 */
#include "qwk/fms_list.h"

#include <gtest/gtest.h>

namespace lark {
namespace {

using Items = std::vector<std::string>;

TEST(SplitListItems, PlainAndQuotedItems) {
  // Unquoted items lose their outer blanks. In a quoted item blanks and commas stay, and text
  // between the closing quote and the next comma is dropped. An empty item counts between two
  // commas but not at the end of a line.
  struct Case {
    std::string line;
    Items items;
  } cases[] = {
      {"1,C:\\FILES\\A.DIR,New uploads,5,A", {"1", "C:\\FILES\\A.DIR", "New uploads", "5", "A"}},
      {"  2 , C:\\X.DIR ,  Title  ", {"2", "C:\\X.DIR", "Title"}},
      {"3,\"C:\\X.DIR\",\"Games, puzzles and toys\",1,S",
       {"3", "C:\\X.DIR", "Games, puzzles and toys", "1", "S"}},
      {"\"  kept blanks \"junk,next", {"  kept blanks ", "next"}},
      {"a,,b,", {"a", "", "b"}},
      {"a, ", {"a"}},
      {"   ", {}},
      {"\"unclosed, quote", {"unclosed, quote"}},
  };
  for (const Case& c : cases) EXPECT_EQ(SplitListItems(c.line), c.items) << c.line;
}

TEST(ParseFmsList, EntriesRunAcrossLines) {
  // The first entry takes its five items from two lines. The comma that ends the first line adds
  // no empty item, so Uploads is still the title.
  auto entries =
      ParseFmsList({"1,C:\\A.DIR,", "Uploads,5,a", "", "2,C:\\B.DIR,Sysop area,10,s"}, 3);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].conference, 1);
  EXPECT_EQ(entries[0].path, "C:\\A.DIR");
  EXPECT_EQ(entries[0].title, "Uploads");
  EXPECT_EQ(entries[0].min_security, 5);
  EXPECT_EQ(entries[0].level_kind, 'A');
  EXPECT_EQ(entries[1].level_kind, 'S');
  EXPECT_EQ(entries[1].min_security, 10);
}

TEST(ParseFmsList, EntriesThatEndTheList) {
  const std::string good = "1,C:\\A.DIR,A,1,M";
  const std::string after = "1,C:\\Z.DIR,Z,1,A";
  struct Case {
    std::string ender;
    const char* why;
  } cases[] = {
      {"1,,Empty path,1,A", "empty path"},
      {"1,\"\",Empty path,1,A", "quoted empty path"},
      {"1,C:\\B.DIR,Bad kind,1,X", "unknown level kind"},
      {"1,C:\\B.DIR,No kind,1,", "empty level kind"},
      {"4,C:\\B.DIR,Conference too high,1,S", "S conference above the count"},
      {"0,C:\\B.DIR,Conference zero,1,S", "S conference 0"},
  };
  for (const Case& c : cases) {
    // One entry left means that the bad entry stops the parse: the valid one after it is lost too.
    auto entries = ParseFmsList({good, c.ender, after}, 3);
    ASSERT_EQ(entries.size(), 1u) << c.why;
    EXPECT_EQ(entries[0].path, "C:\\A.DIR") << c.why;
  }
  // NONE and an A entry of any conference number do not end it.
  EXPECT_EQ(ParseFmsList({good, "9,NONE,Nothing,1,A", after}, 3).size(), 3u);
  // An incomplete last entry is dropped.
  EXPECT_EQ(ParseFmsList({good, "1,C:\\B.DIR,Half"}, 3).size(), 1u);
}

}  // namespace
}  // namespace lark
