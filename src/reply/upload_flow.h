#pragma once

namespace lark {

// The main menu's "U": receives the reply packet (PacketId + ".REP") from
// the caller with the caller's protocol, then unpacks and processes it.  In
// local mode nothing is received: the packet is expected in the work
// directory already.  Returns to the menu at once when the caller has no
// usable protocol.
void ReceiveReplyPacket();

}  // namespace lark
