#pragma once

#include <string_view>

#include "platform/env.h"

namespace lark {

// Removes whatever the DOS path names: a file, a symbolic link (the link
// only, never what it points at), or a directory with everything below it.
// Links inside the tree are removed as links.  A path that names nothing is
// 0; otherwise 0 or the DOS error number of the first removal that failed.
[[nodiscard]] int RemoveTree(Env* env, std::string_view dos_path);

}  // namespace lark
