#include "fidonet/crash_packet.h"

#include <algorithm>

#include "platform/fixed_record.h"
#include "platform/plain_file.h"
#include "platform/text.h"

namespace lark {

namespace {

constexpr int64_t kShortestKeptPacket = 5;
constexpr uint8_t kProductCode = 0xE7;
// Built with a count, because a string made from a literal of NULs would be empty.
const std::string kZeroWord(2, '\0');

std::string NulEnded(std::string_view text) { return TrimFieldRight(text) + '\0'; }

// Where the messages of a packet end: its terminating zero word, or the
// first message that is not whole (or the end of the bytes).
size_t PacketEnd(const std::string& packet) {
  size_t at = kPacketHeaderSize;
  for (;;) {
    if (at + 2 > packet.size() || packet.compare(at, 2, kZeroWord) == 0) return at;
    size_t next = at + kPackedMessageHeaderSize;
    // The three names and the text, each ended by a NUL.
    for (int field = 0; field < 4 && next <= packet.size(); ++field) {
      const size_t nul = packet.find('\0', next);
      next = nul == std::string::npos ? packet.size() + 1 : nul + 1;
    }
    if (next > packet.size()) return at;
    at = next;
  }
}

}  // namespace

std::string PacketHeaderBytes(const FidoAddress& from, const FidoAddress& to,
                              const LocalDateTime& now) {
  // Starts as all zeros, so the offsets not set below stay zero.
  FixedRecord h(kPacketHeaderSize, std::string(kPacketHeaderSize, '\0'));
  h.SetInt16(0, from.node);
  h.SetInt16(2, to.node);
  h.SetInt16(4, static_cast<int16_t>(now.year));
  // The header counts months from 0: January is 0 and December 11.
  h.SetInt16(6, static_cast<int16_t>(now.month - 1));
  h.SetInt16(8, static_cast<int16_t>(now.day));
  h.SetInt16(10, static_cast<int16_t>(now.hour));
  h.SetInt16(12, static_cast<int16_t>(now.minute));
  h.SetInt16(14, static_cast<int16_t>(now.second));
  h.SetInt16(18, 2);  // packet type
  h.SetInt16(20, from.net);
  h.SetInt16(22, to.net);
  h.SetByte(24, kProductCode);
  h.SetInt16(34, from.zone);
  h.SetInt16(36, to.zone);
  h.SetRaw(54, "    ");
  return h.bytes();
}

std::string PackedMessageBytes(const PackedMessage& m) {
  FixedRecord h(kPackedMessageHeaderSize, std::string(kPackedMessageHeaderSize, '\0'));
  h.SetInt16(0, 2);  // message type
  h.SetInt16(2, m.from.node);
  h.SetInt16(4, m.to.node);
  h.SetInt16(6, m.from.net);
  h.SetInt16(8, m.to.net);
  h.SetUInt16(10, m.attribute);
  // Fills bytes 14 to 33, the end of the header, so the NUL-ended names follow directly.
  h.SetRaw(14, PadRight(m.date_time, 20));
  return h.bytes() + NulEnded(m.to_user) + NulEnded(m.from_user) + NulEnded(m.subject);
}

std::string OutboundFileName(const FidoAddress& to, std::string_view extension) {
  // Net 234, node 5 and "cut" give "00ea0005.cut".
  return LowerCase(HexNetNode(to)) + "." + LowerCase(extension);
}

int CrashPacket::Open(Env* env, std::string_view path, const FidoAddress& from,
                      const FidoAddress& to, const LocalDateTime& now) {
  env_ = env;
  path_ = std::string(path);
  held_.clear();
  FileInfo info;
  is_new_ = env->GetFileInfo(path, &info) != 0 || info.size < kShortestKeptPacket;
  // The mailer's folder: never written through a link found there.
  int rc = is_new_ ? Create(from, to, now) : 0;
  if (rc == 0) rc = env->OpenPlainFile(path, OpenMode::kUpdate, &file_);
  if (rc == kFileNotFound && !is_new_) {  // sent by the mailer meanwhile
    is_new_ = true;
    rc = Create(from, to, now);
    if (rc == 0) rc = env->OpenPlainFile(path, OpenMode::kUpdate, &file_);
  }
  if (rc != 0) {
    file_.reset();
    return rc;
  }
  // The message goes after the terminating zero word, which stays until the
  // message is whole.  Where a writer was cut off the packet ends at the
  // first message that is not whole; it gets its zero word there first.
  int64_t size = 0;
  std::string bytes;
  if (int err = file_->Size(&size)) return err;
  if (int err = file_->ReadAt(0, static_cast<size_t>(size), &bytes)) return err;
  start_ = static_cast<int64_t>(PacketEnd(bytes));
  position_ = start_ + 2;
  if (bytes.size() < static_cast<size_t>(position_) ||
      bytes.compare(static_cast<size_t>(start_), 2, kZeroWord) != 0)
    return file_->WriteAt(start_, kZeroWord);
  return 0;
}

int CrashPacket::Create(const FidoAddress& from, const FidoAddress& to, const LocalDateTime& now) {
  if (IsOtherThanPlainFile(env_, path_)) return kPathFileAccess;
  // Under LKFILES only this writer uses the name: a leftover of one cut off goes.
  const std::string temp = path_.substr(0, path_.rfind('.')) + ".lkt";
  IgnoreError(env_->DeleteFile(temp));
  std::unique_ptr<File> file;
  int rc = env_->OpenPlainFile(temp, OpenMode::kCreateNew, &file);
  if (rc == 0) rc = file->WriteAt(0, PacketHeaderBytes(from, to, now) + kZeroWord);
  file.reset();
  if (rc == 0 && env_->FileExists(path_)) rc = env_->DeleteFile(path_);  // too short to keep
  if (rc == 0) rc = env_->RenameFile(temp, path_);
  if (rc != 0) IgnoreError(env_->DeleteFile(temp));  // the failure goes back
  return rc;
}

int CrashPacket::Write(std::string_view bytes) {
  const size_t held = std::min(bytes.size(), kZeroWord.size() - held_.size());
  held_.append(bytes.substr(0, held));
  bytes.remove_prefix(held);
  if (bytes.empty()) return 0;
  if (int rc = file_->WriteAt(position_, bytes)) return rc;
  position_ += static_cast<int64_t>(bytes.size());
  return 0;
}

int CrashPacket::Finish() {
  int rc = file_->WriteAt(position_, kZeroWord);
  if (rc == 0) rc = file_->Truncate(position_ + 2);
  // The message's first word, written over the old zero word, adds it whole.
  if (rc == 0) rc = file_->WriteAt(start_, held_);
  file_.reset();
  return rc;
}

void CrashPacket::Abandon() {
  if (is_new_) {
    file_.reset();
    // The posting has failed and says so; this only tidies up after it.
    IgnoreError(env_->DeleteFile(path_));
    return;
  }
  // The messages already there stay whole: the packet ends where it ended.
  if (!file_ && env_->OpenPlainFile(path_, OpenMode::kBinary, &file_) != 0) return;
  // Nothing more can be done for the packet if this fails too.
  if (file_->Truncate(start_) == 0) IgnoreError(file_->WriteAt(start_, kZeroWord));
  file_.reset();
}

}  // namespace lark
