/*
 * Names an archive's type from its first five bytes, which the file overload reads and
 * ArchiveTypeFromHeader judges; a failed open or read gives the same empty string as an unknown
 * type.
 */
#include "qwk/archive_type.h"

#include <memory>

#include "session/door_context.h"

namespace lark {

namespace {
constexpr size_t kHeaderBytes = 5;
}  // namespace

std::string ArchiveTypeFromHeader(std::string_view first_bytes) {
  if (first_bytes.size() < kHeaderBytes) return "";
  // An LZH header has its method mark, such as "-lh5-", at offset 2, so the letters stand at
  // offsets 3 and 4.
  if (first_bytes.substr(3, 2) == "lh") return "LZH";
  if (first_bytes.substr(0, 2) == "PK") return "ZIP";
  if (static_cast<unsigned char>(first_bytes[0]) == 0x60) return "ARJ";
  return "";
}

std::string DetectArchiveType(Env* env, std::string_view dos_path) {
  std::unique_ptr<File> file;
  if (env->OpenFile(dos_path, OpenMode::kInput, &file) != kOk) return "";
  std::string header;
  if (file->ReadAt(0, kHeaderBytes, &header) != kOk) return "";
  return ArchiveTypeFromHeader(header);
}

std::string DetectArchiveType(std::string_view dos_path) {
  return DetectArchiveType(&Files(), dos_path);
}

}  // namespace lark
