#pragma once

#include <string>
#include <string_view>

#include "platform/env.h"

namespace lark {

// The archive type that the first bytes of an archive show: "LZH" when bytes
// 4-5 are "lh", "ZIP" when bytes 1-2 are "PK", "ARJ" when the first byte is
// 0x60, otherwise "" (ARC archives carry no mark that is recognised).  Fewer
// than 5 bytes give "".
std::string ArchiveTypeFromHeader(std::string_view first_bytes);

// Reads the first bytes of the file and names its type; a file that cannot
// be read gives "".
std::string DetectArchiveType(Env* env, std::string_view dos_path);
// The same on the door's files.
std::string DetectArchiveType(std::string_view dos_path);

}  // namespace lark
