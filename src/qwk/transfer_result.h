#pragma once

#include <string>
#include <string_view>

#include "platform/env.h"

namespace lark {

// A transfer-log test "n=CODE": the transfer failed when the n-th word of the
// log's first line equals CODE (both upper-cased).
struct LogCheck {
  int WordNumber = 1;
  std::string Code = "E";
};

// Parses "n=CODE"; text without both parts around "=" is "1=E".
LogCheck ParseLogCheck(std::string_view text);

// The n-th word (1-based) of the line, words separated by blanks or tabs;
// "" when the line has fewer words.
std::string NthWord(std::string_view line, int n);

// Judges the first line of a transfer log.  A blank line is a failure: a
// protocol that wrote nothing about the file did not transfer it.  With the
// DSZ-style test "1=E" a line beginning "L" (carrier lost) fails too.
bool TransferLogSaysSuccess(std::string_view first_line, const LogCheck& check);

// Reads the first line of the transfer log and deletes the log.  A log that
// cannot be opened is a failure.
bool CheckTransferResult(Env* env, std::string_view xfer_path, std::string_view log_check);
// On the current call: success in local mode, else the log named XferFile.
bool CheckTransferResult(std::string_view log_check);

}  // namespace lark
