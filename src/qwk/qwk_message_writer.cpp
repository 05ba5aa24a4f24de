#include "qwk/qwk_message_writer.h"

#include <algorithm>

#include "platform/text.h"
#include "qwk/qwk_text_filter.h"
#include "session/door_context.h"
#include "session/file_open.h"

namespace lark {

namespace {

constexpr int64_t kBlock = static_cast<int64_t>(kQwkBlockSize);
// A message is gathered in memory and written in pieces of at least this
// size: most messages go out in one write, header included.
constexpr size_t kWritePiece = 64 * 1024;

// Cuts MESSAGES.DAT back to where a message began.
int Discard(File& messages, int64_t start, int64_t* write_offset) {
  *write_offset = start;
  return messages.Truncate(start);
}

// The end of the converted text: padding removed, a final separator, the
// tag lines unless a network caller's message carries its network mark.
void FinishText(const PacketTextConverter& converter, const QwkWriteSettings& settings,
                QwkMessageHeader* header, std::string* last) {
  *last = TrimFieldRight(*last);
  if (last->empty() || last->back() != kLineSeparator) last->push_back(kLineSeparator);
  if (settings.tag_line.empty() || (settings.network_caller && converter.eni_outbound())) return;
  last->append(PacketTagLines(settings.tag_line, converter.tear_line()));
  header->SetNetTag('*');
}

}  // namespace

std::string ProducerBlock() {
  std::string notice = std::string("LARKSPUR offline mail for RBBS-PC - packet prod. by ") +
                       kProductTag + " " + kDoorVersion + " " +
                       "- a QWK mail packet, read it with your offline reader.";
  return PadRight(notice, kQwkBlockSize);
}

int WriteProducerBlock() {
  std::unique_ptr<File> file;
  int err = OpenByMode(kMessagesFileName, "A", &file);
  if (err != kOk) return err;
  return file->Append(ProducerBlock());
}

int OpenMessagesFile(std::unique_ptr<File>* file) {
  return OpenByMode(kMessagesFileName, "B", file);
}

QwkMessageSource SourceOf(File& file, const RbbsMessage& message) {
  QwkMessageSource source;
  source.file = &file;
  source.text_offset = message.text_offset;
  source.text_blocks = message.text_blocks;
  return source;
}

QwkWriteSettings SessionWriteSettings(int conference) {
  QwkWriteSettings settings;
  settings.network_caller = Session().NetUserType != 0;
  settings.net_node_id = Session().NetNodeId;
  settings.tag_line =
      ChooseTagLine(Door().conferences.Get(conference).Origin, Config().DefaultTagLine);
  return settings;
}

int WriteQwkMessage(File& messages, int64_t* write_offset, QwkMessageHeader* header,
                    const QwkMessageSource& source, const QwkWriteSettings& settings,
                    QwkWriteResult* result, std::string_view lead_lines) {
  *result = QwkWriteResult();
  const int64_t start = *write_offset;
  result->header_offset = start;
  // `out` holds what is not written yet, from `out_at` on: first the header
  // as it stands, which is written again at the end with the block count.
  std::string out = header->bytes();
  int64_t out_at = start;
  int err = kOk;

  PacketTextConverter converter;
  SeenByWatch seen_by(settings.network_caller ? settings.net_node_id : "");
  int64_t read_offset = source.text_offset;
  int32_t remaining = source.file ? std::max(0, source.text_blocks) : 0;
  std::string raw, converted;
  bool first_chunk = true;
  // At least one pass, so that an empty text still gets its separator; the
  // last chunk is held back for the ending.
  do {
    const int32_t n = std::min(remaining, kTextChunkBlocks);
    raw.clear();
    if (n > 0) {
      err = source.file->ReadAt(read_offset, static_cast<size_t>(n) * kQwkBlockSize, &raw);
      if (err != kOk) {
        Discard(messages, start, write_offset);
        return err;
      }
    }
    read_offset += static_cast<int64_t>(n) * kBlock;
    remaining -= n;
    if (raw.size() < static_cast<size_t>(n) * kQwkBlockSize) remaining = 0;

    if (seen_by.Feed(raw, remaining == 0)) {
      result->skipped = true;
      return Discard(messages, start, write_offset);
    }
    converted.clear();
    converter.Convert(raw, &converted);
    // After the first chunk's conversion, which looks for control lines at
    // the very start of the stored text.
    if (first_chunk) converted.insert(0, lead_lines);
    first_chunk = false;
    if (remaining > 0) {
      out += converted;
      if (out.size() >= kWritePiece) {
        err = messages.WriteAt(out_at, out);
        if (err != kOk) {
          Discard(messages, start, write_offset);
          return err;
        }
        out_at += static_cast<int64_t>(out.size());
        out.clear();
      }
    }
  } while (remaining > 0);
  converter.Finish(&converted);

  if (converter.eni_outbound()) header->SetNetTag('*');
  FinishText(converter, settings, header, &converted);
  const int64_t position = out_at + static_cast<int64_t>(out.size());
  const int64_t total = position - start + static_cast<int64_t>(converted.size());
  const int64_t padded = (total + kBlock - 1) / kBlock * kBlock;
  converted.append(static_cast<size_t>(padded - total), ' ');
  header->SetBlockCount(static_cast<int32_t>(padded / kBlock));
  out += converted;

  if (out_at == start) {
    out.replace(0, kQwkBlockSize, header->bytes());
    err = messages.WriteAt(start, out);
  } else {
    err = messages.WriteAt(out_at, out);
    if (err == kOk) err = messages.WriteAt(start, header->bytes());
  }
  if (err != kOk) {
    Discard(messages, start, write_offset);
    return err;
  }
  *write_offset = start + padded;
  result->blocks = header->BlockCount();
  return kOk;
}

}  // namespace lark
