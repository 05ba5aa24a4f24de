/*
 * Finds the door's small text side files and copies their values into the session. A path from
 * SideFilePath can go to either loader, and both read through ReadValueLines. That helper reports
 * no errors: a missing, unopenable or short file just yields fewer lines, so the loaders judge a
 * file by its line count.
 */
#include "session/side_files.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/text.h"
#include "platform/text_file.h"
#include "session/door_context.h"
#include "session/file_open.h"

namespace lark {

namespace {

enum class Comments { kBeforeFirstValue, kAnywhere };

// The first `count` value lines (lines beginning with ";" are comments, either
// only before the first value or anywhere); fewer when the file is missing or
// shorter.
std::vector<std::string> ReadValueLines(std::string_view path, size_t count, Comments comments) {
  std::vector<std::string> values;
  if (!Files().FileExists(path)) return values;
  std::unique_ptr<File> file;
  if (OpenByMode(path, "I", &file) != kOk) return values;
  TextFileReader reader(file.get());
  std::string line;
  while (values.size() < count && reader.ReadLine(&line)) {
    // With kBeforeFirstValue, a line starting with ";" after the first value is stored as a value
    // and counts towards `count`.
    bool comments_allowed = comments == Comments::kAnywhere || values.empty();
    if (comments_allowed && line.rfind(';', 0) == 0) continue;
    values.push_back(line);
  }
  return values;
}

}  // namespace

std::string SideFilePath(std::string_view ext) {
  const std::string base = Config().DoorFilesDir + kProductTag;
  std::string node_specific = base + Session().NodeId + std::string(ext);
  if (Files().FileExists(node_specific)) return node_specific;
  return base + std::string(ext);
}

void LoadTimingFile(std::string_view path) {
  DoorSession& s = Session();
  std::vector<std::string> values = ReadValueLines(path, 3, Comments::kBeforeFirstValue);
  // The three values stand or fall together: an idle limit of 60 also discards the countdowns read
  // with it.
  if (values.size() == 3 && DecimalValue(values[2]) >= 90) {
    s.CountdownNormal = static_cast<int16_t>(DecimalValue(values[0]));
    s.CountdownExpert = static_cast<int16_t>(DecimalValue(values[1]));
    // Capped before narrowing, so 40000 is stored as 32767 and does not wrap to a negative limit.
    s.IdleLimit = static_cast<int16_t>(std::min<int64_t>(DecimalValue(values[2]), INT16_MAX));
    return;
  }
  s.CountdownNormal = 10;
  s.CountdownExpert = 4;
  s.IdleLimit = 180;
}

void LoadSwapFile(std::string_view path) {
  DoorSession& s = Session();
  std::vector<std::string> values = ReadValueLines(path, 3, Comments::kAnywhere);
  // Fewer than three values leave the shell fields as they were; only the flag changes.
  s.SwapDisabled = values.size() < 3;
  if (s.SwapDisabled) return;
  s.ShellProgram = values[0];
  s.ShellPrefix = values[1];
  s.SwapDir = values[2];
}

}  // namespace lark
