/*
 * Decodes a buffered stream of terminal bytes into key codes, one key per Next call. Feed appends
 * bytes and notes their time; Next looks at the first byte and hands escape sequences and UTF-8 to
 * a parser, which reports a key, something to skip, or a need for more bytes. The parsers consume
 * nothing themselves, so an unfinished sequence is parsed again from its start on the next call.
 * Once the escape wait has passed since the last bytes came, its first byte is given out alone.
 */
#include "platform/key_decoder.h"

#include "platform/cp437.h"

namespace lark {

namespace {

constexpr char kEsc = 27;
// Longest control sequence read as a key; longer ones are dropped.
constexpr size_t kMaxSequence = 16;

// Built from a list of characters, since a C string would end at the NUL.
std::string Extended(char scan) { return std::string{'\0', scan}; }

// Keys sent as ESC [ <number> ~ (the VT form).
std::string TildeKey(int number) {
  switch (number) {
    case 1:
    case 7: return kKeyHome;
    case 2: return kKeyInsert;
    case 3: return kKeyDelete;
    case 4:
    case 8: return kKeyEnd;
    case 5: return kKeyPageUp;
    case 6: return kKeyPageDown;
    case 11:
    case 12:
    case 13:
    case 14:
    // The numbers skip 16 and 22, so the amount subtracted grows with each group: 15 gives F5, 17
    // gives F6 and 23 gives F11.
    case 15: return FunctionKey(number - 10);
    case 17:
    case 18:
    case 19:
    case 20:
    case 21: return FunctionKey(number - 11);
    case 23:
    case 24: return FunctionKey(number - 12);
    default: return std::string();
  }
}

// Keys whose sequence ends in a letter (ESC [ A, ESC O P, ESC [ 1;5 A ...).
std::string LetterKey(char final) {
  switch (final) {
    case 'A': return kKeyUp;
    case 'B': return kKeyDown;
    case 'C': return kKeyRight;
    case 'D': return kKeyLeft;
    case 'H': return kKeyHome;
    case 'F': return kKeyEnd;
    case 'P':
    case 'Q':
    case 'R':
    case 'S': return FunctionKey(final - 'P' + 1);
    case 'Z': return kKeyShiftTab;
    default: return std::string();
  }
}

}  // namespace

std::string FunctionKey(int number) {
  // F1 is 0x3B and F10 is 0x44; F11 and F12 don't continue that run.
  if (number >= 1 && number <= 10) return Extended(static_cast<char>(0x3A + number));
  if (number == 11) return Extended(static_cast<char>(0x85));
  if (number == 12) return Extended(static_cast<char>(0x86));
  return std::string();
}

KeyDecoder::KeyDecoder(bool utf8_input, std::chrono::milliseconds escape_wait)
    : utf8_input_(utf8_input), escape_wait_(escape_wait) {}

void KeyDecoder::Feed(std::string_view bytes, TimePoint now) {
  if (bytes.empty()) return;
  buffer_.append(bytes);
  last_feed_ = now;
}

std::string KeyDecoder::Next(TimePoint now) {
  while (!buffer_.empty()) {
    const unsigned char first = static_cast<unsigned char>(buffer_[0]);
    std::string key;
    // ParseUtf8 leaves this 1 in place when it gives back the lead byte alone.
    size_t length = 1;
    Parse parse = Parse::kKey;
    if (first == kEsc) {
      parse = ParseEscape(&key, &length);
    } else if (first >= 0x80 && utf8_input_) {
      parse = ParseUtf8(&key, &length);
    } else {
      key.assign(1, first == 0x7F ? '\b' : static_cast<char>(first));
    }
    if (parse == Parse::kIncomplete) {
      // The wait runs from the latest bytes, not from the Esc. After it, a lone ESC [ gives Esc
      // now and '[' on the following call.
      if (now - last_feed_ < escape_wait_) return std::string();
      // Nothing more came: the first byte stands alone.
      key.assign(1, buffer_[0]);
      length = 1;
      parse = Parse::kKey;
    }
    // Ignored sequences are erased as well, and the loop goes on to the bytes behind them.
    buffer_.erase(0, length);
    if (parse == Parse::kKey) return key;
  }
  return std::string();
}

KeyDecoder::Parse KeyDecoder::ParseEscape(std::string* key, size_t* length) const {
  if (buffer_.size() < 2) return Parse::kIncomplete;
  const char kind = buffer_[1];
  if (kind == 'O') {
    if (buffer_.size() < 3) return Parse::kIncomplete;
    *key = LetterKey(buffer_[2]);
    *length = 3;
    return key->empty() ? Parse::kIgnored : Parse::kKey;
  }
  if (kind != '[') {
    // Esc followed by an ordinary key (Alt on many terminals): Esc first, the
    // key on its own after it.
    key->assign(1, kEsc);
    *length = 1;
    return Parse::kKey;
  }
  if (buffer_.size() < 3) return Parse::kIncomplete;
  if (buffer_[2] == '[') {
    // The Linux console's F1-F5: ESC [ [ A .. E.
    if (buffer_.size() < 4) return Parse::kIncomplete;
    const char letter = buffer_[3];
    *key = (letter >= 'A' && letter <= 'E') ? FunctionKey(letter - 'A' + 1) : std::string();
    *length = 4;
    return key->empty() ? Parse::kIgnored : Parse::kKey;
  }
  size_t i = 2;
  // Stays -1 when no digits come, which TildeKey maps to no key.
  int number = -1;
  bool first_parameter = true;
  while (i < buffer_.size()) {
    const unsigned char c = static_cast<unsigned char>(buffer_[i]);
    if (c < 0x20 || c > 0x3F) break;
    if (c >= '0' && c <= '9' && first_parameter) {
      number = (number < 0 ? 0 : number) * 10 + (c - '0');
      // Capped so that a long run of digits can't overflow the int; 999 matches no key.
      if (number > 999) number = 999;
    } else if (c == ';') {
      first_parameter = false;  // later parameters are modifiers, ignored
    }
    ++i;
  }
  if (i >= buffer_.size()) {
    // The limit applies while no final byte has come, so an endless sequence can't hold back later
    // keys.
    if (i >= kMaxSequence) {
      *length = i;
      return Parse::kIgnored;
    }
    return Parse::kIncomplete;
  }
  const unsigned char final = static_cast<unsigned char>(buffer_[i]);
  if (final < 0x40 || final > 0x7E) {
    // Broken off by a control byte: drop what came, keep the byte.
    *length = i;
    return Parse::kIgnored;
  }
  *length = i + 1;
  *key = final == '~' ? TildeKey(number) : LetterKey(static_cast<char>(final));
  return key->empty() ? Parse::kIgnored : Parse::kKey;
}

KeyDecoder::Parse KeyDecoder::ParseUtf8(std::string* key, size_t* length) const {
  const unsigned char lead = static_cast<unsigned char>(buffer_[0]);
  size_t size;
  char32_t code_point;
  if (lead >= 0xC2 && lead <= 0xDF) {
    size = 2;
    code_point = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    size = 3;
    code_point = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    size = 4;
    code_point = lead & 0x07;
  } else {
    key->assign(1, static_cast<char>(lead));  // not UTF-8: the byte itself
    return Parse::kKey;
  }
  for (size_t i = 1; i < size; ++i) {
    if (i >= buffer_.size()) return Parse::kIncomplete;
    const unsigned char c = static_cast<unsigned char>(buffer_[i]);
    // A broken character gives up its lead byte alone; the bytes after it stay in the buffer and
    // are decoded afresh.
    if ((c & 0xC0) != 0x80) {
      key->assign(1, static_cast<char>(lead));
      return Parse::kKey;
    }
    // For C3 A9 the lead leaves 3, and 3 << 6 | 0x29 makes 0xE9.
    code_point = (code_point << 6) | (c & 0x3F);
  }
  const int byte = Cp437FromCodePoint(code_point);
  key->assign(1, byte < 0 ? '?' : static_cast<char>(byte));
  *length = size;
  return Parse::kKey;
}

}  // namespace lark
