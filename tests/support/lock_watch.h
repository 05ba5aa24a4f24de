#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/env.h"
#include "platform/text.h"
#include "session/door_context.h"
#include "session/locks.h"
#include "support/env_wrapper.h"

namespace lark::testing {

// An Env that checks, at the moment of every write to a shared file, that the
// door holds the named lock guarding that file.  The check is what another
// node would see: a second open description of the flags file tries the
// lock's bytes.  It learns the flags files from the door's own opens.
class LockWatch : public EnvWrapper {
 public:
  explicit LockWatch(Env* target) : EnvWrapper(target), target_(target) {}

  // Takes the place of the door's Env and opens the flags files the door's
  // locks live in: LKFLAGS, and the IBMFLAGS beside `message_file` unless
  // that is empty.
  void Start(std::string_view message_file) {
    Door().platform.env = this;
    OpenFlagsFile(kDoorFlagsTag);
    if (!message_file.empty()) OpenFlagsFile(message_file);
  }
  // Checks that no write was made without its lock, closes the flags files
  // and gives the door its Env back.
  void Stop() {
    EXPECT_EQ(unguarded_, std::vector<std::string>()) << "written without the lock";
    CloseFlagsFiles();
    Door().platform.env = target_;
  }

  // Writes to files whose name ends in `name_end` ("U.DEF", ".LKS"; any
  // case) must hold `lock` ("USER", "LKFILES", "LKUSER", ...).  The first
  // matching guard counts.
  void Guard(std::string_view name_end, std::string lock) {
    guards_.emplace_back(UpperCase(name_end), std::move(lock));
  }

  // Opens of files whose name ends in `name_end` must hold `lock` as well:
  // what the lock guards is read under it too.
  void GuardOpens(std::string_view name_end, std::string lock) {
    open_guards_.emplace_back(UpperCase(name_end), std::move(lock));
  }
  // How often the door has taken `lock` since Start.
  int taken(std::string_view lock) const {
    auto count = taken_.find(lock);
    return count == taken_.end() ? 0 : count->second;
  }

  // The writes checked, and those made without their lock ("NAME: LOCK").
  int checked() const { return checked_; }
  const std::vector<std::string>& unguarded() const { return unguarded_; }

  DosStatus OpenFile(std::string_view path, OpenMode mode, std::unique_ptr<File>* file) override {
    CheckOpen(path);
    const int error = EnvWrapper::OpenFile(path, mode, file);
    if (error != kOk) return error;
    const std::string name = UpperCase(NameOf(path));
    if (name == "IBMFLAGS" || name == "LKFLAGS") {
      std::unique_ptr<File> probe;
      if (target_->OpenFile(path, OpenMode::kBinary, &probe) == kOk)
        probes_[name] = std::move(probe);
      *file = std::make_unique<Counted>(std::move(*file), this, name);
      return kOk;
    }
    WatchWrites(name, file);
    return kOk;
  }
  DosStatus OpenPlainFile(std::string_view path, OpenMode mode,
                          std::unique_ptr<File>* file) override {
    CheckOpen(path);
    const int error = EnvWrapper::OpenPlainFile(path, mode, file);
    if (error == kOk) WatchWrites(UpperCase(NameOf(path)), file);
    return error;
  }

 private:
  // Wraps a file whose writes a guard covers.
  void WatchWrites(const std::string& name, std::unique_ptr<File>* file) {
    for (const auto& [name_end, lock] : guards_) {
      if (name.ends_with(name_end)) {
        *file = std::make_unique<Guarded>(std::move(*file), this, name + ": " + lock, lock);
        return;
      }
    }
  }
  void CheckOpen(std::string_view path) {
    const std::string name = UpperCase(NameOf(path));
    for (const auto& [name_end, lock] : open_guards_) {
      if (name.ends_with(name_end)) {
        Check(name + " opened: " + lock, lock);
        return;
      }
    }
  }

  struct Slot {
    const char* lock;
    const char* flags_file;
    int64_t offset;
    int64_t length;
  };
  // Where each named lock lives: RBBS-PC's 2-byte slots in IBMFLAGS, the
  // door's 1-byte slots in LKFLAGS.
  static constexpr Slot kSlots[] = {
      {"MESSAGE", "IBMFLAGS", 0, 2}, {"USER", "IBMFLAGS", 2, 2}, {"MISC", "IBMFLAGS", 4, 2},
      {"LKFILES", "LKFLAGS", 0, 1},  {"LKCFG", "LKFLAGS", 1, 1}, {"LKUSER", "LKFLAGS", 2, 1},
  };

  class Guarded : public FileWrapper {
   public:
    Guarded(std::unique_ptr<File> target, LockWatch* watch, std::string what, std::string lock)
        : FileWrapper(std::move(target)),
          watch_(watch),
          what_(std::move(what)),
          lock_(std::move(lock)) {}
    DosStatus WriteAt(int64_t offset, std::string_view data) override {
      watch_->Check(what_, lock_);
      return FileWrapper::WriteAt(offset, data);
    }
    DosStatus Append(std::string_view data) override {
      watch_->Check(what_, lock_);
      return FileWrapper::Append(data);
    }
    DosStatus Truncate(int64_t size) override {
      watch_->Check(what_, lock_);
      return FileWrapper::Truncate(size);
    }

   private:
    LockWatch* watch_;
    std::string what_;
    std::string lock_;
  };

  // A flags file of the door's, counting the locks it takes in it.
  class Counted : public FileWrapper {
   public:
    Counted(std::unique_ptr<File> target, LockWatch* watch, std::string flags_file)
        : FileWrapper(std::move(target)), watch_(watch), flags_file_(std::move(flags_file)) {}
    bool TryLock(int64_t offset, int64_t length) override {
      if (!FileWrapper::TryLock(offset, length)) return false;
      for (const Slot& slot : kSlots)
        if (flags_file_ == slot.flags_file && offset == slot.offset && length == slot.length)
          ++watch_->taken_[slot.lock];
      return true;
    }

   private:
    LockWatch* watch_;
    std::string flags_file_;
  };

  static std::string_view NameOf(std::string_view path) {
    const size_t cut = path.find_last_of("\\/:");
    return cut == std::string_view::npos ? path : path.substr(cut + 1);
  }

  bool HeldByTheDoor(std::string_view lock) {
    for (const Slot& slot : kSlots) {
      if (lock != slot.lock) continue;
      auto probe = probes_.find(slot.flags_file);
      if (probe == probes_.end()) return false;  // no flags file: nothing is locked
      if (!probe->second->TryLock(slot.offset, slot.length)) return true;
      probe->second->Unlock(slot.offset, slot.length);
      return false;
    }
    return false;
  }

  void Check(const std::string& what, const std::string& lock) {
    ++checked_;
    if (!HeldByTheDoor(lock)) unguarded_.push_back(what);
  }

  Env* target_;
  std::vector<std::pair<std::string, std::string>> guards_;
  std::vector<std::pair<std::string, std::string>> open_guards_;
  std::map<std::string, int, std::less<>> taken_;
  std::map<std::string, std::unique_ptr<File>, std::less<>> probes_;
  int checked_ = 0;
  std::vector<std::string> unguarded_;
};

}  // namespace lark::testing
