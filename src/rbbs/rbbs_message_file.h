#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>

#include "platform/env.h"
#include "platform/fixed_record.h"

// The BBS's message file: 128-byte records, record 1 the checkpoint, then
// messages made of one or more header records followed by their text.
namespace lark {

inline constexpr size_t kRbbsRecordSize = 128;
// The search for new messages reads this many records per disk access.
inline constexpr int kScanChunkRecords = 50;

// Reads exactly n bytes at offset: the end of the file met first is
// kReadPastEnd.  Every record reader of the BBS files goes through it.
[[nodiscard]] int ReadExact(File& file, int64_t offset, size_t n, std::string* out);
// The same without a copy where the file holds the bytes (File::ReadView).
[[nodiscard]] int ReadExactView(File& file, int64_t offset, size_t n, std::string* scratch,
                                std::string_view* out);

inline constexpr uint8_t kMsgActive = 0xE1;
inline constexpr uint8_t kMsgKilled = 0xE2;

// Record 1 of a message file.  Numbers are stored as decimal text; the bytes
// no accessor names are kept as read.
class RbbsCheckpoint {
 public:
  RbbsCheckpoint() : record_(kRbbsRecordSize) {}
  explicit RbbsCheckpoint(std::string_view bytes) : record_(kRbbsRecordSize, bytes) {}

  const FixedRecord& record() const { return record_; }
  FixedRecord& record() { return record_; }

  int32_t HighestMsgNumber() const { return record_.TextNumber(0, 8); }
  void SetHighestMsgNumber(int32_t v) { record_.SetTextNumber(0, 8, v); }
  int32_t FirstHeaderRecord() const { return record_.TextNumber(67, 7); }
  void SetFirstHeaderRecord(int32_t v) { record_.SetTextNumber(67, 7, v); }
  int32_t NextFreeRecord() const { return record_.TextNumber(74, 7); }
  void SetNextFreeRecord(int32_t v) { record_.SetTextNumber(74, 7, v); }
  int32_t LastRecord() const { return record_.TextNumber(81, 7); }
  void SetLastRecord(int32_t v) { record_.SetTextNumber(81, 7, v); }
  int32_t MaxActiveMessages() const { return record_.TextNumber(88, 7); }
  void SetMaxActiveMessages(int32_t v) { record_.SetTextNumber(88, 7, v); }
  int32_t NodeCount() const { return record_.TextNumber(126, 2); }
  void SetNodeCount(int32_t v) { record_.SetTextNumber(126, 2, v); }

 private:
  FixedRecord record_;
};

// One header record of a message.  A message to k addressees has k of them.
class RbbsMessageHeader {
 public:
  RbbsMessageHeader() : record_(kRbbsRecordSize) {}
  explicit RbbsMessageHeader(std::string_view bytes) : record_(kRbbsRecordSize, bytes) {}

  const FixedRecord& record() const { return record_; }
  FixedRecord& record() { return record_; }

  char Status() const { return static_cast<char>(record_.Byte(0)); }
  void SetStatus(char c) { record_.SetByte(0, static_cast<uint8_t>(c)); }
  int32_t MsgNumber() const { return record_.TextNumber(1, 4); }
  void SetMsgNumber(int32_t v) { record_.SetTextNumber(1, 4, v); }
  std::string MsgNumberText() const { return record_.Raw(1, 4); }
  std::string From() const { return record_.Text(5, 31); }
  void SetFrom(std::string_view s) { record_.SetText(5, 31, s); }
  std::string To() const { return record_.Text(36, 22); }
  void SetTo(std::string_view s) { record_.SetText(36, 22, s); }
  std::string Time() const { return record_.Text(58, 8); }
  void SetTime(std::string_view s) { record_.SetText(58, 8, s); }
  uint8_t HeaderCount() const { return record_.Byte(66); }
  void SetHeaderCount(uint8_t v) { record_.SetByte(66, v); }
  std::string Date() const { return record_.Text(67, 8); }
  void SetDate(std::string_view s) { record_.SetText(67, 8, s); }
  std::string Subject() const { return record_.Text(75, 25); }
  void SetSubject(std::string_view s) { record_.SetText(75, 25, s); }
  std::string Password() const { return record_.Text(100, 15); }
  void SetPassword(std::string_view s) { record_.SetText(100, 15, s); }
  uint8_t ActiveFlag() const { return record_.Byte(115); }
  void SetActiveFlag(uint8_t v) { record_.SetByte(115, v); }
  int32_t BlockCount() const { return record_.TextNumber(116, 4); }
  void SetBlockCount(int32_t v) { record_.SetTextNumber(116, 4, v); }
  int16_t Security() const { return record_.Int16(120); }
  void SetSecurity(int16_t v) { record_.SetInt16(120, v); }
  // Month, day, year (two digits); a first byte of 0 or a blank: not received.
  std::string ReceivedDate() const { return record_.Raw(122, 3); }
  void SetReceivedDate(std::string_view three) { record_.SetRaw(122, three.substr(0, 3)); }
  // Hour, minute, second of receipt.
  std::string ReceivedTime() const { return record_.Raw(125, 3); }
  void SetReceivedTime(std::string_view three) { record_.SetRaw(125, three.substr(0, 3)); }

