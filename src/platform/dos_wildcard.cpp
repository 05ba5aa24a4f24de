/*
 * Matches names against DOS patterns by cutting both at the last dot and comparing the two halves
 * separately; both must match.
 */
#include "platform/dos_wildcard.h"

#include "platform/text.h"

namespace lark {

namespace {

// Splits at the last dot; without a dot the extension is empty.
void SplitExtension(std::string_view text, std::string_view* stem, std::string_view* extension) {
  // Only the last dot counts: "A.B.TXT" has the stem "A.B", and a trailing dot gives an empty
  // extension, the same as no dot.
  size_t dot = text.rfind('.');
  if (dot == std::string_view::npos) {
    *stem = text;
    *extension = {};
  } else {
    *stem = text.substr(0, dot);
    *extension = text.substr(dot + 1);
  }
}

bool MatchesPart(std::string_view pattern, std::string_view text) {
  size_t i = 0;
  for (; i < pattern.size(); ++i) {
    char p = pattern[i];
    if (p == '*') return true;
    if (i >= text.size()) {
      // The text has ended: only "?" (matching nothing) may follow.
      if (p != '?') return false;
      continue;
    }
    if (p != '?' && UpperChar(p) != UpperChar(text[i])) return false;
  }
  // Without a "*", leftover text means no match, so "AB" rejects "ABC".
  return i >= text.size();
}

}  // namespace

bool HasDosWildcards(std::string_view name) {
  return name.find_first_of("*?") != std::string_view::npos;
}

bool MatchesDosWildcard(std::string_view pattern, std::string_view name) {
  std::string_view pattern_stem, pattern_ext, name_stem, name_ext;
  SplitExtension(pattern, &pattern_stem, &pattern_ext);
  SplitExtension(name, &name_stem, &name_ext);
  return MatchesPart(pattern_stem, name_stem) && MatchesPart(pattern_ext, name_ext);
}

}  // namespace lark
