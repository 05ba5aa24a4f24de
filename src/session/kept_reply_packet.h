#pragma once

#include <string_view>

namespace lark {

// A reply packet that must not be posted (one left in the work directory by
// an earlier call, one that arrived in an export call, one whose archive
// proved damaged) is kept for the sysop under a name no upload uses:
// PacketId + ".K01" to ".K99" in the work directory, the first that is
// free (the last one is reused when all are taken).  The log names it and
// gives the reason.  `packet` is the packet's path relative to the work
// directory.  Returns 0 or the DOS error of the move (also logged).
[[nodiscard]] int KeepReplyPacket(std::string_view packet, std::string_view reason);

}  // namespace lark
