#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/env.h"

namespace lark {

// A read-only view of an open file that reads ahead: a read inside the
// window already fetched is served from memory, any other read fetches a
// whole window from its offset on.  The scans walk a message file forwards
// in records and 50-record chunks; reading it a window at a time spares the
// system a call per chunk.  Memory: one window, handed on from one reader
// to the next of the same window size, so a scan of many files in turn holds
// one block and does not leave the allocator a freed window per file.  Writes go straight to the
// file and forget the window.
class ReadAheadFile : public File {
 public:
  static constexpr size_t kDefaultWindow = 256 * 1024;

  explicit ReadAheadFile(File* file, size_t window = kDefaultWindow);
  ~ReadAheadFile() override;
  ReadAheadFile(const ReadAheadFile&) = delete;
  ReadAheadFile& operator=(const ReadAheadFile&) = delete;

  DosStatus ReadAt(int64_t offset, size_t n, std::string* out) override;
  DosStatus ReadView(int64_t offset, size_t n, std::string* scratch,
                     std::string_view* result) override;
  DosStatus WriteAt(int64_t offset, std::string_view data) override;
  DosStatus Append(std::string_view data) override;
  DosStatus Size(int64_t* size) override { return file_->Size(size); }
  DosStatus Truncate(int64_t size) override;
  DosStatus Sync() override { return file_->Sync(); }
  bool TryLock(int64_t offset, int64_t length) override { return file_->TryLock(offset, length); }
  void Unlock(int64_t offset, int64_t length) override { file_->Unlock(offset, length); }

 private:
  void Forget() { buffer_.clear(); }

  File* file_;
  size_t window_;
  int64_t start_ = 0;
  std::string buffer_;
};

}  // namespace lark
