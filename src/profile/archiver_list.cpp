#include "profile/archiver_list.h"

#include <algorithm>

#include "platform/text.h"
#include "profile/macro_text.h"
#include "session/door_context.h"

namespace lark {

namespace {

// Splits the text into lines the way the door reads text files.
std::vector<std::string_view> TextLines(std::string_view text) {
  size_t eof = text.find('\x1a');
  if (eof != std::string_view::npos) text = text.substr(0, eof);
  std::vector<std::string_view> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end;
    if (start < text.size() && text[start] == '\r') ++start;
    if (start < text.size() && text[start] == '\n') ++start;
  }
  return lines;
}

std::vector<std::string> SplitFields(std::string_view line) {
  std::vector<std::string> fields;
  size_t start = 0;
  while (true) {
    size_t comma = line.find(',', start);
    std::string_view field = line.substr(
        start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
    fields.push_back(TrimLeft(field));
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return fields;
}

}  // namespace

std::vector<ArchiverEntry> ParseArchiverList(std::string_view text) {
  std::vector<ArchiverEntry> entries;
  for (std::string_view line : TextLines(text)) {
    if (line.empty() || line.front() == ';') continue;
    std::vector<std::string> fields = SplitFields(line);
    fields.resize(std::max<size_t>(fields.size(), 4));
    ArchiverEntry entry{TrimRight(fields[0]), TrimRight(fields[1]), fields[2], fields[3]};
    if (entry.Name.empty()) break;
    entries.push_back(std::move(entry));
  }
  return entries;
}

const ArchiverEntry* FindArchiverEntry(const std::vector<ArchiverEntry>& entries,
                                       std::string_view type) {
  std::string wanted = UpperCase(TrimRight(type));
  for (const ArchiverEntry& entry : entries) {
    if (UpperCase(entry.Type) == wanted) return &entry;
  }
  return nullptr;
}

std::string ExpandArchiverMacros(std::string_view command, const ArchiverMacroValues& values) {
  std::string out = ReplaceMacro(command, "[FILE]", values.File);
  out = ReplaceMacro(out, "[INC]", values.Inc);
  out = ReplaceMacro(out, "[NODE]", values.Node);
  return ReplaceMacro(out, "[REPLY]", values.Reply);
}

bool ReadArchiverList(Env* env, std::string_view dos_path, std::vector<ArchiverEntry>* entries) {
  entries->clear();
  if (dos_path.empty() || !env->FileExists(dos_path)) return false;
  std::string text;
  if (ReadWholeFile(env, dos_path, &text) != kOk) return false;
  *entries = ParseArchiverList(text);
  return true;
}

bool FindArchiver(std::string_view type, std::string_view file_list, std::string_view archive_name,
                  std::string* pack_command, std::string* unpack_command,
                  std::string_view reply_file) {
  std::vector<ArchiverEntry> entries;
  if (!ReadArchiverList(&Files(), Session().ArlFilePath, &entries)) return false;
  const ArchiverEntry* entry = FindArchiverEntry(entries, type);
  if (entry == nullptr) return false;
  ArchiverMacroValues values{
      std::string(archive_name), std::string(file_list), Session().NodeId,
      reply_file.empty() ? Config().PacketId + ".MSG" : std::string(reply_file)};
  *pack_command = ExpandArchiverMacros(entry->PackCommand, values);
  *unpack_command = ExpandArchiverMacros(entry->UnpackCommand, values);
  return true;
}

}  // namespace lark
