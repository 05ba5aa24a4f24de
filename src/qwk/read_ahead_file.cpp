#include "qwk/read_ahead_file.h"

#include <algorithm>

namespace lark {

namespace {

// The window block of the last reader, waiting for the next reader of the
// same window: a reader of a smaller window would sit on the large block
// while the next large reader made another.
struct SpareWindow {
  std::string block;
  size_t window = 0;
};
thread_local SpareWindow spare;

}  // namespace

ReadAheadFile::ReadAheadFile(File* file, size_t window) : file_(file), window_(window) {
  if (spare.window == window_) buffer_.swap(spare.block);
  buffer_.clear();
}

ReadAheadFile::~ReadAheadFile() {
  // Two readers open at once: the larger block is kept.
  if (buffer_.capacity() > spare.block.capacity()) {
    spare.block.swap(buffer_);
    spare.window = window_;
  }
}

DosStatus ReadAheadFile::ReadAt(int64_t offset, size_t n, std::string* out) {
  std::string_view bytes;
  const int err = ReadView(offset, n, out, &bytes);
  if (err != kOk) {
    out->clear();
    return err;
  }
  if (bytes.data() != out->data()) out->assign(bytes);
  return kOk;
}

DosStatus ReadAheadFile::ReadView(int64_t offset, size_t n, std::string* scratch,
                                  std::string_view* result) {
  *result = std::string_view();
  const int64_t end = start_ + static_cast<int64_t>(buffer_.size());
  const bool inside = offset >= start_ && offset + static_cast<int64_t>(n) <= end;
  if (!inside) {
    if (n >= window_ || offset < 0) {
      const int err = file_->ReadAt(offset, n, scratch);
      if (err == kOk) *result = *scratch;
      return err;
    }
    start_ = offset;
    int err = file_->ReadAt(offset, window_, &buffer_);
    if (err != kOk) {
      Forget();
      return err;
    }
  }
  // A window cut short by the end of the file gives a short read, as the
  // file itself would.
  const size_t from = static_cast<size_t>(offset - start_);
  *result = std::string_view(buffer_).substr(std::min(from, buffer_.size()), n);
  return kOk;
}

DosStatus ReadAheadFile::WriteAt(int64_t offset, std::string_view data) {
  Forget();
  return file_->WriteAt(offset, data);
}

DosStatus ReadAheadFile::Append(std::string_view data) {
  Forget();
  return file_->Append(data);
}

DosStatus ReadAheadFile::Truncate(int64_t size) {
  Forget();
  return file_->Truncate(size);
}

}  // namespace lark
