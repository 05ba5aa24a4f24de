// The conference selection screen on conferences kept in real user files:
// both layouts shown whole, paging, toggles by number, "T", "F", joins and
// the home conference.
#include "profile/conference_selection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "profile_screen_fixture.h"

namespace lark::profiletest {
namespace {

// Starts each test with a caller who is a member in BBS/USERS. The tests queue keys and pictures
// first and then call Screen(), which plays them against the selection screen, so the order of
// Type and Snap decides what a picture shows.
class ConferenceSelectionTest : public ProfileScreenTest {
 protected:
  void SetUp() override {
    ProfileScreenTest::SetUp();
    WriteMemberFile("BBS/USERS");
  }
  // `count` conferences CONF1.. in which the caller is a member, with
  // descriptions "About conference n".
  std::vector<ConferenceRecord> Members(int count) {
    // The list is only returned, not installed, so a test can replace or change entries before it
    // calls SetConferences. Entry n - 1 is conference n: conferences[6] is CONF7.
    std::vector<ConferenceRecord> conferences;
    for (int n = 1; n <= count; ++n) {
      // The conferences share one user file, and with it one U.LKS file, so a door record written
      // there counts for each of them.
      ConferenceRecord c = RbbsConference("CONF" + std::to_string(n), "C:\\BBS\\USERS");
      c.Description = "About conference " + std::to_string(n);
      conferences.push_back(c);
    }
    return conferences;
  }
  void Screen() { Run(ConferenceSelectionScreen); }
};

// The layout without descriptions: ten rows by five columns, filled downwards, so 11 stands beside
// 1. A mark replaces the blanks around a name padded to seven places, which keeps the columns in
// line. The legend's line about --- belongs to a board that shows unavailable conferences;
// kFifteenPage lacks it, and its list starts one row higher.
const char kFiftyPage[] =
    "You may select any conference which is shown in UPPER CASE.\n"
    "Conferences shown in lower case must first be joined from the bbs.\n"
    "Conferences you've marked as active are surrounded in brackets '[]'.\n"
    "Conferences marked as --- are not available.\n"
    "********************************************************************************\n"
    "\n"
    "\n"
    " 1 -[CONF1  ] 11 - CONF11   21 - CONF21   31 - CONF31   41 - CONF41\n"
    " 2 - CONF2    12 -[CONF12 ] 22 - CONF22   32 - CONF32   42 - CONF42\n"
    " 3 - CONF3    13 -  ---     23 - CONF23   33 - CONF33   43 - CONF43\n"
    " 4 - CONF4    14 - CONF14   24 - CONF24   34 - CONF34   44 - CONF44\n"
    " 5 - CONF5    15 - CONF15   25 - CONF25   35 - CONF35   45 - CONF45\n"
    " 6 - CONF6    16 - CONF16   26 - CONF26   36 - CONF36   46 - CONF46\n"
    " 7 -  conf7   17 - CONF17   27 - CONF27   37 - CONF37   47 - CONF47\n"
    " 8 - CONF8    18 - CONF18   28 - CONF28   38 - CONF38   48 - CONF48\n"
    " 9 - CONF9    19 - CONF19   29 - CONF29   39 - CONF39   49 - CONF49\n"
    "10 - CONF10   20 - CONF20   30 - CONF30   40 - CONF40   50 -[CONF50 ]\n"
    "\n"
    "Enter conf. number(s) to toggle on/off, [ENTER] for next page, F to find,\n"
    "T to toggle all on/off, or Q to quit ->\n";

TEST_F(ConferenceSelectionTest, FiftyConferencesWithoutDescriptionsFillOnePage) {
  std::vector<ConferenceRecord> conferences = Members(50);
  // One the caller may not join here, one whose user file is missing.
  WriteOthersFile("BBS/OTHERS");
  // The last argument "N" is what forbids joining through the door. The caller is not in OTHERS
  // either, so the name is shown in lower case.
  conferences[6] = RbbsConference("CONF7", "C:\\BBS\\OTHERS", 1, "N");
  conferences[12] = RbbsConference("CONF13", "C:\\BBS\\MISSING");
  SetConferences(conferences);
  // Without this CONF13 would be left out of the list instead of standing there as ---.
  Config().ShowUnavailable = "Y";
  // The marks fall in the first, second and last columns, so a slip in the column arithmetic shows
  // up.
  for (int n : {1, 12, 50}) SetActive(n);

  keys.Type("N\r");
  keys.Snap();
  keys.Type("\r");  // the next page: there is none
  Screen();
  // Stops the test here if no picture was taken, since the next line would read past the end of
  // the list.
  ASSERT_EQ(keys.shots.size(), 1u);
  const LocalScreen& page = keys.shots[0];
  EXPECT_EQ(Rows(page, 1, 20), kFiftyPage);
  EXPECT_EQ(Rows(page, 21, 24), "\n\n\n\n");
  // Legend yellow then white; number cyan, brackets yellow, names grey.
  EXPECT_EQ(page.AttributeAt(1, 1), kYellowAttr);
  EXPECT_EQ(page.AttributeAt(2, 1), kYellowAttr);
  EXPECT_EQ(page.AttributeAt(3, 1), kWhiteAttr);
  EXPECT_EQ(page.AttributeAt(4, 1), kWhiteAttr);
  EXPECT_EQ(page.AttributeAt(5, 1), kWhiteAttr);
  // Row 8 is the first row of the list, " 1 -[CONF1  ]": the digit is in column 2, the dash in 4,
  // the brackets in 5 and 13, and the name starts in 6.
  EXPECT_EQ(page.AttributeAt(8, 2), kCyanAttr);
  EXPECT_EQ(page.AttributeAt(8, 4), kCyanAttr);
  EXPECT_EQ(page.AttributeAt(8, 5), kYellowAttr);
  EXPECT_EQ(page.AttributeAt(8, 6), kGreyAttr);
  EXPECT_EQ(page.AttributeAt(8, 13), kYellowAttr);
  // An entry is 14 columns wide, so in row 9 the name CONF12 starts at column 20. It is grey
  // although the conference is active; only the brackets carry the mark's colour.
  EXPECT_EQ(page.AttributeAt(9, 20), kGreyAttr);
  EXPECT_EQ(page.AttributeAt(19, 1), kBrightCyanAttr);
  EXPECT_EQ(page.AttributeAt(20, 1), kBrightCyanAttr);
  // Showing the page and leaving it with Enter must not change a flag.
  for (int n = 1; n <= 50; ++n) EXPECT_EQ(Active(n), n == 1 || n == 12 || n == 50) << n;
}

// The layout with descriptions holds fifteen rows. Number 4 is missing because that conference is
// hidden, and the others keep their own numbers, so the page runs to 16.
const char kFifteenPage[] =
    "You may select any conference which is shown in UPPER CASE.\n"
    "Conferences shown in lower case must first be joined from the bbs.\n"
    "Conferences you've marked as active are surrounded in brackets '[]'.\n"
    "********************************************************************************\n"
    "\n"
    "\n"
    " 1 -[CONF1  ]  - About conference 1\n"
    " 2 - CONF2     - About conference 2\n"
    " 3 -[CONF3  ]  - About conference 3\n"
    " 5 - CONF5     - About conference 5\n"
    " 6 - CONF6     - About conference 6\n"
    " 7 - CONF7     - About conference 7\n"
    " 8 - CONF8     - About conference 8\n"
    " 9 - CONF9     - About conference 9\n"
    "10 - CONF10    - About conference 10\n"
    "11 - CONF11    - About conference 11\n"
    "12 - CONF12    - About conference 12\n"
    "13 - CONF13    - About conference 13\n"
    "14 - CONF14    - About conference 14\n"
    "15 - CONF15    - About conference 15\n"
    "16 - CONF16    - About conference 16\n"
    "\n"
    "Enter conf. number(s) to toggle on/off, [ENTER] for next page, F to find,\n"
    "T to toggle all on/off, or Q to quit ->\n";

TEST_F(ConferenceSelectionTest, DescriptionsGiveFifteenRowsAndHideUnavailableConferences) {
  std::vector<ConferenceRecord> conferences = Members(20);
  // Index 3 is conference 4. Hiding it leaves 19 rows to show: 15 on the first page and 4, numbers
  // 17 to 20, on the second.
  conferences[3].UserFile = "C:\\BBS\\MISSING";
  SetConferences(conferences);
  SetActive(1);
  SetActive(3);

  keys.Type("\r");  // descriptions: yes by default
  keys.Snap();
  keys.Type("\r");
  keys.Snap();
  keys.Type("\r");  // the second page is not full: Enter leaves
  Screen();
  ASSERT_EQ(keys.shots.size(), 2u);
  const LocalScreen& first = keys.shots[0];
  EXPECT_EQ(Rows(first, 1, 24), kFifteenPage);
  EXPECT_EQ(first.AttributeAt(7, 15), kGreenAttr);  // " - " and the description
  EXPECT_EQ(first.AttributeAt(7, 20), kGreenAttr);
  // Only the list rows are compared; the two empty rows after 20 show that nothing of the fuller
  // first page is left below.
  EXPECT_EQ(Rows(keys.shots[1], 7, 12),
            "17 - CONF17    - About conference 17\n"
            "18 - CONF18    - About conference 18\n"
            "19 - CONF19    - About conference 19\n"
            "20 - CONF20    - About conference 20\n"
            "\n\n");
}

TEST_F(ConferenceSelectionTest, UnavailableConferencesShownWhenAskedHaveNoDescription) {
  std::vector<ConferenceRecord> conferences = Members(3);
  conferences[1].UserFile = "C:\\BBS\\MISSING";
  SetConferences(conferences);
  Config().ShowUnavailable = "Y";
  keys.Type("Y\r");
  keys.Snap();
  keys.Type("\r");
  Screen();
  const std::string page = Rows(keys.shots[0], 1, 24);
  // The leading line end ties the number to column 1: with fewer than ten conferences the numbers
  // take one place, not two. The row with --- must end right after the dashes, without the
  // conference's description.
  EXPECT_NE(page.find("\n1 - CONF1     - About conference 1\n"
                      "2 -  ---\n"
                      "3 - CONF3     - About conference 3\n"),
            std::string::npos)
      << page;
}

TEST_F(ConferenceSelectionTest, DescriptionQuestion) {
  struct Case {
    bool expert, turbo;
    const char* typed;
    bool descriptions;
  };
  // Enter and unknown letters both take the default, which is yes for a beginner and no for an
  // expert. The two cases with TurboKeys have no Enter, because the single key is the answer.
  const Case cases[] = {
      {false, false, "\r", true}, {false, false, "n\r", false}, {false, false, "x\r", true},
      {true, false, "\r", false}, {true, false, "y\r", true},   {true, false, "x\r", false},
      {false, true, "n", false},  {true, true, "Y", true},
  };
  SetConferences(Members(2));
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.typed) + (c.expert ? " expert" : "") + (c.turbo ? " turbo" : ""));
    Session().ExpertMode = c.expert;
    Session().TurboKeys = c.turbo;
    keys.Type(c.typed);
    keys.Snap();
    keys.Type("\r");
    Screen();
    // Pictures pile up over the cases, so the one of this case is the last.
    const std::string page = Rows(keys.shots.back(), 1, 24);
    EXPECT_EQ(page.find("1 - CONF1     - About conference 1\n") != std::string::npos,
              c.descriptions)
        << page;
  }
}

