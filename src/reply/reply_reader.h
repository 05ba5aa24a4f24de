#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/env.h"
#include "qwk/qwk_header.h"

// Reading a reply file: a packet block, then for each reply a header block
// followed by its text blocks, all 128 bytes.  The file comes from outside;
// every count in it is checked against the file's real length.
namespace lark {

// The reply's conference: the decimal value of the MessageNumber field
// (leading blanks allowed; anything without digits is 0).
int64_t ReplyConferenceNumber(const QwkMessageHeader& header);
// Blocks of the reply, header included; 0 for a count that is not a
// positive number.
int64_t ReplyBlockCount(const QwkMessageHeader& header);
// Status "*" or "+".
bool IsPrivateReply(const QwkMessageHeader& header);
// The To field, trailing blanks removed, upper case.
std::string ReplyAddressee(const QwkMessageHeader& header);

// One reply as found in the file.
struct ReplyEntry {
  QwkMessageHeader header;
  int64_t conference = 0;   // ReplyConferenceNumber
  int64_t blocks = 0;       // ReplyBlockCount
  int64_t text_offset = 0;  // first text block
  int64_t text_blocks = 0;  // text blocks present in the file (a short last one counts)
  int64_t next_offset = 0;  // where the next reply's header is read
};

class ReplyReader {
 public:
  // Reads `file` from `start` (the block after the packet block).
  ReplyReader(File& file, int64_t start = static_cast<int64_t>(kQwkBlockSize));

  // Looks at the file's length; 0 or the error of the size query.
  int Open();
  bool AtEnd() const { return position_ >= size_; }
  int64_t position() const { return position_; }
  int64_t size() const { return size_; }

  // Reads the header at the read position and moves past it.  False at the
  // end of the file, on a read error, and for a header block cut short by
  // the end of the file (the reading then stops).
  bool Next(ReplyEntry* entry);
  // Moves the read position past the text of a reply.
  void Skip(const ReplyEntry& entry) { position_ = entry.next_offset; }

  // Up to `blocks` text blocks of the reply starting with text block `first`
  // (from 0); fewer at the end of the file.
  int ReadText(const ReplyEntry& entry, int64_t first, int64_t blocks, std::string* out);

 private:
  File& file_;
  int64_t position_;
  int64_t size_ = 0;
};

}  // namespace lark
