#include "session/command_line.h"

#include <cstdint>

#include "platform/text.h"

namespace lark {

namespace {

// Cuts a switch followed by a word ("/W path", "/V 3"): returns the word and
// puts anything after it back into the line.
std::string CutSwitchWord(std::string& line, int64_t pos) {
  std::string word = TrimLeft(Mid(line, pos + 2));
  line = Trim(Left(line, pos - 1));
  int64_t blank = InStr(word, " ");
  if (blank > 0) {
    line += TrimRight(Mid(word, blank));
    word = TrimLeft(Left(word, blank - 1));
  }
  return word;
}

}  // namespace

CommandLine ParseCommandLine(std::string_view raw) {
  CommandLine result;
  std::string line = UpperCase(raw);

  for (const char* mode : {"/A", "/I", "/O"}) {
    int64_t pos = InStr(line, mode);
    if (pos == 0) continue;
    result.auto_mode = mode[1] == 'A';
    result.import_mode = mode[1] == 'I';
    result.export_mode = mode[1] == 'O';
    line = Trim(Left(line, pos - 1) + Mid(line, pos + 2));
    break;
  }

  if (int64_t pos = InStr(line, "/TS"); pos > 0) {
    result.troubleshoot_log = true;
    line = Left(line, pos - 1) + Mid(line, pos + 3);
  }

  if (int64_t pos = InStr(line, "/W"); pos > 0) {
    result.work_path_given = true;
    result.work_path = CutSwitchWord(line, pos);
    if (int64_t colon = InStr(result.work_path, ":"); colon > 0) {
      result.work_drive = Left(result.work_path, colon - 1);
    }
  }

  if (int64_t pos = InStr(line, "/V"); pos > 0) {
    int64_t number = DecimalValue(CutSwitchWord(line, pos));
    // Conference numbers start at 1; a missing or bad number keeps the default.
    if (number >= 1 && number <= INT16_MAX) result.home_conference = static_cast<int16_t>(number);
  }

  if (int64_t pos = InStr(line, "/CBAUD"); pos > 0) {
    result.connect_baud = static_cast<int32_t>(DecimalValue(Mid(line, pos + 6)));
    if (pos == 1) line.clear();
  }

  if (!Trim(line).empty()) {
    int64_t value = DecimalValue(line);
    result.node_id = value == 0 ? Left(line, 1) : std::to_string(value);
  }
  return result;
}

}  // namespace lark
