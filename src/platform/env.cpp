#include "platform/env.h"

namespace lark {

namespace {

constexpr size_t kChunk = 64 << 10;

int ReadWhole(File* file, std::string* contents, size_t max_bytes) {
  std::string chunk;
  while (true) {
    chunk.clear();
    const int rc = file->ReadAt(static_cast<int64_t>(contents->size()), kChunk, &chunk);
    if (rc != kOk) {
      contents->clear();
      return rc;
    }
    if (chunk.empty()) return kOk;
    if (contents->size() + chunk.size() > max_bytes) {
      // Too large to hold whole: an error, not a shortened contents that a
      // caller might write back.
      contents->clear();
      return kOutOfMemory;
    }
    contents->append(chunk);
    // ReadAt fills the chunk unless the file ended: no read past the end.
    if (chunk.size() < kChunk) return kOk;
  }
}

}  // namespace

int ReadWholeFile(Env* env, std::string_view dos_path, std::string* contents, size_t max_bytes) {
  contents->clear();
  std::unique_ptr<File> file;
  if (int rc = env->OpenFile(dos_path, OpenMode::kInput, &file); rc != kOk) return rc;
  return ReadWhole(file.get(), contents, max_bytes);
}

int ReadWholePlainFile(Env* env, std::string_view dos_path, std::string* contents,
                       size_t max_bytes) {
  contents->clear();
  std::unique_ptr<File> file;
  if (int rc = env->OpenPlainFile(dos_path, OpenMode::kInput, &file); rc != kOk) return rc;
  return ReadWhole(file.get(), contents, max_bytes);
}

}  // namespace lark
