/*
 * Cleans reply text in place: escapes first, then folding to seven bits, then tear lines, each
 * step only when the settings ask for it. The steps swap byte for byte and never change a length,
 * so offsets into the text stay valid throughout. ReplyTextFilter applies them to a stream, so
 * Feed must get the chunks in order and Finish must fetch what is still held back.
 */
#include "reply/reply_filters.h"

#include "platform/text.h"
#include "rbbs/conference_state.h"

namespace lark {

namespace {

constexpr size_t kCarryBytes = 3;  // a tear-line pattern is four bytes

char SevenBitOf(unsigned char c) {
  switch (c) {
    case 0xE3:
    case 0x0D: return static_cast<char>(c);
    case 0x04:
    case 0xFE: return '*';
    case 0xB3:
    case 0xBA:
    case 0xDD:
    case 0xDE: return '|';
    case 0xDB:
    case 0xDC:
    case 0xDF: return '>';
    // An ESC that RemoveEscapes was not asked to take ends as a blank here too.
    default: return (c < 0x20 || c > 0x7E) ? ' ' : static_cast<char>(c);
  }
}

}  // namespace

void RemoveEscapes(std::string& text) {
  for (char& c : text) {
    if (c == 0x1B) c = ' ';
  }
}

void FoldToSevenBit(std::string& text) {
  for (char& c : text) c = SevenBitOf(static_cast<unsigned char>(c));
}

void NeutraliseTearLines(std::string& text, const TearLineRule& rule) {
  const std::string pattern = std::string(1, rule.line_break) + "---";
  for (size_t at = text.find(pattern); at != std::string::npos; at = text.find(pattern, at + 1)) {
    if (at + 1 == rule.keep_offset) continue;
    text.replace(at + 1, 3, "...");
  }
}

size_t LastTearLine(std::string_view text, char line_break) {
  const std::string pattern = std::string(1, line_break) + "---";
  size_t at = text.rfind(pattern);
  return at == std::string_view::npos ? std::string::npos : at + 1;
}

std::string ReplyTextFilter::Feed(std::string_view chunk) {
  std::string text(chunk);
  if (settings_.strip_escapes) RemoveEscapes(text);
  if (settings_.seven_bit) FoldToSevenBit(text);
  if (!settings_.fix_tear_lines) return text;

  text.insert(0, carry_);
  TearLineRule rule;
  rule.line_break = settings_.line_break;
  // The kept offset counts from the start of the whole text, while the search runs on carry plus
  // chunk. After a first chunk of 6400 bytes the carry starts at 6397, so a kept "---" at 6398 is
  // looked for at 1.
  if (settings_.keep_tear_offset != std::string::npos &&
      settings_.keep_tear_offset >= carry_start_) {
    rule.keep_offset = settings_.keep_tear_offset - carry_start_;
  }
  NeutraliseTearLines(text, rule);
  // A text shorter than three bytes waits whole, and Feed returns nothing.
  size_t keep = text.size() < kCarryBytes ? text.size() : kCarryBytes;
  uint64_t text_start = carry_start_;
  carry_ = text.substr(text.size() - keep);
  carry_start_ = text_start + text.size() - keep;
  text.resize(text.size() - keep);
  return text;
}

std::string ReplyTextFilter::Finish() {
  std::string rest;
  rest.swap(carry_);
  carry_start_ += rest.size();
  return rest;
}

ReplyTextFilter::Settings CurrentConferenceFilterSettings(size_t keep_tear_offset) {
  const ConferenceRecord& record = CurrentConf().Record;
  ReplyTextFilter::Settings settings;
  settings.strip_escapes = IsYes(record.StripAnsi);
  settings.seven_bit = IsYes(record.SevenBitText);
  settings.fix_tear_lines = UpperCase(Trim(record.FixTearLines)) != "N";
  settings.keep_tear_offset = keep_tear_offset;
  return settings;
}

}  // namespace lark
