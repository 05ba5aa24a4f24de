#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "fidonet/fido_address.h"
#include "platform/clock.h"
#include "platform/env.h"

// The outbound crash packet of one node: a type-2 packet that the mailer
// sends and deletes.  Messages are added in place of the packet's
// terminating zero word, which is written again after them.  The mailer and
// the tosser may read the packet at any moment, so it is always a whole
// packet: a new one appears with its header and zero word, and a message is
// written after the zero word, which its first word replaces once the rest
// is down.
namespace lark {

inline constexpr size_t kPacketHeaderSize = 58;
inline constexpr size_t kPackedMessageHeaderSize = 34;

// PacketAttribute bits.
inline constexpr uint16_t kPacketPrivate = 0x0001;
inline constexpr uint16_t kPacketCrash = 0x0002;
inline constexpr uint16_t kPacketFileAttach = 0x0010;
inline constexpr uint16_t kPacketFileRequest = 0x0800;

// The 58-byte packet header, stamped with `now`.
std::string PacketHeaderBytes(const FidoAddress& from, const FidoAddress& to,
                              const LocalDateTime& now);

struct PackedMessage {
  FidoAddress from, to;
  uint16_t attribute = 0;  // PacketAttribute
  std::string date_time;   // the 20 bytes of the stored message
  std::string to_user, from_user, subject;
};
// The 34-byte packed message header and the three NUL-ended names.
std::string PackedMessageBytes(const PackedMessage& message);

// The file name of a node's outbound file with the given extension ("cut",
// "clo", "req"), in the lower case the host's mailer and tosser use.
std::string OutboundFileName(const FidoAddress& to, std::string_view extension);

class CrashPacket {
 public:
  // Opens (or creates) the packet; a packet shorter than 5 bytes counts as
  // new and is replaced.  A new packet gets its header.  DOS error on
  // failure (75 when the name is a link or another non-plain file).
  int Open(Env* env, std::string_view path, const FidoAddress& from, const FidoAddress& to,
           const LocalDateTime& now);
  bool is_new() const { return is_new_; }
  // Adds bytes of the message being written (its first word, the message
  // type, is kept back for Finish).
  int Write(std::string_view bytes);
  // Writes the terminating zero word, then the message's first word over
  // the old one, and closes the packet.
  int Finish();
  // Takes the message out again (after a failed write, or when its stored
  // copy cannot be written): a packet created for it is deleted, an older
  // packet is cut back to the messages it held before.
  void Abandon();

 private:
  // Makes the packet with its header and zero word under a temporary name
  // and gives it its name (an old short file there goes).
  int Create(const FidoAddress& from, const FidoAddress& to, const LocalDateTime& now);

  Env* env_ = nullptr;
  std::string path_;
  std::unique_ptr<File> file_;
  int64_t position_ = 0;
  int64_t start_ = 0;  // where this message begins: the old zero word
  std::string held_;   // the message's first word, written last
  bool is_new_ = false;
};

}  // namespace lark
