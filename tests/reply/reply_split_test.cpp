/*
 * Pins how a long reply is cut into parts: the line limit derived from a code, the leading
 * addressee lines worth repeating, the numbered subject and the splitter itself. The splitter
 * tests go through Split, which feeds text in chunks to a ReplySplitter while a RecordingSink
 * rebuilds the parts from the pieces it is handed. Settings are complete before the splitter is
 * built, and Finish follows the last chunk, because until then the splitter cannot know that no
 * more text is coming.
 */
#include "reply/reply_split.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lark {
namespace {

const std::string kSep = "\xE3";

// The ordinary rows fit code - 40 held to 1..91, the network rows code - 32 with a top of 99: code
// 82 gives 42 and 50, code 132 would give 92 and stops at 91. Codes 20 and 32 give the full limit,
// and 0 stays 0, which means no limit.
TEST(LineLimitOf, CodesForOrdinaryAndNetworkCallers) {
  struct Case {
    int code;
    bool network;
    int limit;
  } cases[] = {
      {0, false, 0},   {0, true, 0},    {32, false, 91},  {32, true, 99},   {40, false, 1},
      {40, true, 8},   {33, false, 1},  {131, false, 91}, {132, false, 91}, {255, true, 99},
      {20, false, 91}, {82, false, 42}, {82, true, 50},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LineLimitOf(static_cast<uint8_t>(c.code), c.network), c.limit)
        << "code " << c.code << (c.network ? " network" : "");
  }
}

// The collection stops at the first line that is not an addressee line, so the later "To: no" is
// left out. A line counts once its separator is in the chunk; "to: cut" might go on in the next
// chunk and is dropped.
TEST(CollectAddresseeLines, LeadingToAndArrowLinesEndedInTheChunk) {
  EXPECT_EQ(CollectAddresseeLines("To: Bob" + kSep + "->Ann" + kSep + "TO:x" + kSep + "Hi" + kSep +
                                  "To: no" + kSep),
            "To: Bob" + kSep + "->Ann" + kSep + "TO:x" + kSep);
  EXPECT_EQ(CollectAddresseeLines("Hello" + kSep + "To: Bob" + kSep), "");
  EXPECT_EQ(CollectAddresseeLines("to: bob" + kSep + "to: cut"), "to: bob" + kSep);
  EXPECT_EQ(CollectAddresseeLines(""), "");
}

// The field stays 25 wide whatever the input. A short subject is padded up to the suffix, and a
// full one loses its tail: "(12)" takes 4 places, so 21 letters survive.
TEST(PartSubject, SuffixAtTheEndOfTheField) {
  EXPECT_EQ(PartSubject("HELLO", 2), "HELLO                 (2)");
  EXPECT_EQ(PartSubject("ABCDEFGHIJKLMNOPQRSTUVWXY", 12), "ABCDEFGHIJKLMNOPQRSTU(12)");
  EXPECT_EQ(PartSubject("", 3).size(), 25u);
}

// Records what the splitter hands over.
struct RecordingSink : ReplyPartSink {
  struct Part {
    std::string text;
    int number = -1;
    bool more = false;
  };
  // The views are copied into current at once, so nothing here depends on the splitter's buffer
  // after the call returns.
  void WriteText(std::string_view text) override { current += text; }
  // Closes a part: last is its final piece, and clearing current lets the next WriteText start the
  // following part from nothing.
  void FinishPart(std::string_view last, int part, bool more) override {
    current += last;
    parts.push_back({current, part, more});
    current.clear();
  }
  void BeginPart(int part) override { begun.push_back(part); }
  std::vector<Part> parts;
  std::vector<int> begun;
  std::string current;
};

std::string Lines(int from, int to) {
  std::string text;
  for (int i = from; i <= to; ++i) text += "Line " + std::to_string(i) + kSep;
  return text;
}