  bool IsActive() const { return ActiveFlag() == kMsgActive; }
  // What the scan accepts as the start of a message.
  bool IsValidHeader() const { return StartsMessage(ActiveFlag(), BlockCount()); }
  static bool StartsMessage(uint8_t active_flag, int32_t block_count) {
    return (active_flag == kMsgActive || active_flag == kMsgKilled) && block_count > 0;
  }
  // Whether this record is a further header of the group `first` begins:
  // the same HeaderCount and MsgNumber text, active or killed.
  bool ContinuesGroupOf(const RbbsMessageHeader& first) const;
  // Private ("*") or password starting with "!".
  bool IsRestricted() const;
  bool IsReceived() const;

 private:
  FixedRecord record_;
};

// ---------------------------------------------------------------------------
// Pure reading and writing on an open file.

[[nodiscard]] int ReadCheckpoint(File& file, RbbsCheckpoint* checkpoint);
[[nodiscard]] int WriteCheckpoint(File& file, const RbbsCheckpoint& checkpoint);
[[nodiscard]] int ReadMessageHeader(File& file, int64_t offset, RbbsMessageHeader* header);
[[nodiscard]] int WriteMessageHeader(File& file, int64_t offset, const RbbsMessageHeader& header);

// Byte offset of record n (n >= 1).
inline int64_t RecordOffset(int64_t record) {
  return (record - 1) * static_cast<int64_t>(kRbbsRecordSize);
}

// Where the message data of a file ends: the file length, or for a
// preformatted file the start of its free space when that comes first.
int64_t MessageDataEnd(int64_t file_length, const RbbsCheckpoint& checkpoint, bool preformatted);

// The walk over the data in 50-record chunks that the scans share.  The
// visitor sees every record the walk lands on (headers, and after a damaged
// record the record following it) and returns false to stop the walk.  `poll`
// runs before each chunk is read and returns true to abandon the walk; the
// visitor must not read the file (the chunk may be the file's own buffer).
// Returns 0, or the error of a failed read.  Memory: one chunk buffer.  The
// visitor is called directly, not through a function object: it runs for
// every header of the file.
struct HeaderWalkStep {
  int64_t offset = 0;
  const RbbsMessageHeader* header = nullptr;
  bool valid = false;
};
using ScanPoll = std::function<bool()>;
template <typename Visitor>
int WalkMessageHeaders(File& file, int64_t start_offset, int64_t data_end, const Visitor& visitor,
                       const ScanPoll& poll = {}, bool* abandoned = nullptr) {
  const int64_t record = kRbbsRecordSize;
  if (abandoned) *abandoned = false;
  std::string scratch;
  std::string_view chunk;
  RbbsMessageHeader header;  // one record buffer for the whole walk
  int64_t position = start_offset;
  while (data_end - position >= record) {
    if (poll && poll()) {
      if (abandoned) *abandoned = true;
      return kOk;
    }
    const int64_t chunk_start = position;
    const int64_t count = std::min<int64_t>(kScanChunkRecords, (data_end - position) / record);
    int err =
        ReadExactView(file, chunk_start, static_cast<size_t>(count * record), &scratch, &chunk);
    if (err != kOk) return err;
    int64_t i = 1;
    while (i <= count) {
      // A copy of a fixed size, into the header's own bytes: a few vector
      // moves instead of a general copy for each of the file's headers.
      std::memcpy(header.record().mutable_bytes().data(),
                  chunk.data() + static_cast<size_t>((i - 1) * record), kRbbsRecordSize);
      HeaderWalkStep step;
      step.offset = chunk_start + (i - 1) * record;
      step.header = &header;
      const int32_t blocks = header.BlockCount();
      step.valid = RbbsMessageHeader::StartsMessage(header.ActiveFlag(), blocks);
      i += step.valid ? blocks : 1;
      if (!visitor(step)) return kOk;
    }
    // A message running past the chunk end is skipped whole: the next chunk
    // starts at the header that follows it.
    position = chunk_start + (i - 1) * record;
  }
  return kOk;
}

enum class FindOutcome {
  kFound,    // offset names the header of the message
  kNone,     // the data ended first, or the caller aborted
  kDamaged,  // the last record examined was not a valid header
};
struct FindResult {
  FindOutcome outcome = FindOutcome::kNone;
  int64_t offset = 0;
  bool aborted = false;  // outcome kNone because the caller pressed an abort key
};

// First valid (active or killed) message after `number`, starting at
// start_offset (normally FirstHeaderRecord's offset).
FindResult FindMessageAfter(File& file, int64_t start_offset, int64_t data_end, int32_t number,
                            const ScanPoll& poll = {});

// The upper-cased, trimmed form in which names are compared.
std::string NameKey(std::string_view name);

// Who the caller is, for the addressing and visibility rules.
struct CallerIdentity {
  std::string message_name;      // full name, or "SYSOP" for the sysop
  std::string full_name;         // first and last name as the BBS gives them
  std::string sysop_msg_name;    // the sysop's name from the configuration
  std::string alias;             // the caller's alias here, or empty
  bool all_is_personal = false;  // messages to ALL count as personal
};

bool IsAddressedToCaller(std::string_view name, const CallerIdentity& caller);

enum class MessageState {
  kReadable,  // at least one header of the group is active
  kKilled,    // no active header: skip it
  kDamaged,   // unreadable header or MsgNumber 0: stop reading the file
};

struct RbbsMessage {
  MessageState state = MessageState::kDamaged;
  RbbsMessageHeader header;   // the header used; To replaced for an alias
  int64_t header_offset = 0;  // offset of that header record (for marking received)
  int header_count = 1;       // records of the group as accepted
  bool personal = false;      // the header used is addressed to the caller
  std::string author;         // From; the caller's message name when it is his alias
  std::string addressee;      // To of the header used, plus " et al" for a group
  std::string text;           // lines separated by 0xE3, padding removed
  int64_t next_offset = 0;    // where the following message begins
  int64_t text_offset = 0;    // where the text begins: right after the group
  int32_t text_blocks = 0;    // records of text: BlockCount minus the group
};

// Reads the message whose first header is at `offset`: the group, the header
// to use, the text in one read.  Returns 0 or the read error; a damaged
// message is reported in message->state.
[[nodiscard]] int ReadMessage(File& file, int64_t offset, const CallerIdentity& caller,
                              RbbsMessage* message);

// The same without the text, for a scan that has read the first header
// (`first`, valid: MsgNumber above 0, BlockCount at least 1) and streams the
// text elsewhere.  State is kReadable or kKilled; a group record that cannot
// be read makes the message a single-header one.
void ReadHeaderGroup(File& file, int64_t offset, const RbbsMessageHeader& first,
                     const CallerIdentity& caller, RbbsMessage* message);

// What decides whether a message may be shown to the caller.
struct Viewer {
  CallerIdentity caller;
  int16_t conference_security = 0;
  int16_t sysop_security = 0;
  bool network_user = false;         // NetUserType not 0
  uint8_t conference_net_flags = 0;  // NetFlags of the caller's U.LKS record here
};

// What the visibility rule asks of a message, of either kind of base.
struct MessageAccess {
  int16_t security = 0;     // the security it needs (a *.MSG message needs none)
  bool restricted = false;  // private, or kept by a password
  bool by_caller = false;   // the caller wrote it
  bool to_caller = false;   // it is addressed to the caller
};

// The one visibility rule, for the scans and the reader of both bases: a
// message needing more than the caller's security here is hidden; a
// restricted one is shown to its author, its addressee and a caller at
// sysop security, to a network caller when his NetFlags allow it.
bool IsVisibleToCaller(const MessageAccess& message, const Viewer& viewer);
bool IsVisibleToCaller(const RbbsMessage& message, const Viewer& viewer);

// A *.MSG message with the names `from` and `to` (upper case, trailing
// blanks removed): private by its attribute, its names the caller's when
// they are his message name `me`, or it followed by " @" and an address.
MessageAccess MsgDirAccess(bool is_private, std::string_view from, std::string_view to,
                           std::string_view me);

// ---------------------------------------------------------------------------
// Session forms: they read the caller, configuration and current conference.

// The caller as the session knows him (alias of the current conference).
CallerIdentity SessionCaller();
Viewer SessionViewer();
// The viewer in a *.MSG directory, where the names and security alone
// decide: a network caller is an ordinary caller there.
Viewer MsgDirViewer();
bool IsAddressedToCaller(std::string_view name);

// The highest pointer value (the key of the highest *.MSG file in a message
// directory) and the lowest message number of `conference`, which the
// caller has made current, asked of its MessageBase: -1 and 0 when the
// conference is not active or has no message file, or on failure.
int32_t GetHighestMsgNumber(int conference);
int32_t GetLowestMsgNumber(int conference);
// The highest and lowest message number of the current conference's RBBS-PC
// message file (`conference`), by its checkpoint: -1 and 0 on failure.
int32_t MessageFileHighest(int conference);
int32_t MessageFileLowest(int conference);

// The scan on the current conference's open file, positioned by the
// checkpoint; checks the carrier and turns the spinner each chunk and asks
// `abort_key` (the caller's Ctrl-C, Ctrl-X or Esc) whether to stop.
FindResult FindMessageAfter(File& file, const RbbsCheckpoint& checkpoint, int32_t number,
                            const std::function<bool()>& abort_key);
[[nodiscard]] int ReadMessage(File& file, int64_t offset, RbbsMessage* message);

}  // namespace lark
