// Aliases: the alias file's items, what an alias may hold, and the choice
// when a conference with an alias file is turned on.
#include "profile/alias_choice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "profile/alias_file.h"
#include "profile/conference_selection.h"
#include "profile_screen_fixture.h"
#include "rbbs/select_conference.h"

namespace lark::profiletest {
namespace {

TEST(AliasFileTest, ItemsWithAndWithoutQuotes) {
  struct Case {
    const char* text;
    std::vector<std::string> items;
  };
  const Case cases[] = {
      {"\"JANE ROE\", \"JR\"\r\n\"JOHN SMITH\",\"BLUE FOX\"\r\n",
       {"JANE ROE", "JR", "JOHN SMITH", "BLUE FOX"}},
      {"ANN LEE,  Annie  \r\nBOB\r\nBOBBY", {"ANN LEE", "Annie", "BOB", "BOBBY"}},
      // A comma inside quotes belongs to the item.
      {"\"LEE, ANN\",\"A\"\n", {"LEE, ANN", "A"}},
      {"\"X\" junk, \"Y\"\r\n\r\n", {"X", "Y"}},
      {"\"\", \"\"\r\n", {"", ""}},
      {"A,B\r\n\x1A"
       "C,D\r\n",
       {"A", "B"}},
      {"", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(SplitAliasItems(c.text), c.items);
  }
}

TEST(AliasFileTest, WritableAliases) {
  for (const char* alias : {"BLUE FOX", "R2-D2", "O'HARA",
                            "\x84"
                            "BERALL"}) {
    EXPECT_TRUE(IsWritableAlias(alias)) << alias;
  }
  for (const char* alias :
       {"\"FOX", "FOX, BLUE", "FOX\r\"JANE DOE\"", "FOX\n", "FOX\x1A", "\x7F"}) {
    EXPECT_FALSE(IsWritableAlias(alias)) << alias;
  }
  EXPECT_FALSE(IsWritableAlias(std::string("A\0D", 3)));
}

constexpr const char* kRefusal = "This name is not available.  Try again.";

class AliasChoiceTest : public ProfileScreenTest {
 protected:
  void SetUp() override {
    ProfileScreenTest::SetUp();
    // MAIN (the home conference) and FRIENDS with an alias file, in whose
    // user file JANE ROE is a member too.
    WriteMemberFile("BBS/USERS");
    rawfile::UserRecord jane;
    jane.name = "JANE ROE";
    h.WriteFile("BBS/FRIENDS.DEF", UserFile(kRecords,
                                            {{FirstProbe(kCaller, kRecords), CallerRecord()},
                                             {FirstProbe("JANE ROE", kRecords), jane}},
                                            true));
    ConferenceRecord friends = RbbsConference("FRIENDS", "C:\\BBS\\FRIENDS.DEF");
    friends.AliasFile = "C:\\BBS\\ALIASES.TXT";
    SetConferences({RbbsConference("MAIN", "C:\\BBS\\USERS"), friends});
    Config().HomeConfOptional = "Y";
  }
  std::string Aliases() { return h.ReadFile("BBS/ALIASES.TXT"); }
  // Turns FRIENDS on at the selection screen, answering the alias prompt
  // with the given lines.
  // with the given lines.  A picture of the screen is taken before each
  // answer and at the page shown afterwards.
  void TurnOnWithAnswers(const std::vector<std::string>& answers) {
    keys.shots.clear();
    keys.Type("N\r2\r");
    for (const std::string& answer : answers) {
      keys.Snap();
      keys.Type(answer + "\r");
    }
    keys.Snap();
    keys.Type("Q\r");
    Run(ConferenceSelectionScreen);
  }
  // The choice alone, FRIENDS current; the screen keeps what it showed.
  void ChooseInFriends() {
    SelectConference(2);
    Run([] { ChooseAlias(2); });
  }
  // The pictures at the prompts after a refusal.
  int Refusals() const {
    int refusals = 0;
    for (const LocalScreen& shot : keys.shots) {
      if (shot.RowText(shot.CursorRow() - 2) == kRefusal) ++refusals;
    }
    return refusals;
  }
};

TEST_F(AliasChoiceTest, AcceptedAliasIsAppendedAndLogged) {
  h.WriteFile("BBS/ALIASES.TXT", "\"JANE ROE\", \"RED CAT\"\r\n");
  TurnOnWithAnswers({"   blue fox"});
  EXPECT_TRUE(Active(2));
  EXPECT_EQ(CurrentConf().Alias, "BLUE FOX");
  EXPECT_EQ(Aliases(), "\"JANE ROE\", \"RED CAT\"\r\n\"JOHN SMITH\", \"BLUE FOX\"\r\n");
  EXPECT_NE(Log().find("     BLUE FOX alias chosen in conference 2\r\n"), std::string::npos)
      << Log();
  EXPECT_EQ(Refusals(), 0);
  // The choice reads the line back the next time.
  ChooseInFriends();
  EXPECT_EQ(h.screen.RowText(h.screen.CursorRow() - 1), "Your alias in FRIENDS is: BLUE FOX");
}

TEST_F(AliasChoiceTest, PromptTextsAndColours) {
  keys.Type("N\r2\r");
  keys.Snap();
  keys.Type("SYSOP\r");
  keys.Snap();
  keys.Type("\r");
  keys.Type("Q\r");
  Run(ConferenceSelectionScreen);
  const LocalScreen& asked = keys.shots[0];
  int row = asked.CursorRow();
  EXPECT_EQ(asked.RowText(row - 1), "FRIENDS permits alias names.");
  EXPECT_EQ(asked.AttributeAt(row - 1, 1), kYellowAttr);
  EXPECT_EQ(asked.RowText(row), "Enter the alias you wish to use:");
  EXPECT_EQ(asked.AttributeAt(row, 1), 0x0A);
  const LocalScreen& refused = keys.shots[1];
  row = refused.CursorRow();
  EXPECT_EQ(refused.RowText(row - 3), "Enter the alias you wish to use: SYSOP");
  EXPECT_EQ(refused.RowText(row - 2), kRefusal);
  EXPECT_EQ(refused.AttributeAt(row - 2, 1), kBrightRedAttr);
  EXPECT_EQ(refused.RowText(row - 1), "FRIENDS permits alias names.");
  // An empty answer ends the choice without an alias; the conference is on.
  EXPECT_TRUE(Active(2));
  EXPECT_EQ(CurrentConf().Alias, "");
  EXPECT_FALSE(h.Exists("BBS/ALIASES.TXT"));
}

TEST_F(AliasChoiceTest, RefusedAliasesAskAgain) {
  h.WriteFile("BBS/ALIASES.TXT", "\"JANE ROE\", \"RED CAT\"\r\n");
  const std::string before = Aliases();
  const std::vector<std::string> refused = {
      "sysop",              // the word itself
      "Jane Doe",           // the sysop's first and last name
      "JANE ROE",           // another member's name
      "red cat",            // another caller's alias
      "FOX\", \"JANE ROE",  // would end its item
      "FOX, RED CAT",
      "FOX\x01",
  };
  std::vector<std::string> answers = refused;
  answers.push_back("");
  TurnOnWithAnswers(answers);
  EXPECT_EQ(Aliases(), before);
  EXPECT_EQ(CurrentConf().Alias, "");
  // Every answer but the empty one was refused, and asked again.
  EXPECT_EQ(Refusals(), static_cast<int>(refused.size()));
}

TEST_F(AliasChoiceTest, SysopMessageNameIsRefused) {
  Config().SysopMsgName = "THE BOSS";
  TurnOnWithAnswers({"the boss", ""});
  EXPECT_EQ(Refusals(), 1);
  EXPECT_FALSE(h.Exists("BBS/ALIASES.TXT"));
}

TEST_F(AliasChoiceTest, OwnNameLeavesNoAlias) {
  TurnOnWithAnswers({"john smith"});
  EXPECT_TRUE(Active(2));
  EXPECT_EQ(CurrentConf().Alias, "");
  EXPECT_FALSE(h.Exists("BBS/ALIASES.TXT"));
  // The lookup of the name left the caller's own record in place.
  EXPECT_EQ(TrimRight(CurrentConf().UserRecord.record().Raw(0, 31)), kCaller);
}

TEST_F(AliasChoiceTest, AliasAlreadyInTheFileIsShownNotAsked) {
  struct Case {
    const char* file;
    const char* shown;
  };
  const Case cases[] = {
      {"\"JANE ROE\", \"RED CAT\"\r\n\"john smith\", \"Blue Fox\"\r\n",
       "Your alias in FRIENDS is: BLUE FOX"},
      {"\"JOHN SMITH\", \"\"\r\n", "Your alias in FRIENDS is: [none]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    h.WriteFile("BBS/ALIASES.TXT", c.file);
    ChooseInFriends();
    EXPECT_EQ(Aliases(), c.file);
    const int row = h.screen.CursorRow() - 1;
    EXPECT_EQ(h.screen.RowText(row), c.shown);
    EXPECT_EQ(Attr(row, 1), kYellowAttr);
    EXPECT_EQ(Attr(row, 27), kWhiteAttr);
  }
}

TEST_F(AliasChoiceTest, LastLineWithoutItsEndIsEndedFirst) {
  h.WriteFile("BBS/ALIASES.TXT", "\"JANE ROE\", \"RED CAT\"");
  TurnOnWithAnswers({"night owl"});
  // The last line had no line end: the new line starts on its own.
  EXPECT_EQ(Aliases(), "\"JANE ROE\", \"RED CAT\"\r\n\"JOHN SMITH\", \"NIGHT OWL\"\r\n");
}

TEST_F(AliasChoiceTest, EndMarkIsWrittenOver) {
  h.WriteFile("BBS/ALIASES.TXT", "\"JANE ROE\", \"RED CAT\"\r\n\x1A");
  TurnOnWithAnswers({"night owl"});
  EXPECT_EQ(Aliases(), "\"JANE ROE\", \"RED CAT\"\r\n\"JOHN SMITH\", \"NIGHT OWL\"\r\n");
}

TEST_F(AliasChoiceTest, MessageDirectoryMembersNamesAreRefused) {
  ConferenceRecord echo = MsgDirConference("ECHO", "C:\\MAIL\\ECHO");
  echo.AliasFile = "C:\\MAIL\\ALIASES.TXT";
  SetConferences({RbbsConference("MAIN", "C:\\BBS\\USERS"), echo});
  rawfile::DoorConfUser jane, john;
  jane.name = "JANE ROE";
  john.name = kCaller;
  h.WriteFile("MAIL/ECHO/ECHOU.LKS", jane.Bytes() + john.Bytes());
  TurnOnWithAnswers({"jane roe", "grey owl"});
  EXPECT_TRUE(Active(2));
  EXPECT_EQ(h.ReadFile("MAIL/ALIASES.TXT"), "\"JOHN SMITH\", \"GREY OWL\"\r\n");
  EXPECT_EQ(Refusals(), 1);
}

TEST_F(AliasChoiceTest, TurningOffAsksNothing) {
  SetActive(2);
  keys.Type("N\r2\rQ\r");
  Run(ConferenceSelectionScreen);
  EXPECT_FALSE(Active(2));
  EXPECT_EQ(RowOf("permits alias names"), 0);
}

}  // namespace
}  // namespace lark::profiletest
