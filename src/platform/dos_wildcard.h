#pragma once

#include <string_view>

namespace lark {

// True when the name holds "*" or "?".
bool HasDosWildcards(std::string_view name);

// DOS file-name matching, case-insensitive: the name before the last dot and
// the extension after it are matched separately against the two parts of
// the pattern.  "*" matches the rest of its part (anything after it in that
// part of the pattern is ignored); "?" matches one character, or nothing
// once the part has ended.  A pattern without a dot matches only names
// without an extension ("???LOG" matches "SESLOG", not "SESLOG.TXT").
bool MatchesDosWildcard(std::string_view pattern, std::string_view name);

}  // namespace lark