TEST_F(ConferenceSelectionTest, DescriptionQuestionText) {
  SetConferences(Members(2));
  // Taken before any key is queued, so the picture shows the question still waiting for its
  // answer.
  keys.Snap();
  keys.Type("N\r\r");
  Screen();
  const LocalScreen& asked = keys.shots[0];
  const int row = asked.CursorRow();
  EXPECT_EQ(asked.RowText(row), "Display conference descriptions ([Y]/N)?");
  EXPECT_EQ(asked.AttributeAt(row, 1), kCyanAttr);

  Session().ExpertMode = true;
  keys.Snap();
  // The first Enter takes the expert's default, no descriptions, and the second leaves the page.
  keys.Type("\r\r");
  Screen();
  // The second run added its picture to the first one's, hence index 1.
  EXPECT_EQ(keys.shots[1].RowText(keys.shots[1].CursorRow()),
            "Display conference descriptions (Y,[N])?");
}

TEST_F(ConferenceSelectionTest, NumbersToggleTheirConferencesOthersNothing) {
  SetConferences(Members(20));
  // Conference 3 starts active so that the line "2 3 4" has to turn one off while it turns two on.
  SetActive(3);
  keys.Type("N\r");
  keys.Type("2 3 4\r");
  // None of these words names one of the 20 conferences: one is too high, one is zero, one is no
  // number, one has a sign and the last is too long for a 32-bit int. They must be passed over
  // without ending the line or touching a flag.
  keys.Type("21 0 abc -2 99999999999\r");
  keys.Snap();
  keys.Type("Q\r");
  Screen();
  // Conference 1 was not typed. It is on because it is the home conference, which comes back on
  // after a word unless HomeConfOptional is "Y".
  for (int n = 1; n <= 20; ++n) EXPECT_EQ(Active(n), n == 1 || n == 2 || n == 4) << n;
  // The page is shown again with the new marks.
  EXPECT_EQ(Rows(keys.shots[0], 7, 10),
            " 1 -[CONF1  ] 11 - CONF11\n"
            " 2 -[CONF2  ] 12 - CONF12\n"
            " 3 - CONF3    13 - CONF13\n"
            " 4 -[CONF4  ] 14 - CONF14\n");
  // Each turned-on conference got the caller's U.LKS record.
  const std::string door_records = h.ReadFile("BBS/USERSU.LKS");
  // 48 bytes are one record. The conferences share BBS/USERS, so turning on several of them must
  // find the record already written and not append another.
  EXPECT_EQ(door_records.size(), 48u);
  EXPECT_EQ(door_records.substr(0, 10), kCaller);
}

