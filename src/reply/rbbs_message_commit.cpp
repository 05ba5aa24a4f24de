/*
 * Checks, repairs and advances the end of a message file's data. The checkpoint's NextFreeRecord
 * is the boundary: recovery settles what lies past it, WriteMessageRecords puts a message there,
 * and CommitCheckpoint moves it behind that message. The caller must hold "MESSAGE" throughout and
 * run the three in that order.
 */
#include "reply/rbbs_message_commit.h"

#include <string>

namespace lark {

bool CheckpointAllowsPosting(const RbbsCheckpoint& checkpoint, int64_t file_length) {
  return checkpoint.FirstHeaderRecord() >= 2 &&
         checkpoint.NextFreeRecord() >= checkpoint.FirstHeaderRecord() &&
         RecordOffset(checkpoint.NextFreeRecord()) <= file_length;
}

int RecoverUnfinishedPost(File& file, int64_t length, RbbsCheckpoint* checkpoint,
                          bool preformatted) {
  if (preformatted) return kOk;
  int64_t data_end = RecordOffset(checkpoint->NextFreeRecord());
  if (length <= data_end) return kOk;
  RbbsMessageHeader left;
  // The header must fit in the file before it is read, and its blocks must fit before it is
  // believed. With NextFreeRecord 10 and a BlockCount of 3, the message fills records 10 to 12 and
  // the next free record becomes 13.
  if (length - data_end >= static_cast<int64_t>(kRbbsRecordSize) &&
      ReadMessageHeader(file, data_end, &left) == kOk && left.IsActive() &&
      left.BlockCount() >= 1 && left.MsgNumber() == checkpoint->HighestMsgNumber() + 1 &&
      data_end + left.BlockCount() * static_cast<int64_t>(kRbbsRecordSize) <= length) {
    const int32_t next_free = checkpoint->NextFreeRecord() + left.BlockCount();
    const int err = CommitCheckpoint(file, checkpoint, left.MsgNumber(), next_free, preformatted);
    if (err != kOk) return err;
    data_end = RecordOffset(next_free);
  }
  // Also cuts what follows a message just taken in, as data_end has moved behind it.
  return length > data_end ? file.Truncate(data_end) : kOk;
}

int WriteMessageRecords(File& file, int32_t header_record, int32_t last_number,
                        const RbbsMessageHeader& header, std::string_view padded_text) {
  const int64_t offset = RecordOffset(header_record);
  RbbsMessageHeader provisional = header;
  provisional.SetActiveFlag(kMsgKilled);
  // Number 0 would mark a damaged header.
  provisional.SetMsgNumber(last_number < 1 ? 1 : last_number);
  std::string records = provisional.record().bytes();
  records.append(padded_text);
  int err = file.WriteAt(offset, records);
  if (err != kOk) return err;
  return WriteMessageHeader(file, offset, header);
}

int CommitCheckpoint(File& file, RbbsCheckpoint* checkpoint, int32_t msg_number, int32_t next_free,
                     bool preformatted) {
  checkpoint->SetHighestMsgNumber(msg_number);
  checkpoint->SetNextFreeRecord(next_free);
  if (!preformatted) checkpoint->SetLastRecord(next_free - 1);
  return WriteCheckpoint(file, *checkpoint);
}

}  // namespace lark
