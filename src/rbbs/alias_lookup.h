#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "rbbs/alias_file.h"
#include "session/door_config.h"

// The caller's alias in the current conference, from the conference's alias
// file: items separated by commas or line ends, read in pairs of a user name
// and that user's alias.
namespace lark {

// Sets CurrentConf().Alias (empty when none) and logs what it found; the
// result stays until the next lookup.
void LookupAlias();

// The caller's alias in a conference's alias file, looked up without a log
// line and without changing the current conference; empty when none.
std::string AliasInConference(const ConferenceRecord& record);

// The first pair whose name is `user_name` (compared upper-cased without
// trailing blanks), or null when the file does not list the user.  A listed
// alias may be empty.
const AliasPair* FindAliasPair(const std::vector<AliasPair>& pairs, std::string_view user_name);

}  // namespace lark
