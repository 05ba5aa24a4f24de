/*
 * Exercises what a remote caller and the sysop's local screen receive when the door writes text,
 * colours, display codes and text files. The fixture opens the door's own driver over a fake line,
 * so a test calls an output function and then compares the bytes in door.line->output with the
 * rows of door.screen. Settings travel through the shared Config(), Session() and Door() objects,
 * which must be filled before the call under test. The two derived fixtures reuse that setup for
 * code expansion and for finding and paging display files.
 */
#include "session/caller_output.h"

#include <gtest/gtest.h>

#include "session/display_files.h"
#include "session/door_context.h"
#include "session/session_test_support.h"

namespace lark::testing {
namespace {

// A remote caller on the door's own driver over a FakeLine.
class CallerOutputTest : public ::testing::Test {
 protected:
  // The driver is opened last and must report 0. Its transport shares door.line with the harness,
  // which is how a test can read back what was sent after the driver has taken ownership of the
  // transport.
  void SetUp() override {
    Config().DoorFilesDir = "C:\\DOOR\\";
    Config().CodeLeadIn = "{";
    Session().NodeId = "1";
    Session().FirstName = "John";
    Session().LastName = "Smith";
    Session().IdleLimit = 180;
    Session().TimeLeft = "60";
    StartTimeLimitForTest();
    ASSERT_EQ(OpenOwnDriver(std::make_unique<FakeTransport>(door.line),
                            "COM1:2400,N,8,1,rb1024,XON", &Door().line),
              0);
  }
  // Sets a deadline of 61 * 1092 = 66612 ticks after the start. Counted back at 1080 ticks a
  // minute that is 61.67, which the {TR code shows as 61.
  void StartTimeLimitForTest() {
    Session().TimeStartTicks = door.clock.TicksSinceMidnight();
    Session().TimeDeadlineTicks = Session().TimeStartTicks + 61 * 1092;
  }
  void SetGraphics(int mode) { Session().GraphicsMode = static_cast<int16_t>(mode); }

