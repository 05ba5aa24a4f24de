#include "platform/message_key.h"

#include "platform/crc16.h"
#include "platform/text.h"

namespace lark {

int16_t MessageKeyOfText(std::string_view key_text) {
  const uint16_t crc = Crc16Xmodem(UpperCase(key_text));
  // High byte first on disk, read back little-endian.
  return static_cast<int16_t>(static_cast<uint16_t>((crc >> 8) | ((crc & 0xFF) << 8)));
}

}  // namespace lark
