#pragma once

#include <string_view>

#include "platform/env.h"

namespace lark {

// True when the DOS path names a regular file itself: not a directory, not
// a device, and not a symbolic link (whatever the link points at).  Files
// that arrive from outside are taken only when this holds, so that a link
// cannot make the door read or write a file it was never given.
bool IsPlainFile(Env* env, std::string_view dos_path);
// True when the DOS path names an entry that is not such a file: a symbolic
// link (dangling or not), a FIFO, a device or a folder.
bool IsOtherThanPlainFile(Env* env, std::string_view dos_path);

}  // namespace lark
