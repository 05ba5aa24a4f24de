#include "platform/env.h"

namespace lark {

namespace {

constexpr size_t kChunk = 64 << 10;

}  // namespace

int ReadWholeFile(Env* env, std::string_view dos_path, std::string* contents, size_t max_bytes) {
  contents->clear();
  std::unique_ptr<File> file;
  int rc = env->OpenFile(dos_path, OpenMode::kInput, &file);
  if (rc != kOk) return rc;
  std::string chunk;
  while (true) {
    chunk.clear();
    rc = file->ReadAt(static_cast<int64_t>(contents->size()), kChunk, &chunk);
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
  }
}

}  // namespace lark
