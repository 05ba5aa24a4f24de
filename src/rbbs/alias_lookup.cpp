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

}  // namespace

const AliasPair* FindAliasPair(const std::vector<AliasPair>& pairs, std::string_view user_name) {
  const std::string key = UpperCase(TrimFieldRight(user_name));
  for (const AliasPair& pair : pairs) {
    if (pair.name == key) return &pair;
  }
  return nullptr;
}

void LookupAlias() {
  CurrentConferenceState& current = CurrentConf();
  current.Alias.clear();
  const std::string path = TrimFieldRight(current.Record.AliasFile);
  const std::string name = TrimFieldRight(current.Record.Name);
  if (UpperCase(Trim(path)) == "NONE" || Trim(path).empty() || name == " ---") return;
  std::vector<AliasPair> pairs;
  if (!ReadAliasPairs(path, &pairs)) {
    WriteLog(kIndentText + "Can't open alias file " + path);
  } else if (const AliasPair* pair = FindAliasPair(pairs, Session().UserName)) {
    current.Alias = pair->alias;
  }
  if (!current.Alias.empty()) {
    WriteLog(kIndentText + "Found alias: " + current.Alias + " for " + name);
  } else {
    WriteLog(kIndentText + "No alias found for conf." + name);
  }
}

}  // namespace lark
