#pragma once

#include <string>

#include "fidonet/message/fido_message.h"
#include "qwk/qwke.h"
#include "reply/reply_reader.h"

namespace lark {

// Where the text of a netmail comes from: the current reply of a reply file
// (read 20 blocks at a time), or the online editor's lines joined with CR.
// A reply's long header lines (`head`, when given) leave its text, the lines
// not taken standing in their place.
struct NetmailSource {
  ReplyReader* reader = nullptr;
  const ReplyEntry* entry = nullptr;
  const ReplyHeadLines* head = nullptr;
  std::string text;  // used when there is no reader
  bool from_editor() const { return reader == nullptr; }
};

// kFull: no number up to the highest the door reads is free in the
// netmail area; nothing is written or shown, the caller reports a full base.
enum class NetmailOutcome { kPosted, kAborted, kFailed, kFull };

// Writes one netmail into the netmail area `conference` after the netmail
// dialogue with the caller, and for crash mail into the destination's
// outbound packet (with its file-attach or file-request flow file).
// `prepared` holds FromUser, ToUser, Subject, DateTime and the Private bit;
// the private check has been made.
NetmailOutcome PostNetmail(int conference, const MsgHeader& prepared, const NetmailSource& source);

}  // namespace lark
