/*
 * Renames a reply packet to the first free numbered name and logs the outcome, moved or not, with
 * the given reason.
 */
#include "session/kept_reply_packet.h"

#include <cstdio>
#include <string>

#include "session/door_context.h"
#include "session/door_log.h"

namespace lark {

namespace {

constexpr int kMostKeptPackets = 99;

std::string KeptName(int n) {
  char extension[16];
  std::snprintf(extension, sizeof extension, ".K%02d", n);
  return Config().PacketId + extension;
}

}  // namespace

int KeepReplyPacket(std::string_view packet, std::string_view reason) {
  // The loop stops at 99 without testing it, so with .K01 to .K98 taken the rename targets .K99
  // even if that exists.
  int n = 1;
  while (n < kMostKeptPackets && Files().FileExists(KeptName(n))) ++n;
  const std::string kept = KeptName(n);
  const int error = Files().RenameFile(packet, kept);
  const std::string what =
      error == kOk ? "kept as " + kept : "not kept (error " + std::to_string(error) + ")";
  WriteLog(std::string(kIndent) + "Reply packet " + Config().PacketId + ".REP " + what + ": " +
           std::string(reason) + ".");
  return error;
}

}  // namespace lark
