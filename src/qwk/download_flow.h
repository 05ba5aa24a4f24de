#pragma once

#include "qwk/packet_caller.h"
#include "qwk/packet_extras.h"

// The second half of a mail download, after the extraction run and the
// extras: nothing to send or the caller's question, the control files,
// compressing, the transfer, and after a successful download the caller's
// pointers, received stamps and new-files dates; then the reply check.
namespace lark {

// Where a download goes on to, unless it left the door: back to the menu, or
// to the upload of the reply packet in the work directory (taken as
// received).
enum class DownloadEnd { kMenu, kUploadReply };

// `extras` says what the extras put into the packet, when they were built
// for this caller (`extras_built`).
DownloadEnd DownloadFlow(const PacketCaller& caller, const PacketExtras& extras, bool extras_built);

// The end of every download: a reply packet that a bidirectional transfer
// brought (not in export mode) goes to the upload; otherwise the exit
// countdown after "E", or a key; auto mode then goes to the upload.
DownloadEnd DownloadReplyCheck();

}  // namespace lark
