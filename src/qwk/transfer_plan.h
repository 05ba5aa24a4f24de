#pragma once

#include <string>
#include <string_view>

#include "session/door_session.h"

// The protocol and command of one transfer on the caller's line, and running
// it: the caller's stored protocol, or the one chosen now, through the
// protocol file (.PRO) or the built-in DSZ commands.
namespace lark {

enum class TransferDirection { kSend, kReceive };

struct TransferPlan {
  char Letter = 'N';
  std::string Command = "VER";  // "VER": no command
  std::string ShownName;        // " via Zmodem"
  bool NoResultCheck = false;   // success without reading the transfer log
  int TransferEfficiency = 87;
  std::string LogCheck = kDefaultLogCheck;
};

// Settles the caller's protocol (a stored letter that is no longer usable
// and is not N, X, Y or Z becomes N; N or blank asks, and the answer is
// stored in the caller's record), then finds its command for `file`.  A
// protocol file entry the caller's line cannot use is explained ("Cannot use
// ...") and logged, and the built-in DSZ command takes its place.  False
// when there is nothing to run: the caller chose N, or the letter has no
// command.
bool PlanTransfer(std::string_view file, TransferDirection direction, TransferPlan* plan);

// Runs the planned command on the caller's line (the transfer log deleted
// before, the FOSSIL port released around it) and judges the result: always
// success in local mode, success without looking with NoResultCheck,
// otherwise from the transfer log.
bool RunTransfer(const TransferPlan& plan);

// Removes a file left by an earlier transfer (its log, or the file about to
// be received), which would pass for this transfer's.  False, and logged,
// when it is there and cannot be removed: the transfer must not run.
[[nodiscard]] bool RemoveBeforeTransfer(std::string_view path);

}  // namespace lark
