#pragma once

namespace lark {

// Exit statuses of the door process.
inline constexpr int kExitNormal = 0;
inline constexpr int kExitFailure = 1;

// The single end of every call: goodbye, optional hang-up, directory restore,
// locks released, files closed, status line blanked, process ended.
[[noreturn]] void LeaveDoor(bool hang_up, int exit_status = kExitNormal);

// Start-up: turns a caller away during the time lock (sysop level bypasses).
void CheckTimeLock();

}  // namespace lark
