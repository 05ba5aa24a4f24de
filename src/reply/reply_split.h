#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Long replies are posted as numbered parts of at most the conference's line
// limit.  Each part after the first repeats the reply's addressee lines (as
// many as leave at least half the part for new text) and says that it
// continues the previous one; each part but the last says that
// it is continued and repeats the network trailer.
namespace lark {

inline constexpr char kContinuedNext[] = "     --==<<< Continued next message >>>==--";
inline constexpr char kContinuedFrom[] = "     --==<<< Continued from previous message >>>==--";
// The kludge line that marks a network-tagged reply.
inline constexpr char kEniKludgeLine[] =
    "\x01"
    "ENI: OL"
    "\xE3";

// The line limit of a conference from its MaxLinesCode byte: 0 means no
// limit; otherwise code - 32, 99 when outside 1..99, eight lines less for
// callers that are not QWK network nodes (at least 1).
int LineLimitOf(uint8_t max_lines_code, bool network_caller);

// The leading "TO:" and "->" lines of the first chunk of a reply, each with
// its separator.  The collection stops at the first other line and at a line
// not ended inside the chunk.
std::string CollectAddresseeLines(std::string_view first_chunk);

// The subject of part n: the first 25 - w characters of the 25-character
// subject field followed by "(n)", w being the length of "(n)".
std::string PartSubject(std::string_view subject, int part);

// Where the parts of one reply go.
class ReplyPartSink {
 public:
  virtual ~ReplyPartSink() = default;
  // More text of the current part.
  virtual void WriteText(std::string_view text) = 0;
  // Ends the current part with its last text.  `part` is 0 for a reply that
  // was not split, else the number of this part; `more` tells that another
  // part follows.
  virtual void FinishPart(std::string_view last_text, int part, bool more) = 0;
  // A continuation part (number `part`, from 2) begins.
  virtual void BeginPart(int part) = 0;
};

struct SplitSettings {
  int line_limit = 0;           // lines per part, 0: no limit
  std::string addressee_lines;  // repeated at the start of each continuation
  std::string trailer;          // network trailer, ended by a separator
  int trailer_lines = 0;
  bool eni_kludge = false;  // every part starts with the ENI kludge line
  // Offset in the text from which no cut is made: the separator before the
  // network trailer (a part holding only the trailer would say nothing).
  uint64_t no_cut_from = UINT64_MAX;
};

// Cuts the filtered text of one reply into parts, holding at most a few
// kilobytes of it.  A cut is made at the separator that brings the part to
// its limit, and only when more than blank padding follows it; every part
// carries at least one line of the reply's own text.
class ReplySplitter {
 public:
  ReplySplitter(const SplitSettings& settings, ReplyPartSink* sink);

  void Feed(std::string_view text);
  // Ends the last part.
  void Finish();

  int parts() const { return part_ == 0 ? 1 : part_; }

 private:
  void StartPart();
  void Cut();
  void Flush();

  SplitSettings settings_;
  ReplyPartSink* sink_;
  int limit_ = 0;
  int part_ = 0;
  uint64_t offset_ = 0;      // of the next byte fed, in the whole text
  int lines_ = 0;            // separators in the current part
  std::string pending_;      // text of the current part not yet written
  size_t pending_kept_ = 0;  // bytes of pending_ up to its last non-blank one
  bool cut_pending_ = false;
  std::string after_cut_;  // blank bytes seen since the limit was reached
};

}  // namespace lark
