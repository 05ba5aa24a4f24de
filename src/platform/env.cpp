#include "platform/env.h"

namespace lark {

namespace {

// A file too large to hold whole gets BASIC's "Out of memory" rather than a
// silently shortened contents that a caller might write back.
constexpr int kOutOfMemory = 7;
constexpr size_t kChunk = 64 << 10;

}  // namespace

int ReadWholeFile(Env* env, std::string_view dos_path, std::string* contents,
                  size_t max_bytes) {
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
      contents->clear();
      return kOutOfMemory;
    }
    contents->append(chunk);
  }
}

}  // namespace lark
