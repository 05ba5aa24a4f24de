/*
 * Pins down the string helpers by calling them with literals and comparing the results, with no
 * fixture and no state carried between tests. Larger sets of inputs sit in case tables whose loops
 * print the input or its index on a failure. Inputs with NULs inside are built as std::string with
 * an explicit length, because a bare literal would end at its first NUL.
 */
#include "platform/text.h"

#include <gtest/gtest.h>

#include <string>

namespace lark {
namespace {

TEST(Text, CaseChangesTouchOnlyAsciiLetters) {
  // 0x81 and 0x9A are the small and capital u-umlaut of code page 437.
  EXPECT_EQ(UpperCase("caf\x82 z\x81rich 9a"), "CAF\x82 Z\x81RICH 9A");
  // The literal is split because a hex escape takes in any hex digits after it, so B and E would
  // become part of \x9A.
  EXPECT_EQ(LowerCase("\x9A"
                      "BER ALL"),
            "\x9A"
            "ber all");
  EXPECT_TRUE(EqualsIgnoreCase("John Smith", "JOHN SMITH"));
  EXPECT_FALSE(EqualsIgnoreCase("\x81", "\x9A"));
  EXPECT_FALSE(EqualsIgnoreCase("JOHN", "JOHN "));
}

TEST(Text, TrimmingRemovesBlanksAndStoredFieldsLoseTheirNuls) {
  EXPECT_EQ(Trim("  two words  "), "two words");
  EXPECT_EQ(Trim("    "), "");
  EXPECT_EQ(TrimLeft("\t tab stays"), "\t tab stays");
  // The length 6 keeps the NUL and the blank. TrimRight stops at the NUL, while TrimFieldRight
  // takes blanks and NULs in any mix from the end.
  EXPECT_EQ(TrimRight(std::string("name\0 ", 6)), std::string("name\0", 5));
  EXPECT_EQ(TrimFieldRight(std::string("name \0\0 \0", 9)), "name");
  EXPECT_EQ(TrimFieldRight(std::string("a\0b\0", 4)), std::string("a\0b", 3));
}

TEST(Text, IsYesReadsOneLetterSettings) {
  struct Case {
    const char* setting;
    bool yes;
  };
  const Case cases[] = {{"Y", true}, {"y", true},    {" Y ", true},  {"N", false},
                        {"", false}, {"YES", false}, {"Y N", false}, {"1", false}};
  for (const Case& c : cases) EXPECT_EQ(IsYes(c.setting), c.yes) << '"' << c.setting << '"';
}

TEST(Text, PaddingCutsOrFillsToTheWidth) {
  EXPECT_EQ(PadRight("MAIN", 7), "MAIN   ");
  EXPECT_EQ(PadRight("CONFERENCE", 7), "CONFERE");
  EXPECT_EQ(PadLeft("42", 5), "   42");
  // PadLeft leaves a longer text whole, where PadRight cuts it.
  EXPECT_EQ(PadLeft("123456", 5), "123456");
}

TEST(Text, BasicSubstringsForgiveOutOfRangeArguments) {
  struct Case {
    std::string got, expected;
  };
  // Positions count from 1, and a start of 0 reads as 1.
  const Case cases[] = {
      {Left("HELLO", 2), "HE"},     {Left("HELLO", 0), ""},      {Left("HELLO", -3), ""},
      {Left("HELLO", 99), "HELLO"}, {Right("HELLO", 3), "LLO"},  {Right("HELLO", 99), "HELLO"},
      {Right("HELLO", -1), ""},     {Mid("HELLO", 2), "ELLO"},   {Mid("HELLO", 0), "HELLO"},
      {Mid("HELLO", 6), ""},        {Mid("HELLO", 2, 3), "ELL"}, {Mid("HELLO", 4, 99), "LO"},
  };
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(cases[i].got, cases[i].expected) << "case " << i;
  EXPECT_EQ(InStr("A.B.C", "."), 2);
  EXPECT_EQ(InStr("A.B.C", ".", 3), 4);
  EXPECT_EQ(InStr("A.B.C", ".", 5), 0);
  // An empty search text is found where the search starts, up to one past the end: 4 for three
  // letters, but not 5.
  EXPECT_EQ(InStr("ABC", "", 4), 4);
  EXPECT_EQ(InStr("ABC", "", 5), 0);
  EXPECT_EQ(InStr("ABC", "X"), 0);
}

TEST(Text, DecimalValueReadsTheLeadingNumber) {
  struct Case {
    const char* text;
    int64_t value;
  };
  // A sign counts only when a digit follows it directly.
  const Case cases[] = {{"  42 MIN", 42}, {"-7", -7},  {"+3x", 3},  {"x3", 0},
                        {"", 0},          {" - 5", 0}, {"0012", 12}};
  for (const Case& c : cases) EXPECT_EQ(DecimalValue(c.text), c.value) << '"' << c.text << '"';
  // A number too long for any field stays huge instead of wrapping around.
  EXPECT_GE(DecimalValue("99999999999999999999999"), int64_t{1} << 56);
  EXPECT_LE(DecimalValue("-99999999999999999999999"), -(int64_t{1} << 56));
}

TEST(Text, PlainNumbersAreOneToNineDigitsAlone) {
  struct Case {
    const char* text;
    bool plain;
  };
  // Nine digits fit a 32-bit int; ten may not.
  const Case cases[] = {{"0", true},
                        {"123456789", true},
                        {"1234567890", false},
                        {"", false},
                        {" 42", false},
                        {"42 ", false},
                        {"+4", false},
                        {"-4", false},
                        {"4a", false},
                        {"\xB3"
                         "1",
                         false}};
  for (const Case& c : cases) EXPECT_EQ(IsPlainNumber(c.text), c.plain) << '"' << c.text << '"';
}

}  // namespace
}  // namespace lark
