#pragma once

#include <string_view>

#include "rbbs/alias_file.h"

// Writing a caller's chosen alias into a conference's alias file (reading it
// is the conference registry's: rbbs/alias_file.h).
namespace lark {

// Whether a caller's alias can be written as a quoted item: no double
// quote, comma, control byte or DEL in it.
bool IsWritableAlias(std::string_view alias);

// Appends "NAME", "ALIAS" as a line under the lock "MISC".  A last line
// without its line end is ended first; a Ctrl-Z end mark is written over.
int AppendAliasLine(std::string_view path, std::string_view user_name, std::string_view alias);

}  // namespace lark
