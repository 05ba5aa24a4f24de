#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "session/door_session.h"

// The conference filters that reply text passes on its way into a message
// base.  Text lines are separated by the byte 0xE3.
namespace lark {

// Every ESC byte becomes a blank (the conference strips ANSI sequences).
void RemoveEscapes(std::string& text);

// Folds the text to printable 7-bit ASCII: line separators and CR stay,
// bullets become "*", vertical box lines "|", block characters ">", every
// other control or high byte a blank.
void FoldToSevenBit(std::string& text);

// How tear lines are neutralised in a text.
struct TearLineRule {
  // The byte before "---" that makes it a tear line: 0xE3 in RBBS-PC text,
  // CR in *.MSG text.
  char line_break = kLineSeparator;
  // A QWK network caller's own tear line is kept: the occurrence whose
  // "---" starts at this offset of the text (npos: none is kept).
  size_t keep_offset = std::string::npos;
};

// Turns the "---" of every tear line (a line break followed by "---") into
// "...", except the one the rule keeps.  A tear line at the very start of
// the text, with no line break before it, is not touched.
void NeutraliseTearLines(std::string& text, const TearLineRule& rule = {});

// Offset of the "---" of the last tear line in the text, npos when none.
size_t LastTearLine(std::string_view text, char line_break = kLineSeparator);

// The filters of the current conference applied to a stream of reply text
// cut into chunks.  A tear line cut between two chunks is still found: the
// last three bytes of each chunk wait for the next one.
class ReplyTextFilter {
 public:
  struct Settings {
    bool strip_escapes = false;  // StripAnsi "Y"
    bool seven_bit = false;      // SevenBitText "Y"
    bool fix_tear_lines = true;  // FixTearLines not "N"
    // The byte before a tear line's "---": 0xE3 in RBBS-PC text, CR in *.MSG text.
    char line_break = kLineSeparator;
    // Offset (from the start of the whole text) of the "---" of the tear
    // line to keep, npos: none.
    size_t keep_tear_offset = std::string::npos;
  };
  explicit ReplyTextFilter(const Settings& settings) : settings_(settings) {}

  // Filters the next chunk; returns the bytes that are final.
  std::string Feed(std::string_view chunk);
  // The bytes still waiting at the end of the text.
  std::string Finish();
  // The bytes waiting now (they may still change).
  const std::string& pending() const { return carry_; }

 private:
  Settings settings_;
  std::string carry_;         // last bytes of the previous chunk, filtered
  uint64_t carry_start_ = 0;  // offset of carry_ in the whole text
};

// The current conference's filters (StripAnsi, SevenBitText, FixTearLines),
// keeping the tear line at `keep_tear_offset` (npos: none).
ReplyTextFilter::Settings CurrentConferenceFilterSettings(
    size_t keep_tear_offset = std::string::npos);

}  // namespace lark
