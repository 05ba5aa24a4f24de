/*
 * Forwards File and Env calls to another object, so that a test double overrides just the calls it
 * cares about and reaches the real behaviour through the base class version. The wrappers hold no
 * state beyond their target. Calls the target makes on itself do not come back through the
 * wrapper, so a double must override each entry point that leads to the effect it watches.
 * UndeletableFile does this for the two ways of deleting.
 */
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/dos_wildcard.h"
#include "platform/env.h"
#include "platform/text.h"

namespace lark::testing {

// A File that passes every call to another; a test overrides the calls it
// watches or changes.
class FileWrapper : public File {
 public:
  // Takes ownership of the target, which must not be null: the calls go to it unchecked.
  explicit FileWrapper(std::unique_ptr<File> target) : target_(std::move(target)) {}
  DosStatus ReadAt(int64_t offset, size_t n, std::string* out) override {
    return target_->ReadAt(offset, n, out);
  }
  DosStatus WriteAt(int64_t offset, std::string_view data) override {
    return target_->WriteAt(offset, data);
  }
  // Goes to the target's own Append, not through WriteAt, so a subclass that watches writes has to
  // override both.
  DosStatus Append(std::string_view data) override { return target_->Append(data); }
  DosStatus Size(int64_t* size) override { return target_->Size(size); }
  DosStatus Truncate(int64_t size) override { return target_->Truncate(size); }
  DosStatus Sync() override { return target_->Sync(); }
  bool TryLock(int64_t offset, int64_t length) override { return target_->TryLock(offset, length); }
  void Unlock(int64_t offset, int64_t length) override { target_->Unlock(offset, length); }

 private:
  std::unique_ptr<File> target_;
};

// The same for an Env (the target is not owned).
class EnvWrapper : public Env {
 public:
  // The target must be non-null and outlive the wrapper.
  explicit EnvWrapper(Env* target) : target_(target) {}
  // The file comes back as the target made it. To watch its reads and writes, an override has to
  // wrap `*file` after a successful open, and do the same in OpenPlainFile.
  DosStatus OpenFile(std::string_view p, OpenMode mode, std::unique_ptr<File>* file) override {
    return target_->OpenFile(p, mode, file);
  }
  DosStatus OpenPlainFile(std::string_view p, OpenMode mode, std::unique_ptr<File>* file) override {
    return target_->OpenPlainFile(p, mode, file);
  }
  bool FileExists(std::string_view p) override { return target_->FileExists(p); }
  DosStatus GetFileInfo(std::string_view p, FileInfo* info) override {
    return target_->GetFileInfo(p, info);
  }
  DosStatus SetFileStamp(std::string_view p, DosStamp stamp) override {
    return target_->SetFileStamp(p, stamp);
  }
  DosStatus DeleteFile(std::string_view p) override { return target_->DeleteFile(p); }
  DosStatus RenameFile(std::string_view from, std::string_view to) override {
    return target_->RenameFile(from, to);
  }
  DosStatus ListMatching(std::string_view pattern, std::vector<std::string>* names) override {
    return target_->ListMatching(pattern, names);
  }
  DosStatus DeleteMatching(std::string_view pattern) override {
    return target_->DeleteMatching(pattern);
  }
  DosStatus MakeDirectory(std::string_view p) override { return target_->MakeDirectory(p); }
  bool DirectoryExists(std::string_view p) override { return target_->DirectoryExists(p); }
  // The wrapper keeps no drive or directory of its own, so a change made through it is a change to
  // the target, also for others that use the target directly.
  DosStatus ChangeDirectory(std::string_view p) override { return target_->ChangeDirectory(p); }
  char CurrentDrive() override { return target_->CurrentDrive(); }
  std::string CurrentDirectory() override { return target_->CurrentDirectory(); }
  DosStatus FreeSpace(char drive, int64_t* bytes) override {
    return target_->FreeSpace(drive, bytes);
  }
  // Work done on the host path this yields bypasses the wrapper and its overrides.
  DosStatus HostPath(std::string_view p, std::string* host) override {
    return target_->HostPath(p, host);
  }
  std::string GetEnvVar(std::string_view name) override { return target_->GetEnvVar(name); }

 private:
  Env* target_;
};

// An Env on which one file of the current directory cannot be deleted, as
// with a file the door may not remove: a pattern that matches it deletes
// nothing and fails.  Everything else passes through.
class UndeletableFile : public EnvWrapper {
 public:
  // `name` is compared as text, letter case aside, so it must be given in the form the code under
  // test passes to DeleteFile, and as a bare name for patterns to match.
  UndeletableFile(Env* target, std::string name) : EnvWrapper(target), path_(std::move(name)) {}
  DosStatus DeleteFile(std::string_view p) override {
    return EqualsIgnoreCase(p, path_) ? kPermissionDenied : EnvWrapper::DeleteFile(p);
  }
  // Decided before the target is called, so no other match is lost either: with "A.TMP" protected,
  // "*.TMP" leaves B.TMP in place too. Only the name is tested, not whether the file exists.
  DosStatus DeleteMatching(std::string_view pattern) override {
    return MatchesDosWildcard(pattern, path_) ? kPermissionDenied
                                              : EnvWrapper::DeleteMatching(pattern);
  }

 private:
  std::string path_;
};

}  // namespace lark::testing
