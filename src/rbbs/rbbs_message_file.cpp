/*
 * Reads and writes the 128-byte records of an RBBS-PC message file and decides which messages
 * concern the caller and may be shown to him. MessageDataEnd bounds the data, FindMessageAfter
 * walks the headers to an offset, and ReadMessage or ReadHeaderGroup turns that offset into an
 * RbbsMessage. The author and personal flag set there feed IsVisibleToCaller, which also judges
 * *.MSG messages through MsgDirAccess. Nothing is kept between calls; failures come back as error
 * codes, as a message state or as a find outcome.
 */
#include "rbbs/rbbs_message_file.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/text.h"
#include "rbbs/door_conf_user_record.h"

namespace lark {

std::string NameKey(std::string_view name) { return UpperCase(TrimFieldRight(name)); }

namespace {

// True only when a blank follows the prefix: "JOHN DOE" fits "JOHN DOE JR" but not "JOHN DOES".
// Equal names give false, so callers test equality themselves.
bool StartsWithWord(const std::string& name, const std::string& prefix) {
  return !prefix.empty() && name.size() > prefix.size() &&
         name.compare(0, prefix.size(), prefix) == 0 && name[prefix.size()] == ' ';
}

}  // namespace

int ReadExact(File& file, int64_t offset, size_t n, std::string* out) {
  int err = file.ReadAt(offset, n, out);
  if (err != kOk) return err;
  // ReadAt can succeed with fewer bytes at the end of the file, so the length has to be checked as
  // well.
  return out->size() == n ? kOk : kReadPastEnd;
}

// The view may point into scratch or into the file's own buffer, so it must be used before either
// changes.
int ReadExactView(File& file, int64_t offset, size_t n, std::string* scratch,
                  std::string_view* out) {
  int err = file.ReadView(offset, n, scratch, out);
  if (err != kOk) return err;
  return out->size() == n ? kOk : kReadPastEnd;
}

// Killed headers are accepted because one addressee's copy can be killed while the others stay
// active.
bool RbbsMessageHeader::ContinuesGroupOf(const RbbsMessageHeader& first) const {
  return HeaderCount() == first.HeaderCount() &&
         (ActiveFlag() == kMsgActive || ActiveFlag() == kMsgKilled) &&
         MsgNumberText() == first.MsgNumberText();
}

bool RbbsMessageHeader::IsRestricted() const { return Status() == '*' || record_.Byte(100) == '!'; }

bool RbbsMessageHeader::IsReceived() const {
  uint8_t first = record_.Byte(122);
  return first != 0 && first != ' ';
}

int ReadCheckpoint(File& file, RbbsCheckpoint* checkpoint) {
  std::string bytes;
  int err = ReadExact(file, 0, kRbbsRecordSize, &bytes);
  if (err == kOk) *checkpoint = RbbsCheckpoint(bytes);
  return err;
}

int WriteCheckpoint(File& file, const RbbsCheckpoint& checkpoint) {
  return file.WriteAt(0, checkpoint.record().bytes());
}

int ReadMessageHeader(File& file, int64_t offset, RbbsMessageHeader* header) {
  std::string bytes;
  int err = ReadExact(file, offset, kRbbsRecordSize, &bytes);
  if (err == kOk) *header = RbbsMessageHeader(bytes);
  return err;
}

int WriteMessageHeader(File& file, int64_t offset, const RbbsMessageHeader& header) {
  return file.WriteAt(offset, header.record().bytes());
}

// With next free record 101 in a preformatted file of 25600 bytes, the data ends at 100 * 128 =
// 12800. A next free record of 0 would give -128, which is raised to 0, meaning no data.
int64_t MessageDataEnd(int64_t file_length, const RbbsCheckpoint& checkpoint, bool preformatted) {
  if (!preformatted) return file_length;
  int64_t free_start = std::max<int64_t>(0, RecordOffset(checkpoint.NextFreeRecord()));
  return std::min(file_length, free_start);
}

FindResult FindMessageAfter(File& file, int64_t start_offset, int64_t data_end, int32_t number,
                            const ScanPoll& poll) {
  FindResult result;
  bool abandoned = false;
  int err = WalkMessageHeaders(
      file, start_offset, data_end,
      [&](const HeaderWalkStep& step) {
        // The walk goes on past a bad record, and a later valid header resets the outcome, so
        // kDamaged survives only when the last record examined was bad.
        if (!step.valid) {
          result.outcome = FindOutcome::kDamaged;
          return true;
        }
        result.outcome = FindOutcome::kNone;
        // Killed messages count too: after 10, a killed 11 is the one found.
        if (step.header->MsgNumber() > number) {
          result.outcome = FindOutcome::kFound;
          result.offset = step.offset;
          return false;
        }
        return true;
      },
      poll, &abandoned);
  // Tested first because an abandoned walk returns kOk and would leave the outcome of the last
  // record seen.
  if (abandoned) return FindResult{FindOutcome::kNone, 0, true};
  // A read that fails part way leaves the scan unfinished: report it as damage.
  if (err != kOk) return FindResult{FindOutcome::kDamaged, 0, false};
  return result;
}

bool IsAddressedToCaller(std::string_view name, const CallerIdentity& caller) {
  const std::string to = NameKey(name);
  const std::string me = NameKey(caller.message_name);
  if (!me.empty() && (to == me || StartsWithWord(to, me))) return true;
  if (to == "ALL" && caller.all_is_personal) return true;
  // The sysop is also reached under his real names. The configured name must match exactly, while
  // the full name may be followed by further words.
  if (me == "SYSOP") {
    const std::string sysop = NameKey(caller.sysop_msg_name);
    const std::string full = NameKey(caller.full_name);
    if (!sysop.empty() && to == sysop) return true;
    if (!full.empty() && (to == full || StartsWithWord(to, full))) return true;
  }
  return false;
}

void ReadHeaderGroup(File& file, int64_t offset, const RbbsMessageHeader& first,
                     const CallerIdentity& caller, RbbsMessage* message) {
  const int64_t record = kRbbsRecordSize;
  *message = RbbsMessage();
  message->header = first;
  message->header_offset = offset;
  const int32_t blocks = first.BlockCount();
  // Uses the whole block count, so the next message is found even when the group is refused or
  // killed. At offset 12800 with 6 blocks and 2 headers, the next message is at 13568 and 4 text
  // records start at 13056.
  message->next_offset = offset + blocks * record;

  // The header group: accepted only when the second record matches the first.
  int k = std::max<int>(1, first.HeaderCount());
  std::vector<RbbsMessageHeader> group{first};
  if (k > 1) {
    std::string rest;
    // A group larger than the message's own block count would run into the next message, so it is
    // refused before reading. Only the second record is checked against the first.
    bool accepted = k <= blocks && ReadExact(file, offset + record,
                                             static_cast<size_t>((k - 1) * record), &rest) == kOk;
    if (accepted) {
      RbbsMessageHeader second(std::string_view(rest).substr(0, record));
      accepted = second.ContinuesGroupOf(first);
    }
    if (accepted) {
      for (int j = 1; j < k; ++j)
        group.emplace_back(std::string_view(rest).substr((j - 1) * record, record));
    } else {
      k = 1;
    }
  }
  message->header_count = k;
  message->text_offset = offset + k * record;
  message->text_blocks = std::max(0, blocks - k);

  const std::string alias = NameKey(caller.alias);
  const std::string my_name = TrimFieldRight(caller.message_name);
  message->author = first.From();
  if (!alias.empty() && NameKey(message->author) == alias) message->author = my_name;

  int used = -1;
  for (int j = 0; j < k; ++j) {
    RbbsMessageHeader& h = group[j];
    if (!h.IsActive()) continue;
    // Done before the address test, so mail to the alias counts as mail to the caller. Only the
    // copy in memory changes.
    if (!alias.empty() && NameKey(h.To()) == alias) h.SetTo(my_name);
    // With headers killed, to another, to the caller, this first picks index 1 and the loop then
    // moves to 2 and stops.
    if (used < 0) used = j;  // the first active header, unless one is to the caller
    if (IsAddressedToCaller(h.To(), caller)) {
      used = j;
      message->personal = true;
      break;
    }
  }
  if (used < 0) {
    message->state = MessageState::kKilled;
    return;
  }
  message->header = group[used];
  message->header_offset = offset + used * record;
  message->addressee = message->header.To() + (k > 1 ? " et al" : "");
  message->state = MessageState::kReadable;
}

// A return of kOk is not enough to use the message: a zero number or bad block count leaves state
// at kDamaged and next_offset at 0. Callers must test both.
int ReadMessage(File& file, int64_t offset, const CallerIdentity& caller, RbbsMessage* message) {
  *message = RbbsMessage();
  message->header_offset = offset;
  RbbsMessageHeader first;
  int err = ReadMessageHeader(file, offset, &first);
  if (err != kOk) return err;
  message->header = first;
  // A block count below 1 would make the next message start on this one.
  if (first.MsgNumber() == 0 || first.BlockCount() < 1) return kOk;
  ReadHeaderGroup(file, offset, first, caller, message);
  if (message->state != MessageState::kReadable) return kOk;
  std::string text;
  if (message->text_blocks > 0) {
    // Not ReadExact: text cut short by the end of the file is still shown as far as it goes.
    err = file.ReadAt(message->text_offset,
                      static_cast<size_t>(message->text_blocks) * kRbbsRecordSize, &text);
    if (err != kOk) {
      message->state = MessageState::kDamaged;
      return err;
    }
  }
  message->text = TrimFieldRight(text);
  return kOk;
}

// The order matters. Security comes first and hides a message even from its author, and for a
// network caller the flag alone decides on restricted ones, whoever they are addressed to.
bool IsVisibleToCaller(const MessageAccess& message, const Viewer& viewer) {
  if (message.security > viewer.conference_security) return false;
  if (!message.restricted) return true;
  if (viewer.network_user) return (viewer.conference_net_flags & kNetRestrictedOk) != 0;
  return message.by_caller || message.to_caller ||
         viewer.conference_security >= viewer.sysop_security;
}

// ReadHeaderGroup has already replaced an alias in author, so messages written under it count as
// the caller's. A restricted message to ALL passes when all_is_personal made it personal.
bool IsVisibleToCaller(const RbbsMessage& message, const Viewer& viewer) {
  MessageAccess access;
  access.security = message.header.Security();
  access.restricted = message.header.IsRestricted();
  access.by_caller = NameKey(message.author) == NameKey(viewer.caller.message_name);
  access.to_caller = message.personal;
  return IsVisibleToCaller(access, viewer);
}

// Compares as given, so `me` must be in upper case and trimmed like the other names. "JOHN DOE
// @NODE" matches "JOHN DOE"; "JOHN DOE JR" does not.
MessageAccess MsgDirAccess(bool is_private, std::string_view from, std::string_view to,
                           std::string_view me) {
  const std::string at_me = std::string(me) + " @";
  MessageAccess access;
  access.restricted = is_private;
  access.by_caller = from == me || from.starts_with(at_me);
  access.to_caller = to == me || to.starts_with(at_me);
  return access;
}

}  // namespace lark
