#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "fidonet/message/fido_message.h"

// The text of a *.MSG message as callers see it, in packets and on screen:
// the kludge lines (any line holding a 0x01) removed, the SEEN-BY lines at
// the end cut off, and every line broken into pieces of at most 79
// characters.
namespace lark {

inline constexpr size_t kFidoShownLineWidth = 79;

struct FidoMessageText {
  std::vector<std::string> lines;
  // An "ENI:" kludge naming " OL": the message travels on a QWK network.
  bool eni_outbound = false;
};

// `body` is what follows the 190-byte header, up to its NUL or the end.
// Lines end at CR; an LF or soft return (0x8D) inside a line breaks it too
// (an LF right after a CR only ends the same line once).
FidoMessageText ReadFidoMessageText(std::string_view body);

// Breaks one line into pieces of at most `width` characters: a piece
// followed by a blank (the blank is dropped) or by the end of the line, or
// ending in a blank, is taken whole; otherwise it is cut after its last blank;
// a piece without a blank is taken whole.
std::vector<std::string> BreakLongLine(std::string_view line, size_t width = kFidoShownLineWidth);

// The subject as packets show it: without a leading "RE:" or "(R)" (any
// case), blanks removed at both ends.
std::string ShownFidoSubject(std::string_view subject);

// The two netmail lines shown before the text of a netmail message: the
// banner, and the tag line of its attribute bits (may be empty).
struct NetmailBannerLines {
  std::string banner;
  std::string tags;
};
NetmailBannerLines NetmailBanner(const MsgHeader& header);

}  // namespace lark
