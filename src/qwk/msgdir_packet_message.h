#pragma once

#include <string>

#include "fidonet/message/fido_message.h"
#include "fidonet/message/fido_message_text.h"
#include "qwk/qwk_header.h"

// One *.MSG message in the two forms of the mail packet.
namespace lark {

struct MsgDirPacketMessage {
  int number = 0;    // n of n.MSG
  MsgHeader header;  // names with the caller's alias already replaced
  FidoMessageText text;
  bool personal = false;
  bool netmail = false;  // from the netmail area: the banner comes first
  std::string shown_to;  // the addressee as shown ("SYSOP" becomes the caller)
};

struct MsgDirPacketSettings {
  int conference = 0;
  int logical_number = 0;  // TotalExtracted with this message
  std::string tag_line;    // empty: none
  bool network_caller = false;
  std::string conference_name;    // the text form's heading
  int graphics_mode = 0;          // the caller's, for the text form's escape sequences
  bool long_field_lines = false;  // names and subject too long for the header as lines
};

// The header block and text blocks for MESSAGES.DAT, blank padded to whole
// 128-byte blocks, the header's BlockCount counting all of them.
std::string QwkBlocksOf(const MsgDirPacketMessage& message, const MsgDirPacketSettings& settings,
                        const LocalDateTime& today);
// The text form's record, CR LF lines; the stored names, date, subject and
// text keep only the escape sequences TerminalSafeText leaves for the
// caller's graphics mode.
std::string TextRecordOf(const MsgDirPacketMessage& message, const MsgDirPacketSettings& settings);

}  // namespace lark
