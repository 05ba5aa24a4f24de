#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lark {

// The private directory, below the work directory, in which reply packets
// are unpacked.
inline constexpr const char* kReplyUnpackDir = "REPUNPAK";

// A file wanted from the reply packet and the command that unpacks it.
struct ReplyPacketMember {
  std::string unpack_command;
  std::string name;
};

// Runs the unpack commands on the reply packet (both named relative to the
// work directory, the current directory) inside a fresh, empty private
// directory, and brings back only the wanted files, and only those the
// commands left there as plain files (no link, no directory).  The first
// member is the reply file; the others are optional.  A member's command
// runs only when an earlier command has not already unpacked it.  Whatever
// else the archive held never reaches the work directory, and no file
// already there is replaced: an old file of a wanted name is removed first
// (a directory named like it stays, so that no file arrives).  The packet
// goes into the private directory and, once its files are back, back to
// where it was, for the clean-up after posting (or to be kept when not all
// of it could be posted).
//
// No file the unpacker writes may pass kMostUnpackedFileBytes, so a small
// archive that expands without end is stopped long before the disk fills.
// When the unpacker reports an error on the reply file (a damaged archive,
// that limit) the caller is told, the log says so, no file is brought back,
// the packet is kept for the sysop (KeepReplyPacket) and the result is
// false.  The same holds for a wanted file that cannot be brought back (an
// old file of its name that could not be removed is in the way).  An
// optional member whose command fails is not brought back.
bool ExtractReplyFiles(std::string_view packet, const std::vector<ReplyPacketMember>& members);

// Far above any reply file a caller writes (half a million lines of text),
// far below a filled disk.
inline constexpr int64_t kMostUnpackedFileBytes = int64_t{64} << 20;

}  // namespace lark
