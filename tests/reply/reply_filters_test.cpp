/*
 * Checks the filters that clean reply text: blanking escapes, folding to seven bits and disarming
 * tear lines. Each is first tried alone on a whole string. ReplyTextFilter, which gets the text in
 * chunks, is then compared with the same three applied in turn to the whole text.
 */
#include "reply/reply_filters.h"

#include <gtest/gtest.h>

#include <string>

namespace lark {
namespace {

const std::string kSep = "\xE3";

TEST(RemoveEscapes, EveryEscapeBecomesABlank) {
  std::string text = "\x1B[1;31mRed\x1B[0m" + kSep + "\x1B";
  RemoveEscapes(text);
  EXPECT_EQ(text, " [1;31mRed [0m" + kSep + " ");
  std::string empty;
  RemoveEscapes(empty);
  EXPECT_EQ(empty, "");
}

// The separator 0xE3 and CR must pass unchanged, or the line structure would be lost. Box and
// block characters get a look-alike, and other control and high bytes become blanks.
TEST(FoldToSevenBit, EachByteByTheTable) {
  struct Case {
    unsigned char in;
    char out;
  } cases[] = {
      {0xE3, '\xE3'}, {0x0D, '\x0D'}, {0x04, '*'}, {0xFE, '*'}, {0xB3, '|'},
      {0xBA, '|'},    {0xDD, '|'},    {0xDE, '|'}, {0xDB, '>'}, {0xDC, '>'},
      {0xDF, '>'},    {0x00, ' '},    {0x1B, ' '}, {0x0A, ' '}, {0x7F, ' '},
      {0x80, ' '},    {0xFF, ' '},    {0x20, ' '}, {'A', 'A'},  {0x7E, '~'},
  };
  for (const Case& c : cases) {
    // Built with a length so that byte 0x00 is a real one-character text.
    std::string text(1, static_cast<char>(c.in));
    FoldToSevenBit(text);
    EXPECT_EQ(text, std::string(1, c.out)) << "byte " << static_cast<int>(c.in);
  }
}

TEST(NeutraliseTearLines, TearLinesAfterABreakOnly) {
  // The first line has no break before it and stays; the last one has nothing after it and is
  // still changed.
  std::string text = "--- first" + kSep + "text" + kSep + "--- mid" + kSep + "a---b" + kSep + "---";
  NeutraliseTearLines(text);
  EXPECT_EQ(text, "--- first" + kSep + "text" + kSep + "... mid" + kSep + "a---b" + kSep + "...");
}

TEST(NeutraliseTearLines, KeepsTheNamedOneAndUsesTheGivenBreak) {
  std::string text = "a" + kSep + "--- one" + kSep + "--- two" + kSep;
  size_t last = LastTearLine(text);
  ASSERT_EQ(last, text.find("--- two"));
  TearLineRule rule;
  rule.keep_offset = last;
  NeutraliseTearLines(text, rule);
  EXPECT_EQ(text, "a" + kSep + "... one" + kSep + "--- two" + kSep);

  // With CR as the break, the dashes after a separator are ordinary text.
  std::string msg = "x\r---\r" + kSep + "---";
  TearLineRule cr;
  cr.line_break = '\r';
  NeutraliseTearLines(msg, cr);
  EXPECT_EQ(msg, "x\r...\r" + kSep + "---");
  EXPECT_EQ(LastTearLine("no tear line"), std::string::npos);
}

// The filtered stream must not depend on where the chunks are cut.
TEST(ReplyTextFilter, ChunkCutsDoNotChangeTheResult) {
  std::string text;
  for (int i = 0; i < 40; ++i)
    text += "line " + std::to_string(i) + kSep + "---" + kSep + "\x1B\xB3";
  text += "--- kept" + kSep;
  // Found in the unfiltered text, yet valid later, because the other filters replace byte for byte
  // and shift nothing.
  const size_t keep = LastTearLine(text);

  for (bool keep_last : {false, true}) {
    ReplyTextFilter::Settings settings;
    settings.strip_escapes = true;
    settings.seven_bit = true;
    settings.keep_tear_offset = keep_last ? keep : std::string::npos;

    std::string whole = text;
    RemoveEscapes(whole);
    FoldToSevenBit(whole);
    TearLineRule rule;
    rule.keep_offset = settings.keep_tear_offset;
    NeutraliseTearLines(whole, rule);

    // Steps of 1 to 3 cut inside the four bytes of a break and its dashes; 6400 exceeds the text
    // and feeds it whole.
    for (size_t step : {1u, 2u, 3u, 4u, 5u, 7u, 64u, 6400u}) {
      ReplyTextFilter filter(settings);
      std::string out;
      for (size_t at = 0; at < text.size(); at += step) out += filter.Feed(text.substr(at, step));
      // Anything Feed held back at a cut must come out here.
      out += filter.Finish();
      EXPECT_EQ(out, whole) << "chunks of " << step << (keep_last ? ", keeping the last" : "");
    }
  }
}

TEST(ReplyTextFilter, SettingsOffLeaveTheTextAlone) {
  ReplyTextFilter::Settings settings;
  // Only this needs turning off; the other settings are off by default.
  settings.fix_tear_lines = false;
  ReplyTextFilter filter(settings);
  const std::string text = "a" + kSep + "---\x1B\xDB";
  EXPECT_EQ(filter.Feed(text) + filter.Finish(), text);
}

}  // namespace
}  // namespace lark
