#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Code page 437, the character set of the door's text, and Unicode.
namespace lark {

// What a screen cell holding this byte shows: the printable characters, the
// line and block drawing characters, and the picture characters the PC showed
// for the control bytes 0x01-0x1F and 0x7F (0x00 shows as a blank).
char32_t Cp437Glyph(uint8_t byte);

// The glyph of one cell as UTF-8.
std::string Cp437CellToUtf8(uint8_t byte);

// Text to UTF-8: bytes below 0x80 stay as they are (control bytes keep their
// meaning), the upper half becomes its character.
std::string Cp437ToUtf8(std::string_view text);

// The code page 437 byte for a Unicode character: ASCII as itself, the upper
// half by its character; -1 when code page 437 has no such character.
int Cp437FromCodePoint(char32_t code_point);

// Appends the UTF-8 form of a code point.
void AppendUtf8(char32_t code_point, std::string* out);

}  // namespace lark
