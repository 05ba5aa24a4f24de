#pragma once

#include <cstdint>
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
// private directory and is removed with it.
//
// No file the unpacker writes may pass kMostUnpackedFileBytes, so a small
// archive that expands without end is stopped long before the disk fills.
// When the unpacker reports an error (a damaged archive, that limit) the
// caller is told, the log says so, no reply file is brought back, the
// packet is kept for the sysop (KeepReplyPacket) and the result is false.
bool ExtractReplyFile(std::string_view unpack_command, std::string_view packet,
                      std::string_view reply_file);

// Far above any reply file a caller writes (half a million lines of text),
// far below a filled disk.
inline constexpr int64_t kMostUnpackedFileBytes = int64_t{64} << 20;

}  // namespace lark
