#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "qwk/qwk_header.h"
#include "qwk/qwke.h"
#include "reply/reply_reader.h"

// Replies addressed to the door change the caller's settings: ADD joins and
// activates a conference, DROP deactivates it, RESET sets its last-read
// pointer.  Two forms exist: to "LARKSPR+" with the request as the Subject
// (the reply's own conference), and to "QMAIL" with Subject "CONFIG" and
// the request, conference and argument on the first text line.
namespace lark {

inline constexpr std::string_view kDoorControlName = "LARKSPR+";
inline constexpr std::string_view kQmailControlName = "QMAIL";

// Whether a reply goes to the door instead of a message base: its To names
// the door, in the header or in a long header line taken from its text
// (`taken`).  Either is enough: a reply to the door is never posted.
bool IsControlMessage(const QwkMessageHeader& header, const FullHeaderFields& taken = {});

struct ControlRequest {
  bool ignored = false;  // a QMAIL message that is not "CONFIG"
  int64_t conference = 0;
  std::string request;  // upper case: "ADD", "DROP", "RESET 12", ...
};

// The request of a control message; `first_block` is its first text block
// (used by the QMAIL form).
ControlRequest ParseControlMessage(const QwkMessageHeader& header, int64_t reply_conference,
                                   std::string_view first_block);

// Whether the request text is a RESET, and its argument (leading blanks
// removed).
bool IsResetRequest(std::string_view request, std::string* argument);

// The pointer a RESET argument asks for: empty 0; "L" the highest message;
// "L-n" highest - n; "-n" current - n (at least 0); "+n" current + n (at
// most highest); anything else the value of its leading digits.  The
// result may lie outside 0..highest (then nothing is to be changed).
int64_t ResetTarget(std::string_view argument, int64_t highest, int64_t current);

// Carries out a control message, showing and logging its summary and result
// line.  Reads the first text block without moving the reader.  Long header
// lines opening the text (`head`) stand for the header's To (when it names
// the door) and Subject, and the QMAIL form's first line follows them.  The
// current conference may change.
void HandleControlMessage(ReplyReader& reader, const ReplyEntry& entry,
                          const ReplyHeadLines& head = {});

// Carries out a request (ADD, DROP or RESET with its argument) for its
// conference and shows and logs the result line; `summary` is the line shown
// for the request, which a RESET beyond the highest message repeats.
void CarryOutControlRequest(const ControlRequest& control, const std::string& summary);

}  // namespace lark
