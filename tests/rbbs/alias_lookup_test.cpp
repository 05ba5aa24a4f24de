#include "rbbs/alias_lookup.h"

#include <gtest/gtest.h>

#include "conference_fixture.h"
#include "rbbs/select_conference.h"

namespace lark::conftest {
namespace {

struct AliasCase {
  std::vector<std::string> items;
  const char* alias;
};

TEST(AliasFromItemsTest, PairsOfNameAndAlias) {
  const AliasCase cases[] = {
      {{"JANE ROE", "JR", "JOHN SMITH", "Johnny  "}, "JOHNNY"},
      {{"john smith   ", "js"}, "JS"},
      // The caller's name as the last item, without an alias.
      {{"JANE ROE", "JR", "JOHN SMITH"}, ""},
      // Items are read in pairs: an alias equal to the name is not a name.
      {{"JANE ROE", "JOHN SMITH", "X", "Y"}, ""},
      {{}, ""},
  };
  for (const AliasCase& t : cases) EXPECT_EQ(AliasFromItems(t.items, "JOHN SMITH     "), t.alias);
}

class LookupAliasTest : public ConferenceTest {
 protected:
  void Use(const std::string& alias_file) {
    ConferenceRecord main = RbbsConference("MAIN", "C:\\BBS\\MAINU.DEF");
    main.AliasFile = alias_file;
    SetConferences({main});
    h.WriteFile("BBS/MAINU.DEF", UserFile(kRecords, {{FirstProbe(kCaller, kRecords), Caller()}}));
    SelectConference(1);
  }
};

TEST_F(LookupAliasTest, AliasFromCommasAndLineEnds) {
  h.WriteFile("BBS/ALIAS.TXT", "JANE ROE,Janie\r\n\r\nJohn Smith, Johnny \r\nBILL,B\r\n");
  Use("C:\\BBS\\ALIAS.TXT");
  LookupAlias();
  EXPECT_EQ(CurrentConf().Alias, "JOHNNY");
  EXPECT_EQ(Log(), "     Found alias: JOHNNY for MAIN\r\n");
}

TEST_F(LookupAliasTest, MissingFileAndMissingAliasAreLogged) {
  Use("C:\\BBS\\NOPE.TXT");
  CurrentConf().Alias = "OLD";
  LookupAlias();
  EXPECT_EQ(CurrentConf().Alias, "");
  EXPECT_EQ(Log(), "     Can't open alias file C:\\BBS\\NOPE.TXT\r\n     No alias found for conf.MAIN\r\n");
}

TEST_F(LookupAliasTest, NoAliasFileMeansNoLookupAndNoLog) {
  Use("none");
  LookupAlias();
  EXPECT_EQ(CurrentConf().Alias, "");
  EXPECT_FALSE(h.Exists("DOOR/LKSP1.LOG"));
}

}  // namespace
}  // namespace lark::conftest