// Feeds the text in pieces of step bytes, so a test can put chunk borders inside lines and
// separators' neighbourhoods. An empty text makes no Feed call at all, just Finish.
std::vector<RecordingSink::Part> Split(const SplitSettings& settings, const std::string& text,
                                       size_t step = 6400) {
  RecordingSink sink;
  ReplySplitter splitter(settings, &sink);
  for (size_t at = 0; at < text.size(); at += step)
    splitter.Feed(std::string_view(text).substr(at, step));
  splitter.Finish();
  // The first part is never announced, so there is one BeginPart fewer than there are parts, and
  // the announced numbers run 2, 3 and so on.
  EXPECT_EQ(sink.begun.size() + 1, sink.parts.size());
  for (size_t i = 0; i < sink.begun.size(); ++i) EXPECT_EQ(sink.begun[i], static_cast<int>(i) + 2);
  return sink.parts;
}

const std::string kNext = std::string(kContinuedNext) + kSep;
const std::string kFrom = std::string(kContinuedFrom) + kSep;

TEST(ReplySplitter, TwoHundredFiftyLinesAtNinetyOneMakeThreeParts) {
  SplitSettings settings;
  settings.line_limit = 91;
  settings.addressee_lines = "TO: BOB" + kSep;
  const std::string text = "TO: BOB" + kSep + Lines(2, 250) + std::string(90, ' ');
  // The result may not depend on where the chunks end, down to one byte at a time.
  for (size_t step : {size_t{6400}, size_t{7}, size_t{1}}) {
    auto parts = Split(settings, text, step);
    ASSERT_EQ(parts.size(), 3u) << step;
    EXPECT_EQ(parts[0].text, "TO: BOB" + kSep + Lines(2, 91) + kNext);
    EXPECT_EQ(parts[1].text, "TO: BOB" + kSep + kFrom + Lines(92, 180) + kNext);
    EXPECT_EQ(parts[2].text, "TO: BOB" + kSep + kFrom + Lines(181, 250) + std::string(90, ' '));
    EXPECT_EQ(parts[0].number, 1);
    EXPECT_EQ(parts[2].number, 3);
    EXPECT_TRUE(parts[0].more && parts[1].more);
    EXPECT_FALSE(parts[2].more);
  }
}

TEST(ReplySplitter, NoLimitOrShortTextIsOnePartNumberedZero) {
  SplitSettings unlimited;
  auto parts = Split(unlimited, Lines(1, 500));
  ASSERT_EQ(parts.size(), 1u);
  EXPECT_EQ(parts[0].number, 0);
  EXPECT_EQ(parts[0].text, Lines(1, 500));

  // A text that ends right at the limit, followed only by padding, is not
  // split into an empty continuation.
  SplitSettings limited;
  limited.line_limit = 10;
  // Ten lines fill the limit exactly. Blanks and zero bytes after them do not count as further
  // text, so the part keeps number 0, the mark of an unsplit reply.
  parts = Split(limited, Lines(1, 10) + std::string(300, ' ') + std::string(3, '\0'));
  ASSERT_EQ(parts.size(), 1u);
  EXPECT_EQ(parts[0].number, 0);
}

TEST(ReplySplitter, TextWithoutSeparatorsIsNeverCut) {
  SplitSettings settings;
  settings.line_limit = 1;
  // A cut falls behind a separator and nowhere else, so 12800 bytes without one stay whole even at
  // a limit of one line.
  const std::string text(100 * 128, 'x');
  auto parts = Split(settings, text);
  ASSERT_EQ(parts.size(), 1u);
  EXPECT_EQ(parts[0].text, text);
}

// A limit of one line still moves on: each part carries one line of the
// reply beside the lines the door adds.
TEST(ReplySplitter, OneLineLimitMakesProgress) {
  SplitSettings settings;
  settings.line_limit = 1;
  settings.addressee_lines = "TO: A" + kSep;
  // The addressee line alone fills part 1, then each of the three text lines needs a part of its
  // own, which makes four.
  auto parts = Split(settings, "TO: A" + kSep + Lines(1, 3));
  ASSERT_EQ(parts.size(), 4u);
  EXPECT_EQ(parts[0].text, "TO: A" + kSep + kNext);
  // No room is left for the addressee line beside a line of text.
  EXPECT_EQ(parts[1].text, kFrom + Lines(1, 1) + kNext);
  EXPECT_EQ(parts[3].text, kFrom + Lines(3, 3));
}

