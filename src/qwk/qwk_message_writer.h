#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/env.h"
#include "qwk/qwk_header.h"
#include "rbbs/rbbs_message_file.h"

// Writing messages into MESSAGES.DAT, the message file of a QWK packet: a
// producer block, then per message one header block and its converted text
// in 128-byte blocks.
//
// How an extraction run uses it:
//   WriteProducerBlock();                    // once, after the old files went
//   int64_t at = kFirstMessageOffset;        // carried through the whole run
//   per conference: OpenMessagesFile(&dat) and the conference's indexes
//     per chosen message (ReadMessage gave `msg` from the open `src` file):
//       QwkMessageHeader h = FillQwkHeader(msg.header, conf, msg.header_count,
//                                          msg.personal, ++logical);
//       QwkWriteResult r;
//       WriteQwkMessage(*dat, &at, &h, SourceOf(*src, msg),
//                       SessionWriteSettings(conf), &r);
//       r.skipped: refused (undo ++logical, add no index entry);
//       else AddIndexEntry(indexes, conf, r.header_offset, msg.personal).
//   All offsets here are 0-based byte offsets of the file.
namespace lark {

inline constexpr std::string_view kMessagesFileName = "MESSAGES.DAT";
// The first message follows the producer block.
inline constexpr int64_t kFirstMessageOffset = static_cast<int64_t>(kQwkBlockSize);
// Text is converted 50 blocks (6400 bytes) at a time.
inline constexpr int32_t kTextChunkBlocks = 50;

// Block 1 of MESSAGES.DAT: the producer notice, blank padded to 128 bytes.
std::string ProducerBlock();

// Creates MESSAGES.DAT in the work directory (opened for appending: the run
// deleted the old one) with the producer block, and closes it.  The first
// message goes at kFirstMessageOffset.  Returns 0 or the DOS error.
int WriteProducerBlock();

// Opens MESSAGES.DAT for reading and writing at any offset.
int OpenMessagesFile(std::unique_ptr<File>* file);

// Where the text of a message lies in its RBBS-PC message file.
struct QwkMessageSource {
  File* file = nullptr;
  int64_t text_offset = 0;  // the first text record, after the header group
  int32_t text_blocks = 0;  // BlockCount minus the header records
};
QwkMessageSource SourceOf(File& file, const RbbsMessage& message);

// What the conversion needs to know of the caller and the conference.
struct QwkWriteSettings {
  bool network_caller = false;  // a QWK network node (NetUserType not 0)
  std::string net_node_id;      // its node id, for the SEEN-BY refusal
  std::string tag_line;         // empty: no tag line
};
// The settings of the current caller in this conference.
QwkWriteSettings SessionWriteSettings(int conference);

struct QwkWriteResult {
  // Refused: the text names the network caller in a SEEN-BY line (it is
  // his own message).  Nothing of it stays in MESSAGES.DAT.
  bool skipped = false;
  int64_t header_offset = 0;  // where the header block went
  int32_t blocks = 0;         // blocks written, header included
};

// Writes the message at *write_offset: the header block, then the text read
// from `source` 50 blocks at a time, converted (control, ENI and SEEN-BY
// lines removed), ended with a separator, the tear and tag lines and blank
// padding to a whole block; then rewrites the header with its final
// BlockCount and NetTag.  On success *write_offset is past the message; when
// refused, or on a read or write error, the file is cut back to where the
// message began and *write_offset stays there.  A source file shorter than
// the message's block count ends its text early.  `lead_lines` go before
// the converted text (the header fields too long for the QWK header; empty
// in plain packets).  Returns 0 or the error.
int WriteQwkMessage(File& messages, int64_t* write_offset, QwkMessageHeader* header,
                    const QwkMessageSource& source, const QwkWriteSettings& settings,
                    QwkWriteResult* result, std::string_view lead_lines = {});

}  // namespace lark