TEST_F(ConferenceSelectionTest, NumberOnAnotherPageShowsThePageStartingWithIt) {
  SetConferences(Members(60));
  keys.Type("N\r");
  // 55 lies beyond the fifty entries of the first page, so the page moves to start with it. The 3
  // after it is toggled too, although it is not on that page, and the page still starts with 55.
  keys.Type("55 3\r");
  keys.Snap();
  keys.Type("\r");  // that page is not full: Enter leaves
  Screen();
  EXPECT_TRUE(Active(55));
  EXPECT_TRUE(Active(3));
  ASSERT_EQ(keys.shots.size(), 1u);
  EXPECT_EQ(Rows(keys.shots[0], 7, 13),
            "55 -[CONF55 ]\n"
            "56 - CONF56\n"
            "57 - CONF57\n"
            "58 - CONF58\n"
            "59 - CONF59\n"
            "60 - CONF60\n"
            "\n");
}

TEST_F(ConferenceSelectionTest, HomeConferenceComesBackOnUnlessOptional) {
  struct Case {
    const char* optional;
    int home;
    const char* typed;
    std::vector<int> active;
  };
  // With "N" the home conference survives being toggled off, even three times in one line. In the
  // fourth case conference 2 comes on although only 3 was typed. With "Y" the flags are just what
  // the words made of them.
  const Case cases[] = {
      {"N", 1, "1\r", {1}},    {"N", 1, "1 1 1\r", {1}},
      {"Y", 1, "1\r", {}},     {"N", 2, "3\r", {1, 2, 3}},  // made active after any word
      {"Y", 2, "3\r", {1, 3}},
  };
  SetConferences(Members(4));
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.optional) + " " + c.typed);
    // A fresh state keeps the toggles of one case out of the next; the flags need their room
    // before SetActive marks conference 1.
    Profile() = ProfileState();
    Profile().ActiveFlags.assign(1, 0);
    SetActive(1);
    Config().HomeConfOptional = c.optional;
    Session().HomeConference = static_cast<int16_t>(c.home);
    keys.Type("N\r");
    keys.Type(c.typed);
    keys.Type("Q\r");
    Screen();
    for (int n = 1; n <= 4; ++n) {
      bool expected = std::find(c.active.begin(), c.active.end(), n) != c.active.end();
      EXPECT_EQ(Active(n), expected) << n;
    }
  }
}