  // The test framework builds a new fixture object for each test, so the line, screen and clock in
  // here start afresh and nothing printed by one test is seen by the next.
  DoorHarness door;
};

// PrintText leaves the cursor on its row, so the two pieces join up. The end of the line is sent
// to the caller as CR LF and shows locally as the cursor standing on row 2.
TEST_F(CallerOutputTest, PrintLineGoesToBothWithCrLfOnTheLine) {
  PrintText("abc");
  PrintLine("def");
  EXPECT_EQ(door.line->output, "abcdef\r\n");
  EXPECT_EQ(door.screen.RowText(1), "abcdef");
  EXPECT_EQ(door.screen.CursorRow(), 2);
}

TEST_F(CallerOutputTest, ClearScreenClearsThenHomesTheCursor) {
  // After the form feed (a line feed to many terminals) the cursor goes
  // home, so the next screen starts at the top left on every terminal.
  PrintLine("old screen");
  // Drops the bytes of the old screen, so that the comparison below covers the clearing sequence
  // and the new text alone.
  door.line->output.clear();
  ClearScreen();
  PrintText("new");
  EXPECT_EQ(door.line->output, "\x1b[2J\f\x1b[Hnew");
  EXPECT_EQ(door.screen.RowText(1), "new");
}

// The line is open and an ANSI mode is set, so local mode is the one thing that can hold the bytes
// back. The colour still reaches the local screen: 0x0E is background 0 with foreground 14,
// yellow.
TEST_F(CallerOutputTest, LocalModeSendsNothingToTheLine) {
  Session().LocalMode = true;
  SetGraphics(2);
  SetColor(Colour::kYellow);
  PrintLine("quiet");
  EXPECT_TRUE(door.line->output.empty());
  EXPECT_EQ(door.screen.RowText(1), "quiet");
  EXPECT_EQ(door.screen.AttributeAt(1, 1), 0x0E);
}

TEST_F(CallerOutputTest, ColoursOnlyInAnsiModes) {
  for (int mode : {0, 1, 2, 3}) {
    // The fake line collects its output, so without this the sequence sent in mode 2 would still
    // be there when mode 3 is checked.
    door.line->output.clear();
    SetGraphics(mode);
    SetColor(Colour::kBrightCyan);
    EXPECT_EQ(door.line->output, mode >= 2 ? "\x1b[1;36m" : "") << mode;
  }
}

// A single letter leaves nothing to choose from and is not shown. The output is not cleared
// between the two calls, so the second comparison also holds the first call to having sent
// nothing.
TEST_F(CallerOutputTest, ShowCommandLettersSeparatesWithCommas) {
  ShowCommandLetters("C");
  EXPECT_EQ(door.line->output, "");
  ShowCommandLetters("CDEH");
  EXPECT_EQ(door.line->output, "C,D,E,H");
}

// The faces run - + * + and then start again, so the fifth turn shows the first face. The leading
// backspace puts a face over the one before it, which is why a single character is left on the
// row.
TEST_F(CallerOutputTest, SpinnerCyclesThroughItsFaces) {
  for (int i = 0; i < 5; ++i) ShowSpinner();
  EXPECT_EQ(door.line->output, "\b-\b+\b*\b+\b-");
  // Each turn is one write of its two bytes.
  EXPECT_EQ(door.line->write_sizes, std::vector<size_t>(5, 2));
  EXPECT_EQ(door.screen.RowText(1), "-");
}

// The count follows the cursor column and not the text length: two characters leave the cursor in
// column 3, which gives three groups of backspace, blank, backspace.
TEST_F(CallerOutputTest, EraseLineRemovesOneCellPerCursorColumn) {
  PrintText("Hi");  // cursor now in column 3
  door.line->output.clear();
  EraseLine();
  EXPECT_EQ(door.line->output, "\b \b\b \b\b \b");
}

TEST_F(CallerOutputTest, StatusRowNeverScrolls) {
  door.screen.PutText(25, 1, "STATUS", 0x1F);
  for (int i = 1; i <= 40; ++i) PrintLine("line " + std::to_string(i));
  EXPECT_EQ(door.screen.RowText(25), "STATUS");
  // The last line stands on row 23; the cursor waits on the empty row 24 and
  // the next line scrolls before it is written.
  EXPECT_EQ(door.screen.RowText(23), "line 40");
  EXPECT_EQ(door.screen.RowText(24), "");
  EXPECT_EQ(door.screen.CursorRow(), 24);
  PrintText("more");
  PrintLine("");
  EXPECT_EQ(door.screen.RowText(23), "more");
  EXPECT_EQ(door.screen.RowText(25), "STATUS");
}

// A letter is made a capital at the start and after a blank, hyphen, slash, bracket, comma or
// double quote, and small elsewhere. An apostrophe does not start a word, hence O'neil. Bytes
// above 127 pass unchanged and do not start a word either, so the R after them becomes small.
TEST(ProperCase, Table) {
  EXPECT_EQ(ProperCase("JOHN SMITH"), "John Smith");
  EXPECT_EQ(ProperCase("o'neil-SMITH/jones (jr),x\"y"), "O'neil-Smith/Jones (Jr),X\"Y");
  EXPECT_EQ(ProperCase("\x8e\x8eRIK"), "\x8e\x8erik");
}

class DisplayCodesTest : public CallerOutputTest {};

// Outside the ANSI modes the code is taken out of the text without leaving a trace. In mode 2 a {C
// code sets intensity, foreground and background in one sequence, while {G sets the background
// alone.
TEST_F(DisplayCodesTest, ColourCodeExpandsOnlyInAnsiModes) {
  SetGraphics(1);
  EXPECT_EQ(ExpandDisplayCodes("a{C1b"), "ab");
  SetGraphics(2);
  EXPECT_EQ(ExpandDisplayCodes("a{C1b"), "a\x1b[0;40;32mb");
  EXPECT_EQ(ExpandDisplayCodes("{C8{G1"), "\x1b[1;37;44m\x1b[44m");
}

TEST_F(DisplayCodesTest, TextCodes) {
  Config().BbsName = "Test Board   ";
  Config().SysopFirstName = "JANE";
  Config().SysopLastName = "DOE";
  Session().City = "SPRINGFIELD";
  Session().Security = 7;
  EXPECT_EQ(ExpandDisplayCodes("Hi {FN {LN of {CT, on {BN!"),
            "Hi John Smith of SPRINGFIELD, on Test Board!");
  EXPECT_EQ(ExpandDisplayCodes("{FS {LS sl={SL nd={ND"), "Jane Doe sl=7 nd=1");
  EXPECT_EQ(ExpandDisplayCodes("{DT {TM"), "12-23-2026 14:00:00");
  // The deadline is set at 1092 ticks a minute, the minutes left counted at
  // 1080: a fresh 60-minute call shows 61.
  EXPECT_EQ(ExpandDisplayCodes("{TR min"), "61 min");
  // A code that is not known, such as {ZZ, expands to nothing, so it does not appear in front of
  // the caller.
  EXPECT_EQ(ExpandDisplayCodes("[{FI][{TE][{NS][{ZZ][{c1]"), "[Unknown][(Unavailable)][][][]");
}

// A code needs two characters after the lead-in; with fewer the text stays as it is. The lead-in
// itself comes from the configuration, so once it is @ a { is plain text.
TEST_F(DisplayCodesTest, EdgeCases) {
  EXPECT_EQ(ExpandDisplayCodes("{C"), "{C");    // two characters: unchanged
  EXPECT_EQ(ExpandDisplayCodes("ab{"), "ab{");  // no code after the lead-in
  EXPECT_EQ(ExpandDisplayCodes("ab{C"), "ab{C");
  Session().FirstName = "{FN{FN";  // an inserted value is never examined again
  EXPECT_EQ(ExpandDisplayCodes("<{FN>"), "<{FN{FN>");
  Session().NodeId = "";
  EXPECT_EQ(ExpandDisplayCodes("n={ND"), "n=0");
  Config().CodeLeadIn = "@";
  EXPECT_EQ(ExpandDisplayCodes("@SL {SL"), std::to_string(Session().Security) + " {SL");
}

// The counters are 16-bit with the low byte first, so two 0xFF bytes must read as -1 and not
// 65535. The {DD value is a Microsoft Binary Format single: exponent 0x87 - 0x80 = 7, mantissa
// 0x20 with its implied top bit 0xA0 / 256 = 0.625, and 0.625 * 2^7 = 80.
TEST_F(DisplayCodesTest, UserRecordCounters) {
  std::string record(128, '\0');
  record[122] = 3;                        // downloads
  record[124] = static_cast<char>(0xFF);  // uploads: -1
  record[125] = static_cast<char>(0xFF);
  record[92] = static_cast<char>(0x87);  // DD = 80
  record[91] = 0x20;
  Door().hooks.current_rbbs_user_record = [record] { return record; };
  EXPECT_EQ(ExpandDisplayCodes("{DL/{UL/{DD/{BD"), "3/-1/80/0");
}

class DisplayFileTest : public CallerOutputTest {};

// The files are added from the lowest rank to the highest and stay in place, so each new answer
// shows one name beating those already there. The order of the writes is therefore part of the
// test.
TEST_F(DisplayFileTest, ResolutionOrder) {
  SetGraphics(2);
  EXPECT_EQ(ResolveDisplayFile(".MNU"), "C:\\DOOR\\LKSP.MNU");  // none exists: the last name
  door.WriteFile("DOOR/LKSPC.MNU", "colour");
  EXPECT_EQ(ResolveDisplayFile(".MNU"), "C:\\DOOR\\LKSPC.MNU");
  door.WriteFile("DOOR/LKSP1.MNU", "node plain");  // a node file beats a general colour file
  EXPECT_EQ(ResolveDisplayFile(".MNU"), "C:\\DOOR\\LKSP1.MNU");
  door.WriteFile("DOOR/LKSPG1.MNU", "node graphics");
  EXPECT_EQ(ResolveDisplayFile(".MNU"), "C:\\DOOR\\LKSPG1.MNU");
  door.WriteFile("DOOR/LKSPR1.MNU", "rip");  // RIP files only in mode 3
  EXPECT_EQ(ResolveDisplayFile(".MNU"), "C:\\DOOR\\LKSPG1.MNU");
  SetGraphics(3);
  EXPECT_EQ(ResolveDisplayFile(".MNU"), "C:\\DOOR\\LKSPR1.MNU");
  // The RIP and graphics files for the node still exist, but mode 0 passes over them to the plain
  // node file.
  SetGraphics(0);
  EXPECT_EQ(ResolveDisplayFile(".MNU"), "C:\\DOOR\\LKSP1.MNU");
}

// The letter goes at the end of the base name. In mode 3 a C file beats a G file; in mode 1 the C
// file is passed over although it exists, and the G file is taken.
TEST_F(DisplayFileTest, GraphicsVariantOfOneFile) {
  SetGraphics(3);
  EXPECT_EQ(ResolveGraphicsVariant("C:\\DOOR\\LKSP.PRE"), "C:\\DOOR\\LKSP.PRE");
  door.WriteFile("DOOR/LKSPG.PRE", "g");
  EXPECT_EQ(ResolveGraphicsVariant("C:\\DOOR\\LKSP.PRE"), "C:\\DOOR\\LKSPG.PRE");
  door.WriteFile("DOOR/LKSPC.PRE", "c");
  EXPECT_EQ(ResolveGraphicsVariant("C:\\DOOR\\LKSP.PRE"), "C:\\DOOR\\LKSPC.PRE");
  SetGraphics(1);
  EXPECT_EQ(ResolveGraphicsVariant("C:\\DOOR\\LKSP.PRE"), "C:\\DOOR\\LKSPG.PRE");
}

std::string NumberedLines(int count, const std::string& first_prefix = "") {
  std::string text;
  for (int i = 1; i <= count; ++i)
    text += (i == 1 ? first_prefix : "") + "line " + std::to_string(i) + "\r\n";
  return text;
}

TEST_F(DisplayFileTest, MissingFileIs53) { EXPECT_EQ(ShowTextFile("C:\\DOOR\\NONE.TXT"), 53); }

// One line short of the 23 after which the prompt appears, so nothing waits for a key and none is
// fed.
TEST_F(DisplayFileTest, TwentyTwoLinesShowNoPagePrompt) {
  door.WriteFile("DOOR/T.TXT", NumberedLines(22));
  EXPECT_EQ(ShowTextFile("C:\\DOOR\\T.TXT"), 0);
  EXPECT_EQ(door.line->output.find("Press any Key"), std::string::npos);
}

TEST_F(DisplayFileTest, PagePromptAfterTheTwentyThirdLineAndColourSentAgain) {
  SetGraphics(2);
  door.WriteFile("DOOR/T.TXT", NumberedLines(24, "\x1b[1;35m"));
  door.line->FeedLater("x", 5);
  EXPECT_EQ(ShowTextFile("C:\\DOOR\\T.TXT"), 0);
  const std::string& out = door.line->output;
  size_t prompt = out.find("\x1b[1;33mPress any Key to continue, or [Esc] to quit...");
  ASSERT_NE(prompt, std::string::npos) << WithoutEscapes(out);
  EXPECT_LT(out.find("line 23\r\n"), prompt);
  EXPECT_GT(out.find("line 24\r\n"), prompt);
  // After the erased prompt, the last leading colour is sent again.
  size_t resend = out.find("\x1b[1;35m", prompt);
  ASSERT_NE(resend, std::string::npos);
  EXPECT_LT(resend, out.find("line 24"));
  EXPECT_NE(out.find("\b \b", prompt), std::string::npos);
}

// Esc ends the display with its own return value, so a calling routine can tell a file that was
// broken off from one shown to its end, which gives 0.
TEST_F(DisplayFileTest, EscAtThePagePromptAborts) {
  door.WriteFile("DOOR/T.TXT", NumberedLines(30));
  door.line->FeedLater("\x1b", 3);
  EXPECT_EQ(ShowTextFile("C:\\DOOR\\T.TXT"), kShowAborted);
  EXPECT_EQ(door.line->output.find("line 24"), std::string::npos);
}

TEST_F(DisplayFileTest, RipProbeSwitchesToRipMode) {
  Config().RipDetect = "Y";
  SetGraphics(2);
  // The answer arrives after the probe's flush has emptied the line.
  door.line->FeedLater("RIPSCRIP015400", 1);
  RipProbe();
  EXPECT_EQ(Session().GraphicsMode, 3);
  // With position 0 rfind can match only at the very start, which makes this a test for a prefix.
  EXPECT_EQ(door.line->output.rfind("\x1b[!\b", 0), 0u);
  SetGraphics(1);
  door.line->output.clear();
  RipProbe();  // ASCII callers are never probed
  EXPECT_EQ(door.line->output, "");
}

}  // namespace
}  // namespace lark::testing
