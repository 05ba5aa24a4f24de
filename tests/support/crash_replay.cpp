/*
 * Records the changes a writer makes through a wrapped Env and rebuilds from them the file states
 * that a writer killed part way could have left. RecordingEnv puts a RecordingFile round each
 * watched file it opens, and both add to one list in call order. Apply replays a change on an
 * in-memory map, ForEveryCutOff walks the list with it, and PutFiles and ReadFiles carry such maps
 * to and from an Env. The replay must start from the state the files had before recording began.
 */
#include "support/crash_replay.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "platform/text.h"

namespace lark::testing {

namespace {

// Passes everything to the real file and notes the changes.
class RecordingFile : public FileWrapper {
 public:
  RecordingFile(std::unique_ptr<File> target, std::string path, std::vector<FileChange>* changes)
      : FileWrapper(std::move(target)), path_(std::move(path)), changes_(changes) {}
  DosStatus WriteAt(int64_t offset, std::string_view data) override {
    changes_->push_back({FileChange::kWrite, path_, offset, std::string(data), {}});
    return FileWrapper::WriteAt(offset, data);
  }
  // Noted as a write at the old end of the file, so the replay needs no separate case for appends.
  // The size must be read before the data goes in; if that fails, nothing is noted or written.
  DosStatus Append(std::string_view data) override {
    int64_t size = 0;
    if (int err = FileWrapper::Size(&size); err != kOk) return err;
    changes_->push_back({FileChange::kWrite, path_, size, std::string(data), {}});
    return FileWrapper::Append(data);
  }
  DosStatus Truncate(int64_t size) override {
    changes_->push_back({FileChange::kTruncate, path_, size, {}, {}});
    return FileWrapper::Truncate(size);
  }

