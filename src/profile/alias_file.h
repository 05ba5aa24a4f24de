#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/env.h"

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

// The pairs of the file; a name at the end without its alias is dropped.
// False when the file cannot be read.
bool ReadAliasPairs(std::string_view path, std::vector<AliasPair>* pairs);

// Whether a caller's alias can be written as a quoted item: no double
// quote, comma, control byte or DEL in it.
bool IsWritableAlias(std::string_view alias);

// Appends "NAME", "ALIAS" as a line under the lock "MISC".  A last line
// without its line end is ended first; a Ctrl-Z end mark is written over.
int AppendAliasLine(std::string_view path, std::string_view user_name, std::string_view alias);

}  // namespace lark
