#include "fidonet/crash_packet.h"

#include "platform/fixed_record.h"
#include "platform/text.h"

namespace lark {

namespace {

constexpr int64_t kShortestKeptPacket = 5;
constexpr uint8_t kProductCode = 0xE7;
const std::string kZeroWord(2, '\0');

std::string NulEnded(std::string_view text) { return TrimFieldRight(text) + '\0'; }

}  // namespace

std::string PacketHeaderBytes(const FidoAddress& from, const FidoAddress& to,
                              const LocalDateTime& now) {
  FixedRecord h(kPacketHeaderSize, std::string(kPacketHeaderSize, '\0'));
  h.SetInt16(0, from.node);
  h.SetInt16(2, to.node);
  h.SetInt16(4, static_cast<int16_t>(now.year));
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
  h.SetRaw(14, PadRight(m.date_time, 20));
  return h.bytes() + NulEnded(m.to_user) + NulEnded(m.from_user) + NulEnded(m.subject);
}

std::string OutboundFileName(const FidoAddress& to, std::string_view extension) {
  return LowerCase(HexNetNode(to)) + "." + LowerCase(extension);
}

int CrashPacket::Open(Env* env, std::string_view path, const FidoAddress& from,
                      const FidoAddress& to, const LocalDateTime& now) {
  env_ = env;
  path_ = std::string(path);
  FileInfo info;
  is_new_ = env->GetFileInfo(path, &info) != 0 || info.size < kShortestKeptPacket;
  // The mailer's folder: never written through a link found there.
  if (int rc = env->OpenPlainFile(path, is_new_ ? OpenMode::kOutput : OpenMode::kBinary, &file_)) {
    file_.reset();
    return rc;
  }
  if (is_new_) {
    position_ = 0;
    return Write(PacketHeaderBytes(from, to, now));
  }
  // Position at the terminating zero word, or at the end when there is none.
  int64_t size = 0;
  std::string tail;
  if (int rc = file_->Size(&size)) return rc;
  if (int rc = file_->ReadAt(size - 2, 2, &tail)) return rc;
  position_ = tail == kZeroWord ? size - 2 : size;
  start_ = position_;
  return 0;
}

int CrashPacket::Write(std::string_view bytes) {
  if (int rc = file_->WriteAt(position_, bytes)) return rc;
  position_ += static_cast<int64_t>(bytes.size());
  return 0;
}

int CrashPacket::Finish() {
  int rc = Write(kZeroWord);
  if (rc == 0) rc = file_->Truncate(position_);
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
