/*
 * Cuts a stream of reply text into parts and hands them to a sink without holding the whole reply.
 * Feed collects text and counts separators; once the limit is reached, the next non-blank byte
 * makes Cut close the part and open another. Finish must be called once after the last Feed, since
 * it alone delivers the remaining text and ends the last part.
 */
#include "reply/reply_split.h"

#include <algorithm>

#include "platform/text.h"
#include "session/door_session.h"

namespace lark {

namespace {

constexpr size_t kFlushBytes = 6400;

bool IsPadding(char c) { return c == ' ' || c == '\0'; }

int CountSeparators(std::string_view text) {
  int count = 0;
  for (char c : text) count += c == kLineSeparator;
  return count;
}

// The first n lines of text (each ended by a separator).
std::string FirstLines(const std::string& text, int n) {
  size_t end = 0;
  for (int i = 0; i < n; ++i) {
    size_t separator = text.find(kLineSeparator, end);
    if (separator == std::string::npos) return text;
    end = separator + 1;
  }
  return text.substr(0, end);
}

}  // namespace

// Code 52 gives 20 lines to a network node and 12 to other callers; code 32 gives 0, which is out
// of range, so 99 and 91.
int LineLimitOf(uint8_t max_lines_code, bool network_caller) {
  if (max_lines_code == 0) return 0;
  int limit = static_cast<int>(max_lines_code) - 32;
  if (limit < 1 || limit > 99) limit = 99;
  if (!network_caller) {
    limit -= 8;
    if (limit < 1) limit = 1;
  }
  return limit;
}

std::string CollectAddresseeLines(std::string_view first_chunk) {
  std::string lines;
  size_t start = 0;
  while (start < first_chunk.size()) {
    std::string_view rest = first_chunk.substr(start);
    std::string head = UpperCase(rest.substr(0, 3));
    if (head.rfind("TO:", 0) != 0 && head.rfind("->", 0) != 0) break;
    size_t end = rest.find(kLineSeparator);
    // A line still open at the end of the chunk is dropped, as its rest is not here to repeat.
    if (end == std::string_view::npos) break;
    lines.append(rest.substr(0, end + 1));
    start += end + 1;
  }
  return lines;
}

std::string PartSubject(std::string_view subject, int part) {
  std::string suffix = '(' + std::to_string(part) + ")";
  // Part 2 keeps 22 characters before "(2)", part 10 only 21 before "(10)", so the result stays 25
  // wide.
  int64_t keep = 25 - static_cast<int64_t>(suffix.size());
  return Left(PadRight(subject, 25), keep) + suffix;
}

ReplySplitter::ReplySplitter(const SplitSettings& settings, ReplyPartSink* sink)
    : settings_(settings), sink_(sink) {
  if (settings_.line_limit > 0) {
    limit_ = settings_.line_limit - settings_.trailer_lines;
    if (limit_ < settings_.trailer_lines) limit_ = settings_.trailer_lines + 5;
    if (limit_ < 1) limit_ = 1;
    // Repeated addressee lines never crowd out the text: every continuation
    // keeps at least half its lines for new text, so a small reply cannot
    // turn into thousands of messages.
    const int header_lines = 1 + (settings_.eni_kludge ? 1 : 0);
    // With a limit of 20 and no kludge line, 20 - 10 - 1 leaves room for 9 addressee lines, and 10
    // lines remain for new text.
    const int room = limit_ - (limit_ + 1) / 2 - header_lines;
    settings_.addressee_lines = FirstLines(settings_.addressee_lines, std::max(0, room));
  }
  StartPart();
}

void ReplySplitter::StartPart() {
  lines_ = 0;
  if (settings_.eni_kludge) {
    pending_ += kEniKludgeLine;
    pending_kept_ = pending_.size();
    lines_ = 1;
  }
}

void ReplySplitter::Feed(std::string_view text) {
  for (char c : text) {
    const uint64_t offset = offset_++;
    // Blanks after a full part wait in after_cut_: if nothing else follows, Finish returns them to
    // this part instead of starting an empty one.
    if (cut_pending_) {
      if (IsPadding(c)) {
        after_cut_ += c;
        continue;
      }
      Cut();
    }
    pending_ += c;
    if (!IsPadding(c)) pending_kept_ = pending_.size();
    if (c != kLineSeparator) continue;
    ++lines_;
    // Tested only after a separator of the fed text, so a part whose repeated lines already fill
    // it still takes a line of its own before it is cut.
    if (limit_ > 0 && lines_ >= limit_ && offset < settings_.no_cut_from) cut_pending_ = true;
  }
  Flush();
}

// Writes what is sure to stay in the part: trailing blanks wait, since the
// last text of a part loses them.
void ReplySplitter::Flush() {
  if (pending_kept_ < kFlushBytes) return;
  sink_->WriteText(std::string_view(pending_).substr(0, pending_kept_));
  pending_.erase(0, pending_kept_);
  pending_kept_ = 0;
}

void ReplySplitter::Cut() {
  cut_pending_ = false;
  // A reply keeps part number 0 until its first cut, which is how the sink tells an unsplit reply
  // from part 1.
  if (part_ == 0) part_ = 1;
  std::string last = pending_ + kContinuedNext + kLineSeparator;
  if (!settings_.trailer.empty()) last += settings_.trailer;
  sink_->FinishPart(last, part_, true);
  pending_.clear();
  pending_kept_ = 0;

  ++part_;
  sink_->BeginPart(part_);
  StartPart();
  pending_ += settings_.addressee_lines;
  pending_ += kContinuedFrom;
  pending_ += kLineSeparator;
  // These lines bypass Feed, so they are counted here, on top of what StartPart set.
  lines_ += CountSeparators(settings_.addressee_lines) + 1;
  pending_ += after_cut_;
  after_cut_.clear();
  // The held blanks count as kept because the non-blank byte that caused the cut comes right after
  // them.
  pending_kept_ = pending_.size();
}

void ReplySplitter::Finish() {
  cut_pending_ = false;
  pending_ += after_cut_;
  after_cut_.clear();
  sink_->FinishPart(pending_, part_, false);
  pending_.clear();
  pending_kept_ = 0;
}

}  // namespace lark
