#include "session/locks.h"

#include <array>
#include <exception>
#include <memory>
#include <string>

#include "platform/text.h"
#include "session/caller_input.h"
#include "session/caller_output.h"
#include "session/door_context.h"
#include "session/door_log.h"
#include "session/file_open.h"
#include "session/leave_door.h"

namespace lark {

namespace {

enum class FlagsFile { kRbbs, kDoor };

// One named lock: the status code shown while it is taken and the bytes it
// occupies.  RBBS-PC's own slots live in IBMFLAGS (2-byte records), the
// door's in LKFLAGS (1 byte each).
struct LockSlot {
  const char* name;
  const char* op_status;
  FlagsFile file;
  int64_t offset;
  int64_t length;
};

constexpr std::array<LockSlot, 6> kSlots = {{
    {"MESSAGE", "LRM", FlagsFile::kRbbs, 0, 2},
    {"USER", "LRU", FlagsFile::kRbbs, 2, 2},
    {"MISC", "LRO", FlagsFile::kRbbs, 4, 2},
    {"LKFILES", "LMF", FlagsFile::kDoor, 0, 1},
    {"LKCFG", "LMC", FlagsFile::kDoor, 1, 1},
    {"LKUSER", "LMU", FlagsFile::kDoor, 2, 1},
}};

constexpr std::array<const char*, 6> kUnlockAllOrder = {"MESSAGE", "USER",   "MISC",
                                                        "LKFILES", "LKUSER", "LKCFG"};

const LockSlot* FindSlot(std::string_view name) {
  std::string upper = UpperCase(name);
  for (const LockSlot& slot : kSlots) {
    if (upper == slot.name) return &slot;
  }
  return nullptr;
}

File* FlagsFileOf(const LockSlot& slot) {
  SessionResources& res = Door().resources;
  return (slot.file == FlagsFile::kRbbs ? res.rbbs_flags : res.door_flags).get();
}

// One attempt at the slot's bytes: 0 when held, else the error of the lock.
// Before its flags file is opened (early in start-up) a slot has nothing to
// lock.
int TryLockSlot(const LockSlot& slot) {
  File* file = FlagsFileOf(slot);
  if (file == nullptr) return kOk;
  return file->TryLock(slot.offset, slot.length) ? kOk : kPermissionDenied;
}

void DrawStatusLine() {
  if (Door().hooks.draw_status_line) Door().hooks.draw_status_line();
}

[[noreturn]] void AbortLockWait(int error) {
  PrintLocal("Filelock Error #" + std::to_string(error));
  KeepStatusRowFree();
  PrintBlankLine();
  KeepStatusRowFree();
  PrintText("Sysop abort in file locking routine.  ");
  PrintLine("Execution terminated.");
  WriteLog(std::string(kIndent) + "Sysop abort in file locking routine.");
  LeaveDoor(false);
}

// Retries the slot until it is held, turning the spinner once per second.
void WaitForSlot(const LockSlot& slot) {
  bool spinner_shown = false;
  std::string last_second = NowText();
  for (;;) {
    int error = TryLockSlot(slot);
    if (error == kOk) break;
    std::string second = NowText();
    if (second != last_second) {
      last_second = second;
      ShowSpinner();
      spinner_shown = true;
    }
    if (SysopPressedEsc()) AbortLockWait(error);
    CheckCarrier();
    ReleaseTimeSlice();
  }
  if (spinner_shown) PrintText(std::string(1, kBs) + " ");
}

// The directory part of a message-file path, separator included.
std::string DirectoryOf(std::string_view path) {
  size_t cut = path.find_last_of("\\/");
  if (cut == std::string_view::npos) cut = path.find_last_of(':');
  return cut == std::string_view::npos ? std::string() : std::string(path.substr(0, cut + 1));
}

// Opens a flags file shared, creating it with `blanks` blanks when missing;
// an existing file is used as it is.
void OpenFlags(const std::string& path, size_t blanks, std::unique_ptr<File>* file) {
  bool existed = Files().FileExists(path);
  if (OpenByMode(path, "B", file) != kOk) return;
  int64_t size = 0;
  // Another node may have created it in the meantime: write only into an
  // empty file.
  if (!existed && (*file)->Size(&size) == kOk && size == 0) {
    // The locks are byte ranges and hold past the end of the file as well.
    IgnoreError((*file)->WriteAt(0, std::string(blanks, ' ')));
  }
}

void ReleaseSlot(std::string_view name) {
  const LockSlot* slot = FindSlot(name);
  if (slot != nullptr) {
    if (File* file = FlagsFileOf(*slot)) file->Unlock(slot->offset, slot->length);
  }
}

}  // namespace

void LockResource(std::string_view name) {
  DoorSession& session = Session();
  const LockSlot* slot = FindSlot(name);
  std::string saved_status = session.OpStatus;
  if (slot != nullptr) session.OpStatus = slot->op_status;
  DrawStatusLine();
  // Several door processes can always run at once on this host (local calls,
  // mailer events, other nodes), so the byte ranges are taken whatever the
  // network type says.
  if (slot != nullptr) WaitForSlot(*slot);
  session.OpStatus = saved_status;
  DrawStatusLine();
}

void UnlockResource(std::string_view name) {
  ReleaseSlot(name);
  DrawStatusLine();
}

void UnlockAllResources() {
  for (const char* name : kUnlockAllOrder) UnlockResource(name);
}

ScopedLock::ScopedLock(std::string_view name)
    : name_(name), exceptions_at_start_(std::uncaught_exceptions()) {
  LockResource(name_);
}

ScopedLock::~ScopedLock() {
  if (!held_) return;
  if (std::uncaught_exceptions() > exceptions_at_start_) {
    ReleaseSlot(name_);
  } else {
    UnlockResource(name_);
  }
}

void ScopedLock::Release() {
  if (!held_) return;
  held_ = false;
  UnlockResource(name_);
}

void OpenFlagsFile(std::string_view path) {
  SessionResources& res = Door().resources;
  if (EqualsIgnoreCase(path, kDoorFlagsTag)) {
    // At start the current directory is HomeDir; later calls (after a shell)
    // name it in full.
    std::string flags_path =
        res.door_flags_opens == 0 ? "LKFLAGS" : Session().HomeDir + "\\LKFLAGS";
    ++res.door_flags_opens;
    OpenFlags(flags_path, 3, &res.door_flags);
    return;
  }
  OpenFlags(DirectoryOf(path) + "IBMFLAGS", 6, &res.rbbs_flags);
}

void OpenSessionFlagsFiles() {
  OpenFlagsFile(kDoorFlagsTag);
  if (!Door().conferences.empty()) OpenFlagsFile(TrimRight(Door().conferences.Get(1).MsgFile));
}

void CloseFlagsFiles() {
  SessionResources& res = Door().resources;
  res.door_flags.reset();
  res.rbbs_flags.reset();
}

void ReleaseTimeSlice() {
  PresentLocalScreen();
  TheClock().Idle();
}

}  // namespace lark
