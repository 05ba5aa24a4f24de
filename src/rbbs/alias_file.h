#pragma once

#include <string>
#include <string_view>
#include <vector>

// A conference's alias file: items separated by commas or line ends, read in
// pairs of a user name and that user's alias.  An item may stand in double
// quotes, as the door and the BBS write them.
namespace lark {

struct AliasPair {
  std::string name;   // upper-cased, trailing blanks removed
  std::string alias;  // likewise; may be empty
};

// The items of the file's text in order (quotes removed, leading blanks
// skipped, trailing blanks of an unquoted item removed).
std::vector<std::string> SplitAliasItems(std::string_view text);

// The items of the text in pairs; a name at the end without its alias is
// dropped.
std::vector<AliasPair> AliasPairsOf(std::string_view text);

// The pairs of the file, as AliasPairsOf reads them.  False when the file
// cannot be opened or read.
bool ReadAliasPairs(std::string_view path, std::vector<AliasPair>* pairs);

}  // namespace lark