TEST_F(ConferenceSelectionTest, AllOnTakesConferencesWithADoorRecordAllOffTakesEvery) {
  std::vector<ConferenceRecord> conferences = Members(3);
  // A member without a U.LKS record, and a conference to join.
  WriteMemberFile("BBS/OWN.DEF");
  // The caller is a member here but has no door record, so "A" must pass it over just as it passes
  // over CONF5, where the caller is no member at all.
  conferences.push_back(RbbsConference("CONF4", "C:\\BBS\\OWN.DEF"));
  WriteOthersFile("BBS/JOIN.DEF", true);
  conferences.push_back(RbbsConference("CONF5", "C:\\BBS\\JOIN.DEF"));
  SetConferences(conferences);
  rawfile::DoorConfUser record;
  record.name = kCaller;
  // This one file gives conferences 1 to 3 their door record, since they share BBS/USERS.
  h.WriteFile("BBS/USERSU.LKS", record.Bytes());
  // Keeps the home conference from coming on by itself, so that conference 1 being active can only
  // be the work of "A".
  Config().HomeConfOptional = "Y";

  keys.Type("N\r");
  keys.Type("T\r");
  keys.Snap();
  keys.Type("A\r");
  keys.Type("T\r\r");  // Enter: nothing changes
  keys.Snap();
  keys.Type("Q\r");
  Screen();
  for (int n = 1; n <= 5; ++n) EXPECT_EQ(Active(n), n <= 3) << n;
  const LocalScreen& asked = keys.shots[0];
  EXPECT_EQ(asked.RowText(asked.CursorRow()),
            "Make all pre-joined confs A)ctive or I)nactive ([ENTER aborts])?");
  EXPECT_FALSE(h.Exists("BBS/JOIN.LKS"));

  keys.Type("N\r");
  keys.Type("T\r");
  // The answer is taken in lower case too.
  keys.Type("i\r");
  keys.Type("Q\r");
  // The keys above are only queued, so this setting still holds for the whole of the second run.
  Config().HomeConfOptional = "N";
  Screen();
  // Everything off, but the home conference is on again after the word.
  for (int n = 1; n <= 5; ++n) EXPECT_EQ(Active(n), n == 1) << n;
}

