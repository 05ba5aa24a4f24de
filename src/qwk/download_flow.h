#pragma once

#include <functional>

#include "qwk/packet_caller.h"
#include "qwk/packet_extras.h"

// The second half of a mail download, after the extraction run and the
// extras: nothing to send or the caller's question, the control files,
// compressing, the transfer, and after a successful download the caller's
// pointers, received stamps and new-files dates; then the reply check.
namespace lark {

// `extras` says what the extras put into the packet, when they were built
// for this caller (`extras_built`).  Returns to the menu, leaves the door, or
// runs the reply upload.
void DownloadFlow(const PacketCaller& caller, const PacketExtras& extras, bool extras_built);

// The end of every download: a reply packet that a bidirectional transfer
// brought (not in export mode) goes to the upload; otherwise the exit
// countdown after "E", or a key; auto mode then goes to the upload.
void DownloadReplyCheck();

// The upload flow's entry for a reply packet that is already in the work
// directory, registered by the upload flow.  While none is registered the
// reply check returns to the menu instead.
void RegisterReplyPacketUnpack(std::function<void()> unpack_reply_packet);

}  // namespace lark