// A reply of many addressee lines and many short lines: each continuation
// repeats only as many addressee lines as leave half the part for new text,
// so T lines give at most 2T / limit + 1 parts.
TEST(ReplySplitter, RepeatedAddresseesLeaveHalfOfEveryPartForText) {
  struct Case {
    int limit, addressees, text_lines;
    bool eni;
  } cases[] = {{91, 600, 2000, false}, {91, 89, 500, false}, {10, 3, 100, false},
               {10, 50, 100, true},    {2, 5, 40, false},    {99, 44, 300, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.limit) + " " + std::to_string(c.addressees));
    SplitSettings settings;
    settings.line_limit = c.limit;
    settings.eni_kludge = c.eni;
    std::string to_lines;
    for (int i = 0; i < c.addressees; ++i) to_lines += "TO: X" + std::to_string(i) + kSep;
    settings.addressee_lines = to_lines;
    auto parts = Split(settings, to_lines + Lines(1, c.text_lines));
    const int total = c.addressees + c.text_lines;
    // Addressee lines count as reply lines here. For the first case that is 2600 lines at 91, so
    // at most 5200 / 91 + 1 = 58 parts.
    EXPECT_LE(static_cast<int>(parts.size()), 2 * total / c.limit + 1);
    const size_t kludge = c.eni ? std::string(kEniKludgeLine).size() : 0;
    // The first part has no continued-from line and the last may be short, so just the parts
    // between them are held to the half rule.
    for (size_t i = 1; i + 1 < parts.size(); ++i) {
      const std::string& text = parts[i].text;
      const size_t from = text.find(kFrom);
      ASSERT_NE(from, std::string::npos);
      // What precedes the continuation line is a leading run of the
      // reply's own addressee lines.
      EXPECT_EQ(to_lines.compare(0, from - kludge, text, kludge, from - kludge), 0);
      const std::string body = text.substr(from + kFrom.size());
      int new_lines = 0;
      for (char ch : body) new_lines += ch == kSep[0];
      // At a limit of 91 a middle part must bring at least 46 new lines.
      EXPECT_GE(new_lines - 1, (c.limit + 1) / 2) << "part " << i + 1;  // less the continued line
    }
  }
}

TEST(ReplySplitter, KludgeAndTrailerInEveryPart) {
  SplitSettings settings;
  settings.line_limit = 8;
  settings.trailer = "--- R" + kSep + " * Origin" + kSep;
  settings.trailer_lines = 2;
  settings.eni_kludge = true;
  // limit = 8 - 2 = 6 lines per part, the kludge line among them.
  auto parts = Split(settings, Lines(1, 7) + settings.trailer);
  ASSERT_EQ(parts.size(), 2u);
  EXPECT_EQ(parts[0].text, std::string(kEniKludgeLine) + Lines(1, 5) + kNext + settings.trailer);
  EXPECT_EQ(parts[1].text, std::string(kEniKludgeLine) + kFrom + Lines(6, 7) + settings.trailer);
}

TEST(ReplySplitter, TrailerLongerThanTheLimitLeavesFiveLines) {
  SplitSettings settings;
  settings.line_limit = 3;
  settings.trailer = "a" + kSep + "b" + kSep + "c" + kSep + "d" + kSep;
  settings.trailer_lines = 4;
  // 3 - 4 < 4, so the limit is 4 + 5 = 9.
  auto parts = Split(settings, Lines(1, 12));
  ASSERT_EQ(parts.size(), 2u);
  EXPECT_EQ(parts[0].text, Lines(1, 9) + kNext + settings.trailer);
}

TEST(ReplySplitter, BlanksAfterTheCutStayWithTheNextPart) {
  SplitSettings settings;
  settings.line_limit = 2;
  // Blanks behind a full part may be padding or an indent, and only the next visible character
  // tells which. Those held back must then open the next part and not be lost.
  auto parts = Split(settings, Lines(1, 2) + "   indented" + kSep);
  ASSERT_EQ(parts.size(), 2u);
  EXPECT_EQ(parts[1].text, kFrom + "   indented" + kSep);
}

}  // namespace
}  // namespace lark