TEST_F(ConferenceSelectionTest, FindShowsEachMatchAndTogglesTheChosenOne) {
  std::vector<ConferenceRecord> conferences = Members(7);
  // The search text SALES is placed in a name, in one description, and in the description of an
  // unavailable conference, which the search must pass over.
  conferences[3].Name = "GAMES";
  conferences[3].Description = "Games and puzzles";
  conferences[4].Name = "SALES";
  conferences[4].Description = "Buy and sell";
  conferences[5].Description = "Sales talk";
  conferences[6].Description = "Sales of the unavailable";
  conferences[6].UserFile = "C:\\BBS\\MISSING";
  SetConferences(conferences);
  Config().HomeConfOptional = "Y";

  keys.Type("N\r");
  // Text after F on the same line is searched for at once; "puzz" is found inside the word
  // "puzzles" of a description. F alone, further down, asks for the text first.
  keys.Type("F puzz\r");
  keys.Snap();
  keys.Type("\r");  // Enter: GAMES on
  keys.Type("F\r");
  keys.Type("sales\r");
  keys.Type("F\r");  // SALES passed, on to CONF6
  keys.Snap();
  keys.Type("\r");  // CONF6 on
  keys.Type("F SALES\r");
  keys.Type("F\r");
  // Conference 7 also has the text but is unavailable, so 6 is the last match and this F ends the
  // search.
  keys.Type("F\r");  // past the last match
  keys.Snap();
  keys.Type("Q\r");
  Screen();
  // Only the two matches answered with Enter changed; passing a match with F leaves its flag
  // alone.
  for (int n = 1; n <= 7; ++n) EXPECT_EQ(Active(n), n == 4 || n == 6) << n;

  ASSERT_EQ(keys.shots.size(), 3u);
  const LocalScreen& found = keys.shots[0];
  const int row = found.CursorRow();
  // The name is not padded to seven places here as it is on the page: just its brackets, or the
  // blanks in their place, surround it.
  EXPECT_EQ(found.RowText(row - 1), "     Found >>>      4 -  GAMES  - Games and puzzles");
  EXPECT_EQ(found.RowText(row), "Select: [ENTER] = Conf on/off, F)ind next match, Q)uit ->");
  EXPECT_EQ(found.AttributeAt(row - 1, 6), kBrightRedAttr);
  EXPECT_EQ(found.AttributeAt(row - 1, 21), kCyanAttr);
  EXPECT_EQ(found.AttributeAt(row - 1, 26), kGreyAttr);
  EXPECT_EQ(found.AttributeAt(row - 1, 33), kGreenAttr);
  EXPECT_EQ(found.AttributeAt(row, 1), kBrightCyanAttr);

  const LocalScreen& second = keys.shots[1];
  EXPECT_EQ(second.RowText(second.CursorRow() - 1), "     Found >>>      6 -  CONF6  - Sales talk");
  // Each match takes two rows, its own and the answered prompt below it. Counting up from the
  // cursor, the second match is one row above, SALES three and the question for the text four.
  EXPECT_EQ(second.RowText(second.CursorRow() - 3),
            "     Found >>>      5 -  SALES  - Buy and sell");
  EXPECT_EQ(second.RowText(second.CursorRow() - 4), "   Enter text to find -> sales");

  const LocalScreen& last = keys.shots[2];
  // CONF6 now stands in brackets because the earlier Enter turned it on.
  EXPECT_NE(Rows(last, 1, 24).find("     Found >>>      6 - [CONF6] - Sales talk\n"),
            std::string::npos)
      << Rows(last, 1, 24);
}

