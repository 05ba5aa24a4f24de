/*
 * Finds the caller's alias for a conference by reading its alias file afresh at each lookup and
 * searching the pairs for the caller's name. One entry point stores the result in the current
 * conference's state and logs it; the other takes a record and only returns the text. Both share
 * the same test for an unset file name and the same search.
 */
#include "rbbs/alias_lookup.h"

#include <string>
#include <vector>

#include "platform/text.h"
#include "rbbs/alias_file.h"
#include "rbbs/conference_state.h"
#include "session/door_context.h"
#include "session/door_log.h"

namespace lark {

namespace {

const std::string kIndentText(kIndent);

// The conference's alias file, empty for none.
std::string AliasFileOf(const ConferenceRecord& record) {
  const std::string path = TrimFieldRight(record.AliasFile);
  return UpperCase(Trim(path)) == "NONE" || Trim(path).empty() ? std::string() : path;
}

// The caller's alias in the pairs of an alias file, empty when none.
std::string CallersAlias(const std::vector<AliasPair>& pairs) {
  const AliasPair* pair = FindAliasPair(pairs, Session().UserName);
  return pair ? pair->alias : std::string();
}

}  // namespace

// The result points into `pairs` and is valid only while that vector lives unchanged.
const AliasPair* FindAliasPair(const std::vector<AliasPair>& pairs, std::string_view user_name) {
  const std::string key = UpperCase(TrimFieldRight(user_name));
  for (const AliasPair& pair : pairs) {
    if (pair.name == key) return &pair;
  }
  return nullptr;
}

std::string AliasInConference(const ConferenceRecord& record) {
  const std::string path = AliasFileOf(record);
  std::vector<AliasPair> pairs;
  if (path.empty() || !ReadAliasPairs(path, &pairs)) return std::string();
  return CallersAlias(pairs);
}

void LookupAlias() {
  CurrentConferenceState& current = CurrentConf();
  // Cleared before the early return, so no alias of an earlier conference remains.
  current.Alias.clear();
  const std::string path = AliasFileOf(current.Record);
  const std::string name = TrimFieldRight(current.Record.Name);
  if (path.empty() || name == " ---") return;
  std::vector<AliasPair> pairs;
  if (!ReadAliasPairs(path, &pairs)) {
    // Alias is still empty after this, so the log also gets the "No alias found" line below.
    WriteLog(kIndentText + "Can't open alias file " + path);
  } else {
    current.Alias = CallersAlias(pairs);
  }
  if (!current.Alias.empty()) {
    WriteLog(kIndentText + "Found alias: " + current.Alias + " for " + name);
  } else {
    WriteLog(kIndentText + "No alias found for conf." + name);
  }
}

}  // namespace lark
