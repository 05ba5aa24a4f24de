#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lark {

// One directory of the new-files list (the .FMS side file).
struct FmsListEntry {
  int conference = 0;  // the conference the directory belongs to
  std::string path;    // the file directory; "NONE" stands for none
  std::string title;   // heading of its section in NEWFILES.DAT
  int16_t min_security = 0;
  // Which of the caller's levels is compared: 'A' the door information
  // file's, 'M' the one in conference 1 at logon, 'S' the one in the
  // entry's conference.
  char level_kind = 'A';
};

// Splits one line of a comma-separated list into its items: blanks around
// an item are dropped, a quoted item keeps its commas and blanks.  A comma
// at the end of the line ends the item before it; the next item starts on
// the next line.
std::vector<std::string> SplitListItems(std::string_view line);

// The entries of a new-files list text, five items each (items run on
// across line ends), up to the entry that ends the list: one with an empty
// path, a level kind other than A, M or S, or an "S" entry whose conference
// is not 1..conference_count.  An incomplete last entry is dropped.
std::vector<FmsListEntry> ParseFmsList(const std::vector<std::string>& lines, int conference_count);

// Reads the list file; empty when it is missing or unreadable (a read
// error keeps the entries read before it).
std::vector<FmsListEntry> ReadFmsList(std::string_view path, int conference_count);

}  // namespace lark
