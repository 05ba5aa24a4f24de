/*
 * Feeds byte streams and direct calls to a LocalScreen, then reads back text, attributes and
 * cursor, with rows and columns counted from 1. The screen is 25 rows by 80 columns: output
 * scrolls in rows 1 to 24, while row 25 is a status row that scrolling and erase-display leave
 * alone. The tests share no screen, and the table and split-write tests build a new one per case,
 * so no parser state or colour carries over. The last test attaches a renderer and counts how
 * often it is called.
 */
#include "platform/screen.h"

#include <gtest/gtest.h>

#include <string>

namespace lark {
namespace {

// Kept apart from the text after it because a hex escape takes in all the hex digits that follow:
// "\x1b7c" in one literal would not be ESC, 7, c.
const std::string kEsc = "\x1b";

TEST(LocalScreenTest, PlainTextAndControlBytes) {
  LocalScreen s;
  s.Write("Hello\r\nWorld");
  EXPECT_EQ(s.RowText(1), "Hello");
  EXPECT_EQ(s.RowText(2), "World");
  EXPECT_EQ(s.CursorRow(), 2);
  EXPECT_EQ(s.CursorColumn(), 6);

  // BS moves left without erasing; the next byte overwrites.
  s.Write("\b\bX");
  // "World" left the cursor at column 6; two BS bring it to 4, so X replaces the l and the cursor
  // ends at 5.
  EXPECT_EQ(s.RowText(2), "WorXd");
  EXPECT_EQ(s.CursorColumn(), 5);

  // LF alone keeps the column; CR alone goes to column 1.
  s.Write("\nA\rB");
  // LF went from row 2 column 5 to row 3 column 5, where A landed; B then took column 1, leaving
  // three blanks between.
  EXPECT_EQ(s.RowText(3), "B   A");

  // BEL is counted, not drawn; FF is ignored.
  s.Write("\a\a\f");
  EXPECT_EQ(s.bell_count(), 2);
  EXPECT_EQ(s.CursorRow(), 3);
  EXPECT_EQ(s.CursorColumn(), 2);
}

TEST(LocalScreenTest, BackspaceStopsAtColumnOne) {
  LocalScreen s;
  s.Write("ab\b\b\b\b");
  EXPECT_EQ(s.CursorColumn(), 1);
  EXPECT_EQ(s.RowText(1), "ab");
}

// With columns counted from 1 the stops are 9, 17 and so on up to 73. From 73 the next would be
// 81, past the row's end, so the cursor goes to column 1 of the row below.
TEST(LocalScreenTest, TabGoesToNextMultipleOfEight) {
  struct Case {
    int start_column;
    int after_tab;
  } cases[] = {{1, 9}, {2, 9}, {8, 9}, {9, 17}, {16, 17}, {72, 73}, {73, 1}};
  for (const Case& c : cases) {
    LocalScreen s;
    s.SetCursor(5, c.start_column);
    s.Write("\t");
    EXPECT_EQ(s.CursorColumn(), c.after_tab) << "from column " << c.start_column;
    EXPECT_EQ(s.CursorRow(), c.after_tab == 1 ? 6 : 5);
  }
}

TEST(LocalScreenTest, WrapsAtColumnEighty) {
  LocalScreen s;
  s.Write(std::string(80, 'a') + "b");
  EXPECT_EQ(s.RowText(1), std::string(80, 'a'));
  EXPECT_EQ(s.RowText(2), "b");
  EXPECT_EQ(s.CursorRow(), 2);
  EXPECT_EQ(s.CursorColumn(), 2);
}

TEST(LocalScreenTest, ScrollingKeepsTheStatusRow) {
  LocalScreen s;
  s.PutText(25, 1, "STATUS LINE", 0x70);
  for (int i = 1; i <= 30; ++i) {
    s.Write("line " + std::to_string(i) + "\r\n");
  }
  // 30 lines and a final line end: the last line written sits on row 23,
  // row 24 is the empty line the cursor is on.
  EXPECT_EQ(s.RowText(23), "line 30");
  EXPECT_EQ(s.RowText(1), "line 8");
  EXPECT_EQ(s.RowText(24), "");
  EXPECT_EQ(s.CursorRow(), 24);
  EXPECT_EQ(s.RowText(25), "STATUS LINE");
  EXPECT_EQ(s.AttributeAt(25, 1), 0x70);
}

TEST(LocalScreenTest, WrapOnRow24ScrollsAndSparesStatusRow) {
  LocalScreen s;
  s.PutText(25, 1, "status", 0x1F);
  s.SetCursor(24, 1);
  // The 80 x's fill row 24 and y needs a new row, so the area scrolls once and the x's move to row
  // 23.
  s.Write(std::string(80, 'x') + "y");
  EXPECT_EQ(s.RowText(23), std::string(80, 'x'));
  EXPECT_EQ(s.RowText(24), "y");
  EXPECT_EQ(s.RowText(25), "status");
}

TEST(LocalScreenTest, LineFeedOnStatusRowScrollsOutputArea) {
  LocalScreen s;
  s.PutText(25, 1, "status", 0x1F);
  s.Write("top");
  s.SetCursor(25, 10);
  // The cursor may stand on row 25, but there is no row below it: LF scrolls rows 1 to 24 and
  // brings the cursor back to row 24.
  s.Write("\n");
  EXPECT_EQ(s.RowText(25), "status");
  EXPECT_EQ(s.CursorRow(), 24);
  EXPECT_EQ(s.RowText(1), "");  // "top" scrolled away
}

TEST(LocalScreenTest, ScrollUpRegionFillsWithAttribute) {
  LocalScreen s;
  for (int r = 1; r <= 5; ++r) s.PutText(r, 1, "row" + std::to_string(r), 0x07);
  // Rows 2 to 4 move up by one: row3 and row4 shift, row2 is lost, and the freed row 4 takes the
  // given attribute across its width, not just where text was.
  s.ScrollUp(2, 4, 1, 0x17);
  EXPECT_EQ(s.RowText(1), "row1");
  EXPECT_EQ(s.RowText(2), "row3");
  EXPECT_EQ(s.RowText(3), "row4");
  EXPECT_EQ(s.RowText(4), "");
  EXPECT_EQ(s.AttributeAt(4, 40), 0x17);
  EXPECT_EQ(s.RowText(5), "row5");

  s.ScrollUp(1, 5, 99, 0x07);  // more lines than the region: all blank
  for (int r = 1; r <= 5; ++r) EXPECT_EQ(s.RowText(r), "");
}

TEST(LocalScreenTest, PutTextClipsAndKeepsCursor) {
  LocalScreen s;
  s.SetCursor(3, 4);
  s.PutText(25, 75, "0123456789", 0x4E);
  // From column 75 only 80 - 75 + 1 = 6 characters fit; the rest are dropped, not wrapped. RowText
  // keeps leading blanks.
  EXPECT_EQ(s.RowText(25), std::string(74, ' ') + "012345");
  EXPECT_EQ(s.AttributeAt(25, 80), 0x4E);
  EXPECT_EQ(s.CursorRow(), 3);
  EXPECT_EQ(s.CursorColumn(), 4);
}

// The attribute byte holds the foreground in bits 0 to 2, bright in bit 3 and the background in
// bits 4 to 6. ANSI numbers red 1 and blue 4, the byte the other way round, so 31 gives 0x04 and
// 34 gives 0x01. For "[1;37;44m", bright white is 0x0F and blue background 0x10, together 0x1F.
TEST(LocalScreenTest, SgrAttributeTable) {
  struct Case {
    const char* sequence;
    uint8_t start;
    uint8_t expected;
  } cases[] = {
      {"[0m", 0x4E, 0x07},
      {"[m", 0x4E, 0x07},
      {"[1m", 0x07, 0x0F},
      {"[30m", 0x07, 0x00},
      {"[31m", 0x07, 0x04},
      {"[32m", 0x07, 0x02},
      {"[33m", 0x07, 0x06},
      {"[34m", 0x07, 0x01},
      {"[35m", 0x07, 0x05},
      {"[36m", 0x07, 0x03},
      {"[37m", 0x00, 0x07},
      {"[40m", 0x77, 0x07},
      {"[41m", 0x07, 0x47},
      {"[42m", 0x07, 0x27},
      {"[43m", 0x07, 0x67},
      {"[44m", 0x07, 0x17},
      {"[45m", 0x07, 0x57},
      {"[46m", 0x07, 0x37},
      {"[47m", 0x07, 0x77},
      {"[0;40;31m", 0x1F, 0x04},
      {"[1;31m", 0x07, 0x0C},
      {"[1;37;44m", 0x07, 0x1F},
      {"[0;30m", 0x1F, 0x00},
      {"[1;33m", 0x02, 0x0E},
      // Bright stays when only the colour changes; unknown parameters are ignored.
      {"[34m", 0x0F, 0x09},
      {"[5;7;22m", 0x1E, 0x1E},
  };
  for (const Case& c : cases) {
    LocalScreen s;
    // Cases that start at 0x07 rely on a new screen already having that attribute.
    if (c.start != 0x07) {
      // Reach the start attribute the way a caller would.
      s.Write(kEsc + "[0m");
      const int fg = c.start & 7, bg = (c.start >> 4) & 7;
      // Indexed by the byte's colour, gives the ANSI digit. For 0x4E, foreground 6 becomes 3,
      // background 4 becomes 1 and bit 3 is set, so the sequence sent is "[1;33;41m".
      const int pc_to_ansi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
      s.Write(kEsc + "[" + std::string(c.start & 8 ? "1;" : "") + "3" +
              std::to_string(pc_to_ansi[fg]) + ";4" + std::to_string(pc_to_ansi[bg]) + "m");
      // A wrong start would make the expected value meaningless, so the test stops here.
      ASSERT_EQ(s.CurrentAttribute(), c.start);
    }
    // Z gives the attribute a cell to show up in, and being alone on the row it proves that no
    // byte of the sequence was drawn.
    s.Write(kEsc + c.sequence + "Z");
    EXPECT_EQ(s.CurrentAttribute(), c.expected) << c.sequence;
    EXPECT_EQ(s.AttributeAt(1, 1), c.expected) << c.sequence;
    EXPECT_EQ(s.RowText(1), "Z") << "the sequence itself is not shown";
  }
}

TEST(LocalScreenTest, EscapeSequenceSplitAcrossWrites) {
  const std::string text = kEsc + "[1;32mGreen" + kEsc + "[10;20HX";
  // Cuts at every inner position, so both parts hold at least one byte and the parser must keep a
  // half-read sequence from one Write to the next.
  for (size_t cut = 1; cut < text.size(); ++cut) {
    LocalScreen s;
    s.Write(text.substr(0, cut));
    s.Write(text.substr(cut));
    EXPECT_EQ(s.RowText(1), "Green") << "cut at " << cut;
    // Green is 2 and bright adds 8, hence 0x0A.
    EXPECT_EQ(s.AttributeAt(1, 1), 0x0A) << "cut at " << cut;
    EXPECT_EQ(s.CharAt(10, 20), 'X') << "cut at " << cut;
  }
}

TEST(LocalScreenTest, CursorPositionEraseLineAndClear) {
  LocalScreen s;
  s.PutText(25, 1, "status", 0x70);
  s.Write("abcdefgh");
  // Erasing starts at the cursor's own cell, so d in column 4 goes too.
  s.Write(kEsc + "[1;4H" + kEsc + "[K");
  EXPECT_EQ(s.RowText(1), "abc");
  s.Write(kEsc + "[5;7H*");
  EXPECT_EQ(s.CharAt(5, 7), '*');
  s.Write(kEsc + "[H");
  EXPECT_EQ(s.CursorRow(), 1);
  EXPECT_EQ(s.CursorColumn(), 1);
  // Positions beyond the screen are clamped to its last row and column, and row 25 can be reached.
  s.Write(kEsc + "[99;99H");
  EXPECT_EQ(s.CursorRow(), 25);
  EXPECT_EQ(s.CursorColumn(), 80);

  // Erase display clears the caller's rows and homes the cursor; the status
  // row is the sysop's.
  s.Write(kEsc + "[2J\f");
  EXPECT_EQ(s.RowText(5), "");
  EXPECT_EQ(s.RowText(25), "status");
  EXPECT_EQ(s.CursorRow(), 1);
  EXPECT_EQ(s.CursorColumn(), 1);

  // Unlike erase display, Clear blanks the status row as well.
  s.Clear();
  EXPECT_EQ(s.RowText(25), "");
}

TEST(LocalScreenTest, UnknownSequencesAreSwallowed) {
  LocalScreen s;
  // The RIP query ESC [ ! followed by BS, and a two-byte escape.
  s.Write("ab" + kEsc + "[!\b" + kEsc + "7c" + kEsc + "[?25l" + kEsc + "[6nd");
  // The BS after ESC [ ! still acts: it moves the cursor back to column 2, so c overwrites b.
  EXPECT_EQ(s.RowText(1), "acd");
}

TEST(LocalScreenTest, OverlongSequenceDoesNotEatOutput) {
  LocalScreen s;
  // No final byte ends the digits. A parser still waiting for one would take the v as it, so
  // finding the whole word shows that the sequence was given up before then.
  s.Write(kEsc + "[" + std::string(100, '1') + "visible");
  EXPECT_NE(s.RowText(1).find("visible"), std::string::npos);
}

TEST(LocalScreenTest, TextJoinsAllRows) {
  LocalScreen s;
  s.Write("one  \r\ntwo");
  s.PutText(25, 1, "st", 0x07);
  const std::string text = s.Text();
  // 25 rows are joined by 24 line ends, with none after the last: one after "one", then 23 from
  // row 2 to row 25. Trailing blanks are cut.
  EXPECT_EQ(text, "one\ntwo" + std::string(22, '\n') + "\nst");
}

class CountingRenderer : public ScreenRenderer {
 public:
  void Render(const LocalScreen& screen) override {
    ++frames;
    // Row 1 is read during the call, which shows that the renderer is told after the change has
    // been made.
    last_text = screen.RowText(1);
  }
  int frames = 0;
  std::string last_text;
};

TEST(LocalScreenTest, RendererHearsOfEveryChange) {
  LocalScreen s;
  CountingRenderer r;
  s.SetRenderer(&r);
  // Taken after SetRenderer, so a frame drawn by attaching does not count.
  const int start = r.frames;
  s.Write("hi");
  EXPECT_EQ(r.frames, start + 1);
  EXPECT_EQ(r.last_text, "hi");
  s.PutText(25, 1, "x", 7);
  s.SetCursor(2, 2);
  s.ScrollUp(1, 24, 1);
  s.NewLine();
  s.Clear();
  // One frame for the Write and one for each of the five calls after it.
  EXPECT_EQ(r.frames, start + 6);
  // A scroll inside a write is one change, not two.
  s.SetCursor(24, 1);
  const int before = r.frames;
  // Starting on row 24, both line ends scroll, yet the renderer is called once for the whole
  // Write.
  s.Write("a\r\nb\r\n");
  EXPECT_EQ(r.frames, before + 1);
  // Null detaches the renderer; r is destroyed before s, so s is left with no pointer to it.
  s.SetRenderer(nullptr);
  s.Write("more");
  EXPECT_EQ(r.frames, before + 1);
}

}  // namespace
}  // namespace lark