TEST_F(ConferenceSelectionTest, FindWithoutAMatch) {
  SetConferences(Members(3));
  keys.Type("N\r");
  // The word after F is the text; the words after it are handled in turn.
  keys.Type("F nowhere 3\r");
  keys.Snap();  // taken in the wait after the message
  keys.Type("Q\r");
  Config().HomeConfOptional = "Y";
  Screen();
  for (int n = 1; n <= 3; ++n) EXPECT_EQ(Active(n), n == 3) << n;
  const LocalScreen& sorry = keys.shots[0];
  // The text is shown in upper case, whatever the caller typed.
  EXPECT_EQ(sorry.RowText(sorry.CursorRow() - 1), "  Sorry!  NOWHERE not found!");
  EXPECT_EQ(sorry.AttributeAt(sorry.CursorRow() - 1, 3), kBrightRedAttr);
}

TEST_F(ConferenceSelectionTest, TurningOnAConferenceJoinsItOrShowsTheRefusal) {
  std::vector<ConferenceRecord> conferences = Members(1);
  WriteOthersFile("BBS/JOIN.DEF", true);
  conferences.push_back(RbbsConference("TECH", "C:\\BBS\\JOIN.DEF"));
  WriteOthersFile("BBS/CLOSED.DEF", true);
  // Differs from TECH in the closing "N", which alone makes the difference between a join and a
  // refusal.
  conferences.push_back(RbbsConference("CLOSED", "C:\\BBS\\CLOSED.DEF", 1, "N"));
  SetConferences(conferences);
  keys.Type("N\r");
  // One line tries both, so the refusal of 3 must not undo the join of 2 before it.
  keys.Type("2 3\r");
  keys.Snap();      // in the wait after the refusal
  keys.Pause(200);  // the wait runs out
  keys.Snap();      // at the page's prompt
  keys.Type("Q\r");
  Screen();
  ASSERT_EQ(keys.shots.size(), 2u);
  const LocalScreen& refused = keys.shots[0];
  const int row = refused.CursorRow();
  EXPECT_EQ(refused.RowText(row - 2),
            "  Sorry, you must join conference 3 from the bbs before selecting it");
  EXPECT_EQ(refused.RowText(row - 1),
            "  in LARKSPR.  Sysop does not permit joining it via this door.");
  EXPECT_TRUE(Active(2));
  EXPECT_FALSE(Active(3));
  // The join placed the caller in TECH's user file.
  const std::string tech = h.ReadFile("BBS/JOIN.DEF");
  // Records are 128 bytes long and numbered from 1, so record p starts at (p - 1) * 128. In a file
  // without other users the caller lands in the first record tried for the name.
  const size_t place = static_cast<size_t>(FirstProbe(kCaller, kRecords) - 1) * 128;
  EXPECT_EQ(tech.substr(place, 10), kCaller);
  // A refused join must leave the user file byte for byte as it was, still without the caller.
  EXPECT_EQ(h.ReadFile("BBS/CLOSED.DEF"), UserFile(kRecords, {}, true));
  EXPECT_EQ(Rows(keys.shots[1], 7, 9),
            "1 -[CONF1  ]\n"
            "2 -[TECH   ]\n"
            "3 -  closed\n");
}

}  // namespace
}  // namespace lark::profiletest
