/*
 * Checks the CP437 tables in both directions, and the UTF-8 built from them. Single cells and
 * running text follow different rules: a cell shows a control byte as its picture, while text
 * passes it through as a control.
 */
#include "platform/cp437.h"

#include <gtest/gtest.h>

#include <set>

namespace lark {
namespace {

TEST(Cp437Test, GlyphTable) {
  struct Case {
    uint8_t byte;
    char32_t glyph;
  } cases[] = {
      {0x00, U' '},      {0x01, U'\u263A'}, {0x03, U'\u2665'}, {0x0D, U'\u266A'}, {0x10, U'\u25BA'},
      {0x1A, U'\u2192'}, {0x1B, U'\u2190'}, {0x1F, U'\u25BC'}, {0x20, U' '},      {0x41, U'A'},
      {0x7E, U'~'},      {0x7F, U'\u2302'}, {0x80, U'\u00C7'}, {0x81, U'\u00FC'}, {0x9B, U'\u00A2'},
      {0x9E, U'\u20A7'}, {0xA9, U'\u2310'}, {0xB0, U'\u2591'}, {0xB3, U'\u2502'}, {0xBA, U'\u2551'},
      {0xBF, U'\u2510'}, {0xC0, U'\u2514'}, {0xC4, U'\u2500'}, {0xC5, U'\u253C'}, {0xC9, U'\u2554'},
      {0xCD, U'\u2550'}, {0xCE, U'\u256C'}, {0xD9, U'\u2518'}, {0xDA, U'\u250C'}, {0xDB, U'\u2588'},
      {0xDF, U'\u2580'}, {0xE0, U'\u03B1'}, {0xE1, U'\u00DF'}, {0xE3, U'\u03C0'}, {0xE6, U'\u00B5'},
      {0xF8, U'\u00B0'}, {0xFA, U'\u00B7'}, {0xFE, U'\u25A0'}, {0xFF, U'\u00A0'},
  };
  for (const Case& c : cases) {
    // The cast to int prints the byte as a hex number instead of a character.
    EXPECT_EQ(Cp437Glyph(c.byte), c.glyph) << std::hex << int(c.byte);
  }
}

TEST(Cp437Test, UpperHalfIsDistinctAndMapsBack) {
  std::set<char32_t> seen;
  for (int byte = 0x80; byte < 0x100; ++byte) {
    const char32_t glyph = Cp437Glyph(static_cast<uint8_t>(byte));
    // 0xA0, the glyph of byte 0xFF, is the lowest, so no upper byte can be mistaken for ASCII on
    // the way back.
    EXPECT_GE(glyph, 0xA0u) << byte;
    EXPECT_TRUE(seen.insert(glyph).second) << "duplicate glyph for " << byte;
    EXPECT_EQ(Cp437FromCodePoint(glyph), byte);
  }
  EXPECT_EQ(Cp437FromCodePoint(U'q'), 'q');
  EXPECT_EQ(Cp437FromCodePoint(U'\u20AC'), -1);  // the euro sign is not in it
}

TEST(Cp437Test, Utf8Encoding) {
  EXPECT_EQ(Cp437CellToUtf8(0x41), "A");
  EXPECT_EQ(Cp437CellToUtf8(0x82), "\xC3\xA9");      // é
  EXPECT_EQ(Cp437CellToUtf8(0xC9), "\xE2\x95\x94");  // ╔
  EXPECT_EQ(Cp437CellToUtf8(0x01), "\xE2\x98\xBA");  // ☺
  std::string four;
  // No CP437 glyph needs four bytes, so this length is tested on the encoder directly.
  AppendUtf8(U'\U0001F600', &four);
  EXPECT_EQ(four, "\xF0\x9F\x98\x80");
}

TEST(Cp437Test, TextKeepsControlBytes) {
  // ESC stays 0x1B here, though its glyph is an arrow, so colour sequences survive.
  EXPECT_EQ(Cp437ToUtf8("a\r\n\x1b[0m\xC4\xC4"), "a\r\n\x1b[0m\xE2\x94\x80\xE2\x94\x80");
  EXPECT_EQ(Cp437ToUtf8(""), "");
}

}  // namespace
}  // namespace lark
