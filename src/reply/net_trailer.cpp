/*
 * Finds a reply's network trailer by reading only its last blocks and taking the last tear line
 * there, with its place counted from the start of the whole text.
 */
#include "reply/net_trailer.h"

#include <algorithm>

#include "platform/text.h"
#include "reply/reply_filters.h"
#include "session/door_session.h"

namespace lark {

namespace {

constexpr int64_t kTrailerBlocks = 50;

}  // namespace

NetTrailer TrailerOf(std::string_view region, size_t region_offset) {
  NetTrailer trailer;
  size_t tear = LastTearLine(region);
  if (tear == std::string::npos) return trailer;
  trailer.found = true;
  trailer.tear_offset = region_offset + tear;
  trailer.text = TrimFieldRight(region.substr(tear));
  // The text always ends in a separator, so counting separators counts the last line too.
  if (trailer.text.empty() || trailer.text.back() != kLineSeparator) trailer.text += kLineSeparator;
  trailer.lines =
      static_cast<int>(std::count(trailer.text.begin(), trailer.text.end(), kLineSeparator));
  return trailer;
}

NetTrailer ExtractNetTrailer(ReplyReader& reader, const ReplyEntry& entry) {
  int64_t count = std::min(entry.text_blocks, kTrailerBlocks);
  // A reply of 120 text blocks is read from block 70; with blocks of 128 bytes, a tear line at 300
  // in the region lies at 8960 + 300 = 9260.
  int64_t first = entry.text_blocks - count;
  std::string region;
  // No text and a failed read both look like a reply without a trailer.
  if (count == 0 || reader.ReadText(entry, first, count, &region) != 0) return NetTrailer();
  return TrailerOf(region, static_cast<size_t>(first) * kQwkBlockSize);
}

}  // namespace lark
