#pragma once

#include <string>
#include <string_view>

// Dates of the packet extras are six-character texts yymmdd.
namespace lark {

// The file's date from its directory entry as yymmdd; "" when the path is
// empty or the file does not exist.
std::string FileDateText(std::string_view path);

// yymmdd from the "mm-dd-yy" date of a file directory entry.
std::string YymmddFromMmDdYy(std::string_view mm_dd_yy);

// True when date a is before date b.  Two-digit years below 80 are read as
// 20yy and the others as 19yy (no DOS file is older than 1980), so a listing
// from 1999 still sorts before one from 2001.  A text that is not a date
// reads as the earliest date.
bool DateBefore(std::string_view a, std::string_view b);

}  // namespace lark
