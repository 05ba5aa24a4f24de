#pragma once

#include "qwk/packet_caller.h"

namespace lark {

// Builds NEWFILES.DAT from the directories of the new-files list (.FMS side
// file) that the caller may see, marks each listed conference in the
// caller's NewFilesSent bitmap and reports the number found.  True when
// NEWFILES.DAT exists afterwards.  The current conference is the same
// afterwards as before each list entry was handled.
bool ScanNewFiles(const PacketCaller& caller);

}  // namespace lark
