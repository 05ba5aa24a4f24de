#pragma once

#include <string>
#include <string_view>

namespace lark {

// The door's own flags file tag for OpenFlagsFile.
inline constexpr std::string_view kDoorFlagsTag = "LKSP";

// Named locks between nodes: "MESSAGE", "USER", "MISC", "LKFILES", "LKCFG",
// "LKUSER" (any case).  They are taken under every network type.
// LockResource returns when the resource is held; it may end the call on a
// sysop abort or a lost carrier while waiting.
void LockResource(std::string_view name);
void UnlockResource(std::string_view name);
void UnlockAllResources();

// Holds a named lock for a scope: LockResource on construction, and
// UnlockResource when the scope ends, early returns included.  When the scope
// is left because the call ends (DoorExit) the lock's bytes are released
// without redrawing the status line, which leaving the door has cleared.
class ScopedLock {
 public:
  explicit ScopedLock(std::string_view name);
  ~ScopedLock();
  ScopedLock(const ScopedLock&) = delete;
  ScopedLock& operator=(const ScopedLock&) = delete;

  // Releases the lock before the scope ends.
  void Release();

 private:
  const std::string name_;
  const int exceptions_at_start_;
  bool held_ = true;
};

// Opens LKFLAGS (path = kDoorFlagsTag) or the IBMFLAGS
// file in the directory of the message file `path`, creating it when missing.
void OpenFlagsFile(std::string_view path);
// Opens both: LKFLAGS and the IBMFLAGS beside conference 1's message file.
void OpenSessionFlagsFiles();
// Closes both flags files (sysop's shell, leaving the door).
void CloseFlagsFiles();

// Gives the rest of this pass to other processes.
void ReleaseTimeSlice();

}  // namespace lark
