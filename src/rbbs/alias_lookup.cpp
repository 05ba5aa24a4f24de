#include "rbbs/alias_lookup.h"

#include <memory>

#include "platform/text.h"
#include "platform/text_file.h"
#include "rbbs/conference_state.h"
#include "session/door_context.h"
#include "session/door_log.h"
#include "session/file_open.h"

namespace lark {

namespace {

const std::string kIndentText(kIndent);

std::string ItemKey(std::string_view item) { return UpperCase(TrimFieldRight(TrimLeft(item))); }

// Every item of the file in order; a line holds one or more items separated
// by commas, and empty lines hold none.
std::vector<std::string> ReadItems(File& file) {
  std::vector<std::string> items;
  TextFileReader reader(&file);
  std::string line;
  while (reader.ReadLine(&line)) {
    if (Trim(line).empty()) continue;
    size_t start = 0;
    for (;;) {
      size_t comma = line.find(',', start);
      items.push_back(line.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
      if (comma == std::string::npos) break;
      start = comma + 1;
    }
  }
  return items;
}

}  // namespace

std::string AliasFromItems(const std::vector<std::string>& items, std::string_view user_name) {
  const std::string key = ItemKey(user_name);
  // A name at the end without its alias ends the reading.
  for (size_t i = 0; i + 1 < items.size(); i += 2) {
    if (ItemKey(items[i]) == key) return ItemKey(items[i + 1]);
  }
  return "";
}

void LookupAlias() {
  CurrentConferenceState& current = CurrentConf();
  current.Alias.clear();
  const std::string path = TrimFieldRight(current.Record.AliasFile);
  const std::string name = TrimFieldRight(current.Record.Name);
  if (UpperCase(Trim(path)) == "NONE" || Trim(path).empty() || name == " ---") return;
  std::unique_ptr<File> file;
  if (OpenByMode(path, "I", &file) != kOk) {
    WriteLog(kIndentText + "Can't open alias file " + path);
  } else {
    current.Alias = AliasFromItems(ReadItems(*file), Session().UserName);
    file.reset();
  }
  if (!current.Alias.empty()) {
    WriteLog(kIndentText + "Found alias: " + current.Alias + " for " + name);
  } else {
    WriteLog(kIndentText + "No alias found for conf." + name);
  }
}

}  // namespace lark
