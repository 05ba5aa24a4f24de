#pragma once

#include "qwk/download_flow.h"
#include "qwk/extraction_run.h"
#include "qwk/packet_caller.h"

// The main menu's mail packet commands: "D" (download, then back to the
// menu) and "E" (download, then leave), also run by the auto and export
// start modes: the extraction run, the extras, and the download of the
// packet.  Returns where the call goes on to: the menu, or the upload of a
// reply packet (see DownloadFlow).
namespace lark {

[[nodiscard]] DownloadEnd MailPacketCommand(bool exit_after_download);

// The caller's door user record as the run and the extras take it.
ExtractionCaller ExtractionCallerFromProfile();
PacketCaller PacketCallerFromProfile();

}  // namespace lark
