/*
 * Checks what the caller sees on the local screen when choosing a conference from the list and
 * when reading a message. Answers and snapshot requests are queued in the order the dialogue will
 * use them, then Run executes the code under test, and the captured screens are compared by row
 * and colour. The test of the descriptions question works on the text sent over the line instead.
 * Extra conferences have to be set up and made active before the list is run.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rbbs/select_conference.h"
#include "reader/conference_list_choice.h"
#include "reader/rbbs_reading.h"
#include "reader/reading_run.h"
#include "reader_fixture.h"

namespace lark::readertest {
namespace {

constexpr uint8_t kBrightGreenAttr = 0x0A;
constexpr uint8_t kBrightMagentaAttr = 0x0D;
using profiletest::kBrightCyanAttr;
using profiletest::kCyanAttr;
using profiletest::kGreenAttr;
using profiletest::kGreyAttr;
using profiletest::kWhiteAttr;
using profiletest::kYellowAttr;

// A column holds ten rows before the next one starts. With conference 3 left out, the first column
// runs from 1 to 11 and 12 opens the second.
const char kListPage[] =
    "Available conferences:\n"
    "\n"
    "  1 - MAIN      12 - CONF12\n"
    "  2 - CONF2     13 - FULLNAM\n"
    "  4 - CONF4     14 - CONF14\n"
    "  5 - CONF5\n"
    "  6 - CONF6\n"
    "  7 - CONF7\n"
    "  8 - CONF8\n"
    "  9 - CONF9\n"
    " 10 - CONF10\n"
    " 11 - CONF11\n"
    "\n"
    "\n"
    "Conference number (1 to 14), Q)uit, or [ENTER] to continue?\n";

TEST_F(ReaderTest, TheConferenceListPage) {
  // 14 conferences; 3 is not active, 15 does not exist; 13 has a name as long
  // as its field.
  std::vector<ConferenceRecord> conferences = {Door().conferences.Get(1)};  // MAIN
  for (int n = 2; n <= 14; ++n) {
    conferences.push_back(profiletest::RbbsConference(
        n == 13 ? "FULLNAM" : "CONF" + std::to_string(n), "C:\\BBS\\MAINU.DEF"));
  }
  SetConferences(conferences);
  // Only active conferences are listed, so skipping 3 here is what leaves the gap in the expected
  // page.
  for (int n = 2; n <= 14; ++n) {
    if (n != 3) SetActive(n);
  }
  Keys({"n"});
  // The snapshot is queued between two answers, so it captures the page while its question is
  // waiting, before Enter ends the list.
  keys.Snap();
  Keys({""});
  // The list returns 0, -1 or a conference number in these tests, so -2 shows that no result was
  // stored.
  int chosen = -2;
  Run([&] { chosen = ChooseConferenceFromList(); });
  EXPECT_EQ(chosen, 0) << "Enter on the last page";
  ASSERT_EQ(keys.shots.size(), 1u);
  const LocalScreen& page = keys.shots[0];
  EXPECT_EQ(Rows(page, 1, 15), kListPage);
  EXPECT_EQ(Rows(page, 16, 24), std::string(9, '\n'));
  EXPECT_EQ(page.AttributeAt(1, 1), kWhiteAttr);
  EXPECT_EQ(page.AttributeAt(3, 3), kYellowAttr);   // the number
  EXPECT_EQ(page.AttributeAt(3, 5), kGreyAttr);     // " - "
  EXPECT_EQ(page.AttributeAt(3, 7), kCyanAttr);     // the name
  EXPECT_EQ(page.AttributeAt(3, 17), kYellowAttr);  // the second column's number
  EXPECT_EQ(page.AttributeAt(15, 1), kGreenAttr);
}

TEST_F(ReaderTest, TheListWithDescriptionsAndItsAnswers) {
  struct Case {
    const char* answer;
    int chosen;
  };
  // A blank before Q is ignored, and text that is not a number counts as Enter. 7 is returned
  // although only MAIN is set up, so the list does not check the range itself.
  for (const Case& c : {Case{"1", 1}, Case{" q", -1}, Case{"x", 0}, Case{"7", 7}}) {
    SCOPED_TRACE(c.answer);
    keys.shots.clear();
    Keys({""});  // descriptions are the default
    keys.Snap();
    Keys({c.answer});
    int chosen = -2;
    Run([&] { chosen = ChooseConferenceFromList(); });
    EXPECT_EQ(chosen, c.chosen);
    ASSERT_EQ(keys.shots.size(), 1u);
    EXPECT_EQ(keys.shots[0].RowText(3), "  1 - MAIN    - The main conference");
    EXPECT_EQ(keys.shots[0].AttributeAt(3, 18), kGreenAttr);
  }
}

// The spinner of the search stays where it stopped; the message follows
// after two empty lines.
TEST_F(ReaderTest, TheDescriptionsQuestionByModeAndKeys) {
  struct Case {
    bool expert, turbo;
    const char* key;
    bool described;
    const char* echo;  // TurboKeys: the choice shown after the question
  };
  // Only the explicit opposite answer changes the default, which is to describe for a normal
  // caller and not to for an expert; X therefore gives both results. With TurboKeys a single key
  // answers without Enter.
  const Case cases[] = {
      {false, false, "\r", true, ""},   {false, false, "x\r", true, ""},
      {false, false, "n\r", false, ""}, {true, false, "\r", false, ""},
      {true, false, "y\r", true, ""},   {false, true, "n", false, "No"},
      {false, true, "x", true, "Yes"},  {true, true, "x", false, "No"},
      {true, true, "y", true, "Yes"},
  };
  ConnectRemoteCaller();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.expert ? "expert " : "") + (c.turbo ? "turbo " : "") + c.key);
    h.line->output.clear();
    Session().ExpertMode = c.expert;
    Session().TurboKeys = c.turbo;
    keys.Type(c.key);
    // Q leaves the list that follows, so that the next case starts with no keys left over.
    Keys({"q"});
    Run([] { ChooseConferenceFromList(); });
    EXPECT_EQ(Saw("The main conference"), c.described);
    // The brackets mark the default, which expert mode turns round. The echoed word is the choice
    // taken, not the key pressed: X shows Yes or No.
    if (c.turbo) {
      EXPECT_TRUE(Saw(std::string(c.expert ? "(Y/[N])? " : "([Y]/N)? ") + c.echo + "\r\n"))
          << Sent();
    }
  }
}

TEST_F(ReaderTest, TheListPagesFiftyOrFifteenAtATime) {
  std::vector<ConferenceRecord> conferences = {Door().conferences.Get(1)};  // MAIN
  for (int n = 2; n <= 60; ++n) {
    conferences.push_back(
        profiletest::RbbsConference("CONF" + std::to_string(n), "C:\\BBS\\MAINU.DEF"));
  }
  SetConferences(conferences);
  for (int n = 2; n <= 60; ++n) SetActive(n);
  // Sixty conferences at 50 a page make two pages, and at 15 a page with descriptions they make
  // four.
  struct Case {
    const char* descriptions;
    int pages;
    std::string last_on_first;  // the last row of the first page
  };
  // The rows of a page end three rows above its question.
  auto last_row_of = [](const LocalScreen& screen, const std::string& text) {
    // Searching from the bottom finds the lowest match. The result 0 is not a screen row, so a
    // missing text cannot pass for a position.
    for (int row = LocalScreen::kRows; row >= 1; --row) {
      if (screen.RowText(row).find(text) != std::string::npos) return row;
    }
    return 0;
  };
  for (const Case& c :
       {Case{"n", 2, " 10 - CONF10    20 - CONF20    30 - CONF30    40 - CONF40    50 - CONF50"},
        Case{"y", 4, " 15 - CONF15  -"}}) {
    SCOPED_TRACE(c.descriptions);
    keys.shots.clear();
    Keys({c.descriptions});
    // Each page gets a snapshot and an Enter. The Enter on the last page ends the list with 0.
    for (int page = 0; page < c.pages; ++page) {
      keys.Snap();
      Keys({""});
    }
    int chosen = -2;
    Run([&] { chosen = ChooseConferenceFromList(); });
    EXPECT_EQ(chosen, 0);
    ASSERT_EQ(keys.shots.size(), static_cast<size_t>(c.pages));
    const LocalScreen& first = keys.shots.front();
    EXPECT_EQ(RowOf(first, c.last_on_first), RowOf(first, "Conference number") - 3);
    const LocalScreen& last = keys.shots.back();
    const int question = last_row_of(last, "Conference number");
    // Conference 60 is the last row, three above the question. Ten rows put 51 at 3 + 9 = 12 above
    // it, and fifteen rows put 46 at 3 + 14 = 17.
    EXPECT_EQ(last_row_of(last, " 60 - CONF60"), question - 3);
    // The last page: 51..60 in one column, or 46..60 with descriptions.
    EXPECT_EQ(last_row_of(last, c.pages == 2 ? " 51 - CONF51" : " 46 - CONF46"),
              question - (c.pages == 2 ? 12 : 17));
  }
}

// The dash in the first row is the stopped search spinner. A single empty row separates the text
// from the question, whatever blank lines the stored message ends with.
const char kMessageScreen[] =
    "-\n"
    "\n"
    "\n"
    "Msg # : 6                               MAIN conference\n"
    "  From: MARY JONES                      Sent: 01-02-93 12:34\n"
    "    To: JOHN SMITH                      Recd: 03-04-05 06:07\n"
    " Topic: NUMBER 6\n"
    "\n"
    "First line\n"
    "\n"
    "  indented, blanks at the end removed\n"
    "\n"
    "Next message ([Y]es, N)o, R)eply)?\n";

TEST_F(ReaderTest, ADisplayedMessageWithItsHeader) {
  // The empty line inside the text must survive, while the blanks after the third line and the two
  // blank lines at the end must go.
  StoredText m =
      Msg(6, "JOHN SMITH", {"First line", "", "  indented, blanks at the end removed   ", "", " "});
  // The bytes are month, day, year, hour, minute and second, shown as 03-04-05 06:07; the seconds,
  // 8, are not displayed.
  m.header.received = std::string("\x03\x04\x05\x06\x07\x08", 6);
  WriteMessages({m});
  SelectConference(1);
  keys.Pause(1);  // the search looks for an abort key
  keys.Snap();
  Keys({"n"});
  ReadingRun run;
  // Clearing after the conference is selected makes the reading output start in row 1, which the
  // row checks rely on.
  h.screen.Clear();
  Run([&] { ReadRbbsConference(1, 6, false, &run); });
  ASSERT_EQ(run.shown.size(), 1u);
  // The message counts as personal because it is addressed to the caller.
  EXPECT_TRUE(run.shown[0].personal);
  ASSERT_EQ(keys.shots.size(), 1u);
  const LocalScreen& screen = keys.shots[0];
  EXPECT_EQ(Rows(screen, 1, 13), kMessageScreen);
  EXPECT_EQ(Rows(screen, 14, 24), std::string(11, '\n'));
  EXPECT_EQ(screen.AttributeAt(4, 1), kBrightGreenAttr);
  EXPECT_EQ(screen.AttributeAt(5, 1), kYellowAttr);
  EXPECT_EQ(screen.AttributeAt(6, 1), kBrightMagentaAttr);
  EXPECT_EQ(screen.AttributeAt(7, 1), kBrightCyanAttr);
  EXPECT_EQ(screen.AttributeAt(9, 1), kGreenAttr);
  EXPECT_EQ(screen.AttributeAt(13, 1), kBrightCyanAttr);
}

}  // namespace
}  // namespace lark::readertest
