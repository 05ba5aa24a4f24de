/*
 * Walks a reply file from header to header and reads text by block range. Open must come first:
 * until then the size is 0 and Next reports the end at once. Next stops right behind the header,
 * so the caller must Skip the entry to reach the next one, while ReadText works from the entry's
 * offsets and leaves the position alone.
 */
#include "reply/reply_reader.h"

#include <algorithm>

#include "platform/text.h"

namespace lark {

namespace {

constexpr int64_t kBlock = static_cast<int64_t>(kQwkBlockSize);

}  // namespace

int64_t ReplyConferenceNumber(const QwkMessageHeader& header) {
  return DecimalValue(header.record().Raw(1, 7));
}

int64_t ReplyBlockCount(const QwkMessageHeader& header) {
  int64_t count = DecimalValue(header.record().Raw(116, 6));
  return count > 0 ? count : 0;
}

bool IsPrivateReply(const QwkMessageHeader& header) {
  return header.Status() == '*' || header.Status() == '+';
}

std::string ReplyAddressee(const QwkMessageHeader& header) {
  return UpperCase(TrimRight(header.record().Raw(21, 25)));
}

ReplyReader::ReplyReader(File& file, int64_t start) : file_(file), position_(start) {}

int ReplyReader::Open() { return file_.Size(&size_); }

bool ReplyReader::Next(ReplyEntry* entry) {
  if (AtEnd()) return false;
  std::string block;
  if (file_.ReadAt(position_, kQwkBlockSize, &block) != 0 || block.size() < kQwkBlockSize) {
    // Moving to the end makes each later call return false too.
    position_ = size_;
    return false;
  }
  entry->header = QwkMessageHeader(block);
  entry->conference = ReplyConferenceNumber(entry->header);
  entry->blocks = ReplyBlockCount(entry->header);
  entry->text_offset = position_ + kBlock;
  // The count is at most six digits, so the arithmetic cannot overflow.
  int64_t declared = entry->blocks > 1 ? entry->blocks - 1 : 0;
  // Rounds up: with 300 bytes left and 5 blocks declared, 3 are present. The next offset still
  // uses the 5, so it passes the end and reading stops.
  int64_t present = std::max<int64_t>(0, (size_ - entry->text_offset + kBlock - 1) / kBlock);
  entry->text_blocks = std::min(declared, present);
  entry->next_offset = entry->text_offset + declared * kBlock;
  position_ = entry->text_offset;
  return true;
}

int ReplyReader::ReadText(const ReplyEntry& entry, int64_t first, int64_t blocks,
                          std::string* out) {
  out->clear();
  // A range outside the text is no error, just empty output.
  if (first < 0 || first >= entry.text_blocks || blocks <= 0) return 0;
  int64_t count = std::min(blocks, entry.text_blocks - first);
  return file_.ReadAt(entry.text_offset + first * kBlock, static_cast<size_t>(count * kBlock), out);
}

}  // namespace lark
