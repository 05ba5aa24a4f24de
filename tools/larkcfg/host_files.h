#pragma once

// larkcfg's host files: whole reads, and writes that never leave a
// half-written file behind.
#include <string>

namespace lark::larkcfg {

bool ReadWholeFile(const std::string& path, std::string* bytes, std::string* error);

// Writes through a temporary file in the same directory and renames it into
// place, so a failed write never leaves a half-written configuration.
bool WriteFileWhole(const std::string& path, const std::string& bytes, std::string* error);

// Creates `path`, which must not exist yet (an existing file is refused, not
// overwritten), and writes `bytes` into it; a failed write removes it again.
bool WriteNewFile(const std::string& path, const std::string& bytes, std::string* error);

}  // namespace lark::larkcfg
