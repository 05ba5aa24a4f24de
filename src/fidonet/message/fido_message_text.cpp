/*
 * Prepares stored messages for display: the body as a list of short lines, the subject without its
 * reply prefix, and the banner of a netmail message. ReadFidoMessageText walks the body from CR to
 * CR, drops control lines, splits what remains at LFs and soft returns, and passes each part
 * through BreakLongLine. The subject and banner functions work on their own and share no state
 * with it.
 */
#include "fidonet/message/fido_message_text.h"

#include "platform/text.h"

namespace lark {

namespace {

constexpr char kKludge = 0x01;
constexpr char kSoftReturn = static_cast<char>(0x8D);

void AddShownLine(std::string_view line, std::vector<std::string>* out) {
  for (std::string& piece : BreakLongLine(line)) out->push_back(std::move(piece));
}

// Whether a kludge line is "\x01ENI:" with " OL" after it.
bool IsEniOutbound(std::string_view line) {
  return line.size() >= 5 && line.substr(1, 4) == "ENI:" &&
         line.find(" OL", 5) != std::string_view::npos;
}

}  // namespace

// width must be at least 1. With width 8, "Hello big world" gives "Hello ", "big " and "world": a
// cut after a blank leaves that blank at the end of its piece.
std::vector<std::string> BreakLongLine(std::string_view line, size_t width) {
  std::vector<std::string> pieces;
  // An empty line comes back as one empty piece, which is how blank lines of a message survive.
  if (line.size() <= width) {
    pieces.emplace_back(line);
    return pieces;
  }
  while (line.size() > width) {
    std::string_view piece = line.substr(0, width);
    size_t take = width;
    size_t skip = 0;
    if (line[width] == ' ') {
      skip = 1;
    } else if (piece.back() != ' ') {
      const size_t blank = piece.rfind(' ');
      if (blank != std::string_view::npos) take = blank + 1;
    }
    pieces.emplace_back(line.substr(0, take));
    line.remove_prefix(take + skip);
  }
  // Nothing is left when the blank dropped last was also the end of the line; the test avoids an
  // extra empty piece.
  if (!line.empty()) pieces.emplace_back(line);
  return pieces;
}

FidoMessageText ReadFidoMessageText(std::string_view body) {
  FidoMessageText text;
  body = body.substr(0, body.find('\0'));
  size_t start = 0;
  while (start < body.size()) {
    size_t end = body.find('\r', start);
    if (end == std::string_view::npos) end = body.size();
    std::string_view line = body.substr(start, end - start);
    start = end + 1;
    if (line == "\n" && end == body.size()) break;  // the LF of the last CR LF
    // This LF belongs to the CR before it; left in place, it would split off an empty line in the
    // loop below.
    if (!line.empty() && line.front() == '\n') line.remove_prefix(1);
    // Tested before the split at LFs, so a 0x01 anywhere hides the whole line up to its CR,
    // including parts behind an LF or soft return.
    if (line.find(kKludge) != std::string_view::npos) {
      if (IsEniOutbound(line)) text.eni_outbound = true;
      continue;
    }
    // Reading stops here, so an ENI kludge after the first SEEN-BY line does not set eni_outbound.
    if (line.substr(0, 8) == "SEEN-BY:") break;
    size_t from = 0;
    // Running i up to line.size() makes the end of the line act as a last break. "ab\ncd" adds
    // "ab" and then "cd", and an empty line adds one empty entry.
    for (size_t i = 0; i <= line.size(); ++i) {
      if (i < line.size() && line[i] != '\n' && line[i] != kSoftReturn) continue;
      AddShownLine(line.substr(from, i - from), &text.lines);
      from = i + 1;
    }
  }
  return text;
}

std::string ShownFidoSubject(std::string_view subject) {
  // One prefix is removed, before trimming: "Re: RE: x" becomes "RE: x", and a blank in front of
  // the prefix keeps it.
  const std::string head = UpperCase(subject.substr(0, 3));
  if (head == "RE:" || head == "(R)") subject.remove_prefix(3);
  return Trim(subject);
}

NetmailBannerLines NetmailBanner(const MsgHeader& header) {
  NetmailBannerLines lines;
  lines.banner = "* Netmail msg from " + std::to_string(header.OrigNet()) + "/" +
                 std::to_string(header.OrigNode()) + ", addressed to " +
                 std::to_string(header.DestNet()) + "/" + std::to_string(header.DestNode()) + " *";
  const uint16_t a = header.Attribute();
  if (a & kFidoCrash) lines.tags += "[Crash] ";
  if (a & kFidoSent) lines.tags += "[Sent] ";
  if (a & kFidoLocal) lines.tags += "[Local] ";
  if (a & kFidoFileAttach) lines.tags += "[File attach] ";
  if (a & kFidoFileRequest) lines.tags += "[File request]";
  return lines;
}

}  // namespace lark
