#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "fidonet/message/fido_message.h"
#include "qwk/qwk_header.h"
#include "qwk/qwke.h"
#include "reply/reply_reader.h"

// Posting into an echo area, a message-directory (*.MSG) conference: the
// message becomes the directory's next n.MSG, as the area's tosser reads it,
// and the area's tag goes into the echo toss log so that the tosser exports
// it.
namespace lark {

// The header of a reply to the current conference: its names and subject
// (`names`, the full ones the reply run prepared, cut to the *.MSG fields),
// date, Local (and Private for a "*" or "+" status), and the conference's
// address.
MsgHeader FidoReplyHeader(const QwkMessageHeader& reply, const FullHeaderFields& names);
// The header of a message entered online in the current conference.
MsgHeader FidoOnlineHeader(std::string_view to, std::string_view subject, bool is_private);

// The *.MSG text of a reply (CR line ends): the network kludge of a reply
// carrying the network mark, then the reply's text (the long header lines
// taken from it replaced by those of `head` kept) through the conference's
// filters.  Returns 0 or the reply file's error.
int FidoReplyText(ReplyReader& reader, const ReplyEntry& entry, const QwkMessageHeader& reply,
                  const ReplyHeadLines& head, std::string* text);
// The *.MSG text of lines entered online.
std::string FidoOnlineText(const std::vector<std::string>& lines);

enum class FidoPostOutcome { kPosted, kKilled, kFailed, kFull };

// Posts into the current conference (an echo area): the private check, the
// names in proper case, the file written under "LKFILES" with the tear and
// origin lines when the conference adds them, the index refreshed, the echo
// toss log told.  Failures are shown and logged.  kFull: no number up to the
// highest the door reads is free; nothing is shown, the caller reports it
// as a full base.
FidoPostOutcome PostFidoMessage(int conference, MsgHeader header, std::string_view text);

// Shows and logs the summary line of a reply to the current conference.
void ShowFidoReplySummary(const MsgHeader& header);

// A reply of the reply file to the current conference: its summary line,
// then PostFidoMessage; a full base is reported as for a reply to a full
// message file.
FidoPostOutcome PostFidoReply(ReplyReader& reader, const ReplyEntry& entry,
                              const QwkMessageHeader& reply, const FullHeaderFields& names,
                              const ReplyHeadLines& head);

}  // namespace lark
