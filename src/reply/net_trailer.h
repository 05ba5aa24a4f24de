#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "reply/reply_reader.h"

// A QWK network node's reply ends with its own tear line and origin: the
// network trailer.  A reply split into parts repeats it at the end of each
// part.
namespace lark {

struct NetTrailer {
  bool found = false;  // false: the reply has no tear line; its NetTag goes blank
  std::string text;    // from the tear line to the end, ended by a separator
  int lines = 0;       // separators in text
  // Offset of the kept tear line's "---" from the reply's first text byte;
  // every other tear line of the reply is neutralised.
  size_t tear_offset = std::string::npos;
};

// The trailer found in the reply's last text bytes; `region_offset` is
// where `region` starts in the reply's text.
NetTrailer TrailerOf(std::string_view region, size_t region_offset);

// Reads the last (at most 50) text blocks of the reply and finds its trailer.
// The reply file is not changed.
NetTrailer ExtractNetTrailer(ReplyReader& reader, const ReplyEntry& entry);

}  // namespace lark
