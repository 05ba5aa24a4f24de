/*
 * Decides from the first line of the transfer log whether the transfer went well.
 * CheckTransferResult reads that line, deletes the log and passes the line, with the parsed
 * "n=CODE" test, to TransferLogSaysSuccess. An empty path, a log that does not open and a blank
 * line count as failure.
 */
#include "qwk/transfer_result.h"

#include <memory>

#include "platform/text.h"
#include "platform/text_file.h"
#include "session/door_context.h"

namespace lark {

LogCheck ParseLogCheck(std::string_view text) {
  // The first "=" splits the text: " 2 = err " gives word 2 and code "ERR".
  size_t equals = text.find('=');
  if (equals == std::string_view::npos) return LogCheck{};
  std::string number = Trim(text.substr(0, equals));
  std::string code = Trim(text.substr(equals + 1));
  if (number.empty() || code.empty()) return LogCheck{};
  return LogCheck{static_cast<int>(DecimalValue(number)), UpperCase(code)};
}

std::string NthWord(std::string_view line, int n) {
  size_t pos = 0;
  for (int word = 1; pos < line.size(); ++word) {
    // For "E  1024" and n = 2 the first round ends at position 1, the blanks are skipped and
    // "1024" is returned. An n below 1 matches no word.
    pos = line.find_first_not_of(" \t", pos);
    if (pos == std::string_view::npos) break;
    size_t end = line.find_first_of(" \t", pos);
    if (end == std::string_view::npos) end = line.size();
    if (word == n) return std::string(line.substr(pos, end - pos));
    pos = end;
  }
  return "";
}

bool TransferLogSaysSuccess(std::string_view first_line, const LogCheck& check) {
  if (Trim(first_line).empty()) return false;
  // A line with fewer words gives "", which differs from a non-empty code and so does not fail the
  // transfer.
  std::string word = UpperCase(NthWord(first_line, check.WordNumber));
  if (word == check.Code) return false;
  // The DSZ-style test ("1=E") also fails a transfer whose line begins with
  // "L": the caller's carrier was lost, which is no success either.
  bool dsz_style = check.WordNumber == 1 && check.Code == "E";
  return !(dsz_style && word == "L");
}

bool CheckTransferResult(Env* env, std::string_view xfer_path, std::string_view log_check) {
  std::unique_ptr<File> file;
  if (xfer_path.empty() || env->OpenFile(xfer_path, OpenMode::kInput, &file) != kOk) return false;
  std::string first_line;
  TextFileReader reader(file.get());
  reader.ReadLine(&first_line);
  // Closes the log before it is deleted below.
  file.reset();
  // A log that stays is removed before the next transfer starts.
  IgnoreError(env->DeleteFile(xfer_path));
  return TransferLogSaysSuccess(first_line, ParseLogCheck(log_check));
}

bool CheckTransferResult(std::string_view log_check) {
  if (Session().LocalMode) return true;
  return CheckTransferResult(&Files(), Session().XferFile, log_check);
}

}  // namespace lark