 private:
  std::string path_;
  // Points at the `changes` member of the RecordingEnv that opened the file, so that Env must
  // outlive the file.
  std::vector<FileChange>* changes_;
};

bool Creates(OpenMode mode) { return mode != OpenMode::kInput && mode != OpenMode::kUpdate; }

// The key naming `path` in any letter case, or end().
FileStates::iterator Find(FileStates& files, std::string_view path) {
  // The map compares its keys letter case included, so its own find would miss another spelling of
  // the same name.
  for (auto it = files.begin(); it != files.end(); ++it)
    if (EqualsIgnoreCase(it->first, path)) return it;
  return files.end();
}

std::set<std::string> NamedPaths(const FileStates& initial,
                                 const std::vector<FileChange>& changes) {
  std::set<std::string> paths;
  for (const auto& [path, bytes] : initial) paths.insert(path);
  for (const FileChange& change : changes) {
    paths.insert(change.path);
    if (change.kind == FileChange::kRename) paths.insert(change.to);
  }
  return paths;
}

}  // namespace

RecordingEnv::RecordingEnv(Env* target, std::function<bool(std::string_view)> watched)
    : EnvWrapper(target), watched_(std::move(watched)) {}

DosStatus RecordingEnv::OpenFile(std::string_view path, OpenMode mode,
                                 std::unique_ptr<File>* file) {
  // Asked before the open, which may itself create the file.
  const bool existed = EnvWrapper::FileExists(path);
  return Opened(path, mode, existed, EnvWrapper::OpenFile(path, mode, file), file);
}

DosStatus RecordingEnv::OpenPlainFile(std::string_view path, OpenMode mode,
                                      std::unique_ptr<File>* file) {
  const bool existed = EnvWrapper::FileExists(path);
  return Opened(path, mode, existed, EnvWrapper::OpenPlainFile(path, mode, file), file);
}

// Runs after the target's open, whose status arrives as `err`. A missing file in a creating mode
// gives kCreate, an existing one opened with kOutput a kTruncate to 0; other opens of a watched
// file note nothing, but the file is still wrapped.
int RecordingEnv::Opened(std::string_view path, OpenMode mode, bool existed, int err,
                         std::unique_ptr<File>* file) {
  if (err != kOk || !watched_(path)) return err;
  const std::string name(path);
  if (!existed && Creates(mode)) {
    changes.push_back({FileChange::kCreate, name, 0, {}, {}});
  } else if (existed && mode == OpenMode::kOutput) {
    changes.push_back({FileChange::kTruncate, name, 0, {}, {}});
  }
  *file = std::make_unique<RecordingFile>(std::move(*file), name, &changes);
  return err;
}

DosStatus RecordingEnv::DeleteFile(std::string_view path) {
  const int err = EnvWrapper::DeleteFile(path);
  if (err == kOk && watched_(path))
    changes.push_back({FileChange::kDelete, std::string(path), 0, {}, {}});
  return err;
}

DosStatus RecordingEnv::RenameFile(std::string_view from, std::string_view to) {
  const int err = EnvWrapper::RenameFile(from, to);
  if (err == kOk && (watched_(from) || watched_(to))) {
    changes.push_back({FileChange::kRename, std::string(from), 0, {}, std::string(to)});
  }
  return err;
}

// Needs a `whole` of at least 1, as the loop steps by it. With 128, a write of 300 bytes gives 0,
// 1, 127, 129, 299, 128 and 256: unsorted, and a cut can repeat, as 128 does for a write of 129
// bytes.
std::vector<size_t> CutPoints(const FileChange& change, size_t whole) {
  if (change.kind != FileChange::kWrite || change.data.size() <= whole) return {0};
  std::vector<size_t> cuts = {0, 1, whole - 1, whole + 1, change.data.size() - 1};
  for (size_t at = whole; at < change.data.size(); at += whole) cuts.push_back(at);
  return cuts;
}

FileStates Apply(FileStates files, const FileChange& change, size_t length) {
  auto it = Find(files, change.path);
  switch (change.kind) {
    case FileChange::kCreate: files[change.path]; break;
    case FileChange::kDelete:
      if (it != files.end()) files.erase(it);
      break;
    case FileChange::kRename:
      if (it != files.end()) {
        // Moved out before the erase, which invalidates `it`.
        std::string bytes = std::move(it->second);
        files.erase(it);
        files[change.to] = std::move(bytes);
      }
      break;
    case FileChange::kTruncate:
      (it == files.end() ? files[change.path] : it->second).resize(change.offset);
      break;
    case FileChange::kWrite: {
      std::string& bytes = it == files.end() ? files[change.path] : it->second;
      // A write past the end fills the gap with zeros: 10 bytes at offset 120 of a 100-byte file
      // make it 130 long, 20 zeros ahead of the data. `length` must not exceed the data's size, or
      // replace would take out more bytes than it puts in.
      const size_t end = static_cast<size_t>(change.offset) + length;
      if (bytes.size() < end) bytes.resize(end, '\0');
      bytes.replace(static_cast<size_t>(change.offset), length, change.data.substr(0, length));
      break;
    }
  }
  return files;
}

FileStates Apply(FileStates files, const FileChange& change) {
  return Apply(std::move(files), change, change.data.size());
}

FileStates ForEveryCutOff(
    const FileStates& initial, const std::vector<FileChange>& changes,
    const std::function<void(const FileStates& files, const std::string& where)>& visit,
    size_t whole) {
  FileStates before = initial;
  for (size_t i = 0; i < changes.size(); ++i) {
    for (size_t cut : CutPoints(changes[i], whole)) {
      visit(Apply(before, changes[i], cut), "killed in change " + std::to_string(i) + " (" +
                                                changes[i].path + ") after " + std::to_string(cut) +
                                                " bytes");
    }
    // The next change starts from this one applied in full, so no visited state holds two writes
    // cut short.
    before = Apply(before, changes[i]);
  }
  return before;
}

// A failed ASSERT_EQ leaves only this function, so the calling test runs on unless it checks for a
// fatal failure. If `env` is a RecordingEnv, the restoring of watched files is recorded too.
void PutFiles(Env* env, const FileStates& initial, const std::vector<FileChange>& changes,
              const FileStates& files) {
  for (const std::string& path : NamedPaths(initial, changes)) {
    if (env->FileExists(path)) {
      ASSERT_EQ(env->DeleteFile(path), kOk) << path;
    }
  }
  for (const auto& [path, bytes] : files) {
    std::unique_ptr<File> file;
    ASSERT_EQ(env->OpenFile(path, OpenMode::kOutput, &file), kOk) << path;
    ASSERT_EQ(file->Append(bytes), kOk) << path;
  }
}

FileStates ReadFiles(Env* env, const FileStates& initial, const std::vector<FileChange>& changes) {
  FileStates files;
  for (const std::string& path : NamedPaths(initial, changes)) {
    std::string bytes;
    // A file that cannot be read gets no entry, which keeps a missing file distinct from an empty
    // one.
    if (ReadWholeFile(env, path, &bytes) == kOk) files[path] = bytes;
  }
  return files;
}

}  // namespace lark::testing
