/*
 * Brings in a caller's reply packet and passes UnpackReplyPacket a flag: true in local mode, false
 * when an old packet could not be removed, otherwise the result of the transfer.
 */
#include "reply/upload_flow.h"

#include <string>

#include "platform/text.h"
#include "qwk/transfer_plan.h"
#include "reply/reply_packet_names.h"
#include "reply/unpack_reply.h"
#include "session/caller_output.h"
#include "session/door_context.h"

namespace lark {

void ReceiveReplyPacket() {
  SetColor(Colour::kBrightRed);
  PrintLine("Upload is expected to be in .REP format only!");
  PrintBlankLine();
  if (Session().LocalMode) {
    UnpackReplyPacket(true);
    return;
  }
  const std::string packet = ReplyPacketName();
  // An old packet that stayed would be posted as this caller's upload.
  if (!RemoveBeforeTransfer(packet)) {
    UnpackReplyPacket(false);
    return;
  }
  TransferPlan plan;
  if (!PlanTransfer(packet, TransferDirection::kReceive, &plan)) return;
  PrintBlankLine();
  SetColor(Colour::kYellow);
  PrintLine("Ready to receive " + packet);
  PrintLine(Trim(plan.ShownName) + "...");
  // RunTransfer is evaluated as the argument, so unpacking begins only after the transfer has
  // ended.
  UnpackReplyPacket(RunTransfer(plan));
}

}  // namespace lark
