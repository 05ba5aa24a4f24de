#pragma once

#include <string>
#include <string_view>

namespace lark {

// The archive type of a reply packet: what its first bytes show, else the
// caller's archiver setting, else the configuration's default archiver.
std::string ReplyPacketType(std::string_view packet);

// The command that unpacks a file of a reply packet of the type (by default
// the reply file): the archiver list's unpack template ([FILE] the packet,
// [REPLY] the file), else the built-in command ("VER" for a type without
// one).
std::string ReplyUnpackCommand(std::string_view type, std::string_view member = {});

// Unpacks the reply packet and processes its reply file (and, with the
// extended conventions, the reader's TODOOR.EXT after it) when the packet is
// there and the transfer counts as received; says "Upload aborted." when
// not.  Then removes the packet and every "*.MSG" of the work directory,
// and leaves the door in the automatic modes and after a transfer-and-exit
// command; otherwise returns to the main menu.
void UnpackReplyPacket(bool received);

}  // namespace lark
