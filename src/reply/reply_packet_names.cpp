/*
 * Builds both names from the configured PacketId on each call.
 */
#include "reply/reply_packet_names.h"

#include "session/door_context.h"

namespace lark {

std::string ReplyPacketName() { return Config().PacketId + ".REP"; }
std::string ReplyFileName() { return Config().PacketId + ".MSG"; }

}  // namespace lark
