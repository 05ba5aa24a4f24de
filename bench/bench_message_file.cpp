/*
 * Fills one message file in a single pass: a blank first record, then for each message a header
 * record followed by its text, and at the end a seek back to overwrite the first record with the
 * totals.
 */
#include "bench_message_file.h"

#include <fstream>

#include "rbbs/rbbs_message_file.h"

namespace lark::bench {

void WriteBenchMessageFile(const std::string& path, int messages, const std::string& caller,
                           std::mt19937& random) {
  std::uniform_int_distribution<int> text_records(1, 15);
  std::ofstream out(path, std::ios::binary);
  out << std::string(kRbbsRecordSize, ' ');  // the checkpoint, written last
  // Records count from 1 and the checkpoint takes the first, so the first header is record 2; a
  // message with 3 text records moves this on to 6.
  int64_t next_free = 2;
  std::string text;
  for (int n = 1; n <= messages; ++n) {
    const int records = text_records(random);
    RbbsMessageHeader h;
    h.SetStatus(' ');
    h.SetMsgNumber(n);
    h.SetFrom("SOME CALLER");
    h.SetTo(n % 25 == 0 ? caller : "ALL");
    h.SetTime("12:34");
    h.SetDate("12-01-26");
    h.SetSubject("Subject of message " + std::to_string(n));
    h.SetHeaderCount(1);
    h.SetActiveFlag(kMsgActive);
    h.SetBlockCount(1 + records);
    h.SetSecurity(0);
    h.SetReceivedDate(std::string(3, '\0'));
    h.SetReceivedTime(std::string(3, '\0'));
    text.clear();
    // Each line is 61 bytes, so the margin of 64 keeps the text within its records and the resize
    // below only pads, never cuts.
    while (text.size() + 64 < static_cast<size_t>(records) * kRbbsRecordSize)
      text += "A line of message text that goes on for a while, as they do.\xE3";
    text.resize(static_cast<size_t>(records) * kRbbsRecordSize, ' ');
    out << h.record().bytes() << text;
    next_free += 1 + records;
  }
  RbbsCheckpoint cp;
  cp.SetHighestMsgNumber(messages);
  cp.SetFirstHeaderRecord(2);
  cp.SetNextFreeRecord(static_cast<int32_t>(next_free));
  cp.SetLastRecord(static_cast<int32_t>(next_free - 1));
  cp.SetMaxActiveMessages(9999);
  out.seekp(0);
  out << cp.record().bytes();
}

}  // namespace lark::bench
