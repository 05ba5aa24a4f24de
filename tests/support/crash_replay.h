#pragma once

// Replaying a writer cut off at any moment: the Env records every change
// made to the files a test watches, and each state a killed writer could
// have left (before each change, and inside each longer write) is rebuilt
// from those changes and put back into the folders for a fresh call to
// find.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "support/env_wrapper.h"

namespace lark::testing {

// One change a writer made: bytes written at an offset, a file cut to a
// size, made empty, renamed (never over another) or removed.
struct FileChange {
  enum Kind { kWrite, kTruncate, kCreate, kRename, kDelete };
  Kind kind = kWrite;
  std::string path;    // the DOS path as the writer named it
  int64_t offset = 0;  // kWrite: where; kTruncate: the new size
  std::string data;    // kWrite
  std::string to;      // kRename
};

// The watched files as they stand: DOS path -> bytes.
using FileStates = std::map<std::string, std::string>;

// Passes everything to the target Env and notes the changes to the files
// that `watched` picks.
class RecordingEnv : public EnvWrapper {
 public:
  RecordingEnv(Env* target, std::function<bool(std::string_view path)> watched);
  DosStatus OpenFile(std::string_view path, OpenMode mode, std::unique_ptr<File>* file) override;
  DosStatus OpenPlainFile(std::string_view path, OpenMode mode,
                          std::unique_ptr<File>* file) override;
  DosStatus DeleteFile(std::string_view path) override;
  DosStatus RenameFile(std::string_view from, std::string_view to) override;

  std::vector<FileChange> changes;

 private:
  int Opened(std::string_view path, OpenMode mode, bool existed, int err,
             std::unique_ptr<File>* file);

  std::function<bool(std::string_view)> watched_;
};

// A write of up to one record (of the store's record size) is whole or
// absent, as the file system writes one sector; a longer one may stop
// after any part of it.
inline constexpr size_t kWholeWrite = 128;

// Where a write may stop: nothing of it, or inside a longer one (after one
// byte, around each whole record, before its last byte).  0 for every
// other change (the state before it).
std::vector<size_t> CutPoints(const FileChange& change, size_t whole = kWholeWrite);

// The files after `change`, of whose write only the first `length` bytes
// reached the file.
FileStates Apply(FileStates files, const FileChange& change, size_t length);
// The files after the whole change.
FileStates Apply(FileStates files, const FileChange& change);

// Calls `visit` with every state a writer cut off during `changes` can leave,
// starting from `initial`, and with a text saying where it was cut off;
// returns the state after the last change.
FileStates ForEveryCutOff(
    const FileStates& initial, const std::vector<FileChange>& changes,
    const std::function<void(const FileStates& files, const std::string& where)>& visit,
    size_t whole = kWholeWrite);

// Makes the folders hold `files`: each is written whole, and every other
// file that `initial` or a change names is removed.
void PutFiles(Env* env, const FileStates& initial, const std::vector<FileChange>& changes,
              const FileStates& files);

// The current bytes of the files that `initial` or a change names.
FileStates ReadFiles(Env* env, const FileStates& initial, const std::vector<FileChange>& changes);

}  // namespace lark::testing
