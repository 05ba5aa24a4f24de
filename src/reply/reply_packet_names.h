#pragma once

#include <string>

namespace lark {

// PacketId + ".REP": the caller's reply packet in the work directory.
std::string ReplyPacketName();
// PacketId + ".MSG": the reply file inside it.
std::string ReplyFileName();

}  // namespace lark
