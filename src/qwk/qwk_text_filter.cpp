/*
 * Filters message text line by line on its way into a packet and builds the tag lines that close
 * it. The converter decides from the first bytes of a line whether to keep it, and carries that
 * decision from piece to piece, so one object serves one text: Convert for the pieces in order,
 * then Finish. The node watch carries the end of each piece forward in the same way.
 */
#include "qwk/qwk_text_filter.h"

#include <algorithm>

#include "platform/text.h"
#include "session/door_session.h"

namespace lark {

namespace {

constexpr char kControl = 0x01;
constexpr char kSeparator = kLineSeparator;
constexpr std::string_view kSeenBy = "SEEN-BY:";
// Two literals, because E is a hex digit and would be read into the \x01 escape.
constexpr std::string_view kEni =
    "\x01"
    "ENI:";
constexpr std::string_view kOutbound = " OL";
// The longest line start the rules look at.
constexpr size_t kHeadBytes = kSeenBy.size();
constexpr size_t kTagLineWidth = 72;
constexpr char kSquare = static_cast<char>(0xFE);

bool IsIdChar(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

}  // namespace

void PacketTextConverter::Convert(std::string_view raw, std::string* out) {
  size_t i = 0;
  while (i < raw.size()) {
    if (mode_ == LineMode::kHead) {
      const char c = raw[i++];
      if (c == kSeparator) {
        DecideLine(true, out);
      } else {
        head_.push_back(c);
        if (head_.size() == kHeadBytes) DecideLine(false, out);
      }
      continue;
    }
    const size_t end = raw.find(kSeparator, i);
    const size_t stop = end == std::string_view::npos ? raw.size() : end;
    if (mode_ == LineMode::kKeep) {
      out->append(raw.substr(i, stop - i));
      if (end != std::string_view::npos) out->push_back(kSeparator);
    } else if (eni_watch_) {
      WatchEni(raw.substr(i, stop - i));
    }
    // The mode stays as it is, so the next piece goes on with the same line under the decision
    // already made.
    if (end == std::string_view::npos) return;
    i = end + 1;
    mode_ = LineMode::kHead;
    eni_watch_ = false;
  }
}

void PacketTextConverter::Finish(std::string* out) {
  if (mode_ == LineMode::kHead && !head_.empty()) DecideLine(false, out);
}

void PacketTextConverter::DecideLine(bool ended, std::string* out) {
  const std::string_view head = head_;
  const bool control = !head.empty() && head.front() == kControl;
  bool drop;
  // The first kept line, even an empty one, ends the leading part. It is tested for the control
  // byte alone, so a SEEN-BY or "---" line there is kept as plain text and sets no tear line.
  if (leading_) {
    drop = control;
    if (!drop) leading_ = false;
    if (head.starts_with(kEni)) {
      eni_watch_ = true;
      eni_window_.clear();
      // The eight head bytes less the five of the key leave three, which can already be a whole "
      // OL".
      WatchEni(head.substr(kEni.size()));
    }
  } else {
    drop = control || head.starts_with(kSeenBy);
    if (!drop && head.starts_with("---")) tear_line_ = true;
  }
  if (!drop) {
    out->append(head_);
    if (ended) out->push_back(kSeparator);
  }
  head_.clear();
  if (ended) {
    mode_ = LineMode::kHead;
    eni_watch_ = false;
  } else {
    mode_ = drop ? LineMode::kDrop : LineMode::kKeep;
  }
}

void PacketTextConverter::WatchEni(std::string_view rest) {
  for (char c : rest) {
    eni_window_.push_back(c);
    if (eni_window_.size() > kOutbound.size()) eni_window_.erase(0, 1);
    if (eni_window_ == kOutbound) eni_outbound_ = true;
  }
}

SeenByWatch::SeenByWatch(std::string_view node_id) {
  if (!node_id.empty()) pattern_ = std::string(1, kSeparator) + "SEEN-BY: " + std::string(node_id);
}

bool SeenByWatch::Feed(std::string_view raw, bool last) {
  if (pattern_.empty()) return false;
  std::string window = tail_;
  window.append(raw);
  for (size_t at = window.find(pattern_); at != std::string::npos;
       at = window.find(pattern_, at + 1)) {
    const size_t after = at + pattern_.size();
    // A match at the very end is judged with the next piece (it stays in
    // the tail) unless the text ends here.
    if (after == window.size() ? last : !IsIdChar(window[after])) return true;
  }
  // The tail is as long as the whole pattern, so a match that ends a piece is found again once its
  // next byte is known: for node AB, "SEEN-BY: AB" followed by a piece starting with C is no
  // match.
  tail_ = window.substr(window.size() - std::min(window.size(), pattern_.size()));
  return false;
}

std::string RemoveSeenByLines(std::string_view text) {
  std::string result(text);
  const std::string marker = std::string(1, kSeparator) + std::string(kSeenBy);
  for (size_t at = result.find(marker); at != std::string::npos; at = result.find(marker, at)) {
    const size_t next = result.find(kSeparator, at + 1);
    // The separator before the line stays and the search resumes on it, so SEEN-BY lines in a row
    // all go. With separators at 10 and 30, bytes 11 to 30 are erased.
    result.erase(at + 1, next == std::string::npos ? std::string::npos : next - at);
  }
  return result;
}

std::string ChooseTagLine(std::string_view origin, std::string_view default_tag_line) {
  std::string tag = TrimRight(origin);
  if (tag.empty() || EqualsIgnoreCase(tag, "NONE")) tag = TrimRight(default_tag_line);
  if (EqualsIgnoreCase(tag, "NONE")) tag.clear();
  return tag;
}

std::string CombinedTagLine(std::string_view tag_line) {
  std::string line = std::string(" ") + kSquare + " " + kProductTag + " " + kDoorVersion + " " +
                     kSquare + " " + std::string(tag_line);
  return Left(line, kTagLineWidth);
}

std::string PacketTagLines(std::string_view tag_line, bool text_has_tear_line) {
  if (text_has_tear_line) return CombinedTagLine(tag_line) + kSeparator;
  // The tag line keeps its full length here; the 72 columns bound only the combined form.
  return std::string("--- ") + kProductTag + " " + kDoorVersion + kSeparator + " " + kSquare + " " +
         std::string(tag_line) + kSeparator;
}

}  // namespace lark
