/*
 * Checks the status row that DrawStatusLine builds from the session: caller, city, security level
 * and minutes on the left, and the OpStatus text ending at column 79 on the right. Each test
 * changes session fields or the clock, draws, and reads the row back from the harness's screen
 * through Row(). Starting values come from MemoryCall.
 */
#include "session/status_line.h"

#include <gtest/gtest.h>

#include <string>

#include "session/door_context.h"
#include "session/sysop_test_support.h"

namespace lark::testing {
namespace {

class StatusLineTest : public ::testing::Test {
 protected:
  std::string Row() { return call.door.screen.RowText(LocalScreen::kStatusRow); }
  MemoryCall call;
};

TEST_F(StatusLineTest, CallerCityLevelAndMinutesLeftWithOpStatusFlushRight) {
  Session().OpStatus = "DOS";
  DrawStatusLine();
  std::string left = "John Smith - Springfield - Sec: 5 - Mins: 61 ";
  std::string right = "OPStatus: DOS";
  // The left part is 45 characters with its closing blank and the right part 13, so 79 - 45 - 13 =
  // 21 blanks fill the gap. Column 80 is checked on its own below because RowText gives back no
  // trailing blanks.
  EXPECT_EQ(Row(), left + std::string(79 - left.size() - right.size(), ' ') + right);
  EXPECT_EQ(call.door.screen.CharAt(LocalScreen::kStatusRow, 80), ' ');
}

TEST_F(StatusLineTest, ANetworkCallerShowsTheNodeInBrackets) {
  Session().NetUserType = 1;
  Session().NetNodeId = "1:234/5";
  Session().OpStatus = "LMU";
  DrawStatusLine();
  std::string row = Row();
  EXPECT_EQ(row.rfind("John Smith - Springfield - Sec: 5 [1:234/5] - Mins: 61 ", 0), 0u) << row;
  EXPECT_EQ(row.size(), 79u);
  EXPECT_EQ(row.substr(66), "OPStatus: LMU");
}

TEST_F(StatusLineTest, TheMinutesAreRecomputedFromTheClock) {
  call.door.clock.Advance(30 * 60 * 1000);
  DrawStatusLine();
  EXPECT_NE(Row().find(" - Mins: 31 "), std::string::npos) << Row();
  EXPECT_EQ(Session().TimeLeft, "31");
}

TEST_F(StatusLineTest, ATooLongLineLosesTheOpStatusAndNothingOfTheOldLineRemains) {
  DrawStatusLine();
  ASSERT_NE(Row().find("OPStatus: DOS"), std::string::npos);
  // This 37-character city makes the left part 71 long, and 71 + 13 is more than 79. The first
  // draw left the OpStatus in columns 67 to 79, so the second has to blank them.
  Session().City = "SPRINGFIELD SPRINGFIELD SPRINGFIELD X";
  DrawStatusLine();
  EXPECT_EQ(Row(), "John Smith - Springfield Springfield Springfield X - Sec: 5 - Mins: 61");
}

TEST_F(StatusLineTest, TheOpStatusNeedsAtLeastOneBlankOfRoom) {
  // The left part is 34 characters around the city; with the 13 of the right
  // part a 32-character city leaves no blank between them.
  Session().City = std::string(32, 'A');
  DrawStatusLine();
  EXPECT_EQ(Row(), "John Smith - A" + std::string(31, 'a') + " - Sec: 5 - Mins: 61");
  // Now 34 + 31 + 13 = 78 leaves one blank, which with the left part's own closing blank makes the
  // two seen before OPStatus.
  Session().City = std::string(31, 'A');
  DrawStatusLine();
  EXPECT_EQ(Row(), "John Smith - A" + std::string(30, 'a') + " - Sec: 5 - Mins: 61  OPStatus: DOS");
}

TEST_F(StatusLineTest, AttributeFollowsTheGraphicsModeAndTheCursorStays) {
  struct Case {
    int16_t graphics;
    uint8_t attr;
  };
  // Modes 0 and 1 share one attribute and modes 2 and 3 the other, so both sides of the change are
  // covered.
  const Case cases[] = {{0, 0x70}, {1, 0x70}, {2, 0x1F}, {3, 0x1F}};
  LocalScreen& screen = call.door.screen;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.graphics);
    Session().GraphicsMode = c.graphics;
    screen.SetCursor(7, 12);
    DrawStatusLine();
    EXPECT_EQ(screen.AttributeAt(LocalScreen::kStatusRow, 1), c.attr);
    EXPECT_EQ(screen.AttributeAt(LocalScreen::kStatusRow, 79), c.attr);
    EXPECT_EQ(screen.CursorRow(), 7);
    EXPECT_EQ(screen.CursorColumn(), 12);
  }
  // Never sent to the caller.
  EXPECT_TRUE(call.door.line->output.empty());
}

}  // namespace
}  // namespace lark::testing
