#pragma once

#include <string_view>

#include "qwk/packet_caller.h"

namespace lark {

// Copies a text file line by line with its display codes expanded.  False
// when the source does not exist or the destination cannot be created (then
// nothing is copied).
bool CopyTextFile(std::string_view source, std::string_view destination);

// Puts the system news into the packet as NEWS when it changed since the
// caller's last call; says which.  True when NEWS was written.
bool CopyNews(const PacketCaller& caller);

// Puts the bulletins of the bulletin list (.BUL side file) changed since the
// caller's last call into the packet as BLT-1.n, n being the bulletin's line
// in the list.  Lines starting "**" are sent even to callers who turned
// bulletins off.  Returns the number copied.
int CollectBulletins(const PacketCaller& caller);

// What the extras put into the packet.
struct PacketExtras {
  bool new_files = false;  // NEWFILES.DAT exists
  bool news = false;       // NEWS was written
  int bulletins = 0;
};

// After the extraction run: new files (unless the caller turned the lists
// off), news and bulletins.  Nothing for callers who get no extras.
PacketExtras BuildPacketExtras(const PacketCaller& caller);

// Once the caller takes the packet: PRELOG and EPILOG (the .HEL and .BYE
// display files), DOOR.ID, and CONTROL.DAT and NETFLAGS.DAT as the caller's
// kind of network node asks.  Nothing in the text form.
void WritePacketControlFiles(const PacketCaller& caller);

}  // namespace lark
