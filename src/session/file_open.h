#pragma once

#include <memory>
#include <string_view>

#include "platform/env.h"

namespace lark {

// What OpenByMode returns for an empty path, an empty mode or a letter that
// is not one of IOBRA: nothing was opened or touched.
inline constexpr int kNoPathOrMode = -1;

// Opens a file in the mode named by the first letter of mode_letter
// ("I" read, "O" write, "B" binary, "R" random, "A" append; any case).
// Returns 0, kNoPathOrMode, or the DOS error number of the open.
[[nodiscard]] int OpenByMode(std::string_view path, std::string_view mode_letter,
                             std::unique_ptr<File>* file);

// Opens a file that must exist already for reading and writing, as "B"
// does, without making one: a path that names no file is 53 (76 when its
// folder is missing).  One lookup of the path instead of an existence test
// and an open.
[[nodiscard]] int OpenExistingForUpdate(std::string_view path, std::unique_ptr<File>* file);

}  // namespace lark
