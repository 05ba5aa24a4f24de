/*
 * Reads the list of file directories for the new-files scan. ReadFmsList loads the lines,
 * ParseFmsList strings the items of all lines together and takes them five at a time, and
 * SplitListItems cuts up a single line. Because entries are counted off in items and not in lines,
 * one missing or surplus item shifts the fields of everything after it.
 */
#include "qwk/fms_list.h"

#include <memory>

#include "platform/text.h"
#include "platform/text_file.h"
#include "session/door_context.h"
#include "session/file_open.h"

namespace lark {

namespace {

constexpr size_t kItemsPerEntry = 5;

}  // namespace

std::vector<std::string> SplitListItems(std::string_view line) {
  std::vector<std::string> items;
  size_t pos = 0;
  while (true) {
    while (pos < line.size() && line[pos] == ' ') ++pos;
    // An item never starts at the end of a line: it starts on the next one.
    if (pos >= line.size()) break;
    std::string item;
    if (pos < line.size() && line[pos] == '"') {
      size_t close = line.find('"', pos + 1);
      // A quote that is never closed takes the rest of the line.
      if (close == std::string_view::npos) close = line.size();
      item = std::string(line.substr(pos + 1, close - pos - 1));
      pos = close < line.size() ? close + 1 : close;
      // Anything between the closing quote and the next comma is dropped.
      size_t comma = line.find(',', pos);
      pos = comma == std::string_view::npos ? line.size() : comma;
    } else {
      size_t comma = line.find(',', pos);
      size_t end = comma == std::string_view::npos ? line.size() : comma;
      item = TrimRight(line.substr(pos, end - pos));
      pos = end;
    }
    items.push_back(item);
    if (pos >= line.size()) break;
    ++pos;  // the comma
  }
  return items;
}

std::vector<FmsListEntry> ParseFmsList(const std::vector<std::string>& lines,
                                       int conference_count) {
  std::vector<std::string> items;
  for (const std::string& line : lines) {
    if (Trim(line).empty()) continue;
    for (std::string& item : SplitListItems(line)) items.push_back(std::move(item));
  }
  std::vector<FmsListEntry> entries;
  // Twelve items give two entries; the two left over are ignored.
  for (size_t i = 0; i + kItemsPerEntry <= items.size(); i += kItemsPerEntry) {
    FmsListEntry entry;
    entry.conference = static_cast<int>(DecimalValue(items[i]));
    entry.path = items[i + 1];
    entry.title = items[i + 2];
    entry.min_security = static_cast<int16_t>(DecimalValue(items[i + 3]));
    std::string kind = UpperCase(Trim(items[i + 4]));
    if (entry.path.empty()) break;
    // The whole item has to match, so a longer word that begins with one of the letters also ends
    // the list.
    if (kind != "A" && kind != "M" && kind != "S") break;
    entry.level_kind = kind[0];
    // For A and M entries the conference number is kept as it was read.
    if (entry.level_kind == 'S' && (entry.conference < 1 || entry.conference > conference_count))
      break;
    entries.push_back(std::move(entry));
  }
  return entries;
}

std::vector<FmsListEntry> ReadFmsList(std::string_view path, int conference_count) {
  std::vector<std::string> lines;
  std::unique_ptr<File> file;
  if (!Files().FileExists(path) || OpenByMode(path, "I", &file) != kOk) return {};
  TextFileReader reader(file.get());
  std::string line;
  while (reader.ReadLine(&line)) lines.push_back(line);
  return ParseFmsList(lines, conference_count);
}

}  // namespace lark
