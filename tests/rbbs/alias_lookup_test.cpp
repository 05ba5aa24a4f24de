#include "rbbs/alias_lookup.h"

#include <gtest/gtest.h>

#include "conference_fixture.h"
#include "rbbs/alias_file.h"
#include "rbbs/select_conference.h"

namespace lark::conftest {
namespace {

struct AliasCase {
  const char* text;
  const char* alias;
};

TEST(AliasPairsTest, PairsOfNameAndAlias) {
  const AliasCase cases[] = {
      {"JANE ROE,JR\r\nJOHN SMITH,Johnny  \r\n", "JOHNNY"},
      {"john smith   \r\njs\r\n", "JS"},
      // As the door appends them: quoted, a comma and a blank between.
      {"\"JANE ROE\", \"JR\"\r\n\"JOHN SMITH\", \"Blue Fox\"\r\n", "BLUE FOX"},
      // Listed with an empty alias.
      {"\"JOHN SMITH\", \"\"\r\nJANE ROE,JR\r\n", ""},
      // The caller's name as the last item, without an alias.
      {"JANE ROE,JR,JOHN SMITH", "(not listed)"},
      // Items are read in pairs: an alias equal to the name is not a name.
      {"JANE ROE,JOHN SMITH,X,Y", "(not listed)"},
      {"", "(not listed)"},
  };
  for (const AliasCase& t : cases) {
    const std::vector<AliasPair> pairs = AliasPairsOf(t.text);
    const AliasPair* pair = FindAliasPair(pairs, "john smith     ");
    EXPECT_EQ(pair ? pair->alias : std::string("(not listed)"), t.alias) << t.text;
  }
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
  EXPECT_EQ(
      Log(),
      "     Can't open alias file C:\\BBS\\NOPE.TXT\r\n     No alias found for conf.MAIN\r\n");
}

TEST_F(LookupAliasTest, NoAliasFileMeansNoLookupAndNoLog) {
  Use("none");
  LookupAlias();
  EXPECT_EQ(CurrentConf().Alias, "");
  EXPECT_FALSE(h.Exists("DOOR/LKSP1.LOG"));
}

}  // namespace
}  // namespace lark::conftest
