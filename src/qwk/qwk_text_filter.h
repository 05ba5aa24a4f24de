#pragma once

#include <string>
#include <string_view>

// The line-level conversions of message text on its way into a packet.  Text
// lines are separated by the byte 0xE3 in the BBS's files and in packets.
namespace lark {

// Converts RBBS-PC message text into packet text, piece by piece, so a long
// message never has to be held whole.  Removed are: the control lines
// (first byte 0x01) at the start of the text, and every later control line
// and "SEEN-BY:" line together with its own ending separator.  The result
// does not depend on where the pieces are cut: a line cut between two pieces
// is judged on its whole start.
//
// Watched on the way: an "ENI:" control line among the leading ones whose
// rest contains " OL" (the message travels outbound on a network), and a
// kept line other than the first that starts with "---" (a tear line).
class PacketTextConverter {
 public:
  // Converts the next raw piece and appends what is decided to *out.  Up to
  // a few bytes of a line start may wait for the next piece.
  void Convert(std::string_view raw, std::string* out);
  // Ends the text: appends a line start still waiting.
  void Finish(std::string* out);

  bool eni_outbound() const { return eni_outbound_; }
  bool tear_line() const { return tear_line_; }

 private:
  enum class LineMode { kHead, kKeep, kDrop };
  void DecideLine(bool ended, std::string* out);
  void WatchEni(std::string_view rest);

  LineMode mode_ = LineMode::kHead;
  std::string head_;        // start of the current line, until it is judged
  bool leading_ = true;     // no line has been kept yet
  bool eni_watch_ = false;  // inside a leading "ENI:" line
  std::string eni_window_;  // its last bytes, for a " OL" cut between pieces
  bool eni_outbound_ = false;
  bool tear_line_ = false;
};

// Whether raw message text names a network node in a "SEEN-BY: " line, so
// that the node's own message is not sent back to it.  The text is fed in
// raw pieces; a line cut between two pieces is still found.  The node id
// must stand alone ("SEEN-BY: ABCD" does not name node "ABC").  An empty
// node id never matches.
class SeenByWatch {
 public:
  explicit SeenByWatch(std::string_view node_id);
  // True as soon as the text seen so far names the node.  `last` tells that
  // no more text follows.
  bool Feed(std::string_view raw, bool last);

 private:
  std::string pattern_;
  std::string tail_;
};

// Removes every "SEEN-BY:" line that follows a separator, with its own
// ending separator (the text form of the mail packet).
std::string RemoveSeenByLines(std::string_view text);

// The conference's origin line, or the door's default one when the origin
// is empty or "NONE"; empty when there is none.
std::string ChooseTagLine(std::string_view origin, std::string_view default_tag_line);

// The single tag line used when the text has its own tear line and in the
// text form: " \xFE LKSP <version> \xFE <tag line>", cut to 72 characters.
std::string CombinedTagLine(std::string_view tag_line);

// What the packet form appends after the text: a tear line and the tag line,
// or only the combined tag line when the text has a tear line already.
std::string PacketTagLines(std::string_view tag_line, bool text_has_tear_line);

}  // namespace lark
