/*
 * Reads two side files line by line: one maps zones to outbound directories, the other lists
 * addresses. Only the directory lookup tells the caller that its file could not be opened; the
 * address list just comes back empty.
 */
#include "fidonet/outbound_list.h"

#include <memory>

#include "platform/text.h"
#include "platform/text_file.h"
#include "qwk/fms_list.h"
#include "session/file_open.h"

namespace lark {

namespace {

// The lines of a side file; false when it cannot be opened.
bool ReadLines(std::string_view path, std::vector<std::string>* lines) {
  std::unique_ptr<File> file;
  if (OpenByMode(path, "I", &file) != 0) return false;
  TextFileReader reader(file.get());
  std::string line;
  while (reader.ReadLine(&line)) lines->push_back(line);
  return true;
}

}  // namespace

OutboundLookup FindOutboundDir(std::string_view list_path, int16_t zone, std::string* dir) {
  std::vector<std::string> lines;
  if (!ReadLines(list_path, &lines)) return OutboundLookup::kNoList;
  std::vector<std::string> values;
  for (const std::string& line : lines) {
    // Items of all lines form one sequence, so a zone and its path are paired by position, not by
    // line.
    for (std::string& item : SplitListItems(line)) values.push_back(std::move(item));
  }
  // A last zone without a path is ignored.
  for (size_t i = 0; i + 1 < values.size(); i += 2) {
    if (DecimalValue(values[i]) != zone) continue;
    *dir = Trim(values[i + 1]);
    // Only one backslash goes, so "C:\" becomes "C:", which PostNetmail then rejects as too short.
    if (!dir->empty() && dir->back() == '\\') dir->pop_back();
    return OutboundLookup::kFound;
  }
  return OutboundLookup::kZoneNotListed;
}

std::vector<FidoAddress> ReadAkaList(std::string_view list_path) {
  std::vector<std::string> lines;
  std::vector<FidoAddress> addresses;
  if (!ReadLines(list_path, &lines)) return addresses;
  for (const std::string& line : lines) {
    if (line.starts_with(";")) continue;
    const FidoAddress a = ParseFidoAddress(Trim(line));
    // An address equal to the default one marks a line that could not be used.
    if (a != FidoAddress{}) addresses.push_back(a);
  }
  return addresses;
}

}  // namespace lark
