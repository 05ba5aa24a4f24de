#pragma once

#include <string_view>

namespace lark {

// The private directory, below the work directory, in which reply packets
// are unpacked.
inline constexpr const char* kReplyUnpackDir = "REPUNPAK";

// Runs the unpack command on the reply packet (both named relative to the
// work directory, the current directory) inside a fresh, empty private
// directory, and brings back only the reply file, and only when the command
// left it there as a plain file (no link, no directory).  Whatever else the
// archive held never reaches the work directory, and no file already there
// is replaced: an old reply file is removed first (a directory named like it
// stays, so that no reply file arrives).  The packet goes into the
// private directory and is removed with it.  The unpacker's exit status is
// not examined; whether the reply file arrived is what counts.
void ExtractReplyFile(std::string_view unpack_command, std::string_view packet,
                      std::string_view reply_file);

}  // namespace lark
