#pragma once

#include <cstdint>
#include <string_view>

namespace lark {

// CRC-16/XMODEM: polynomial 0x1021, initial value 0, no reflection, no final
// XOR.
uint16_t Crc16Xmodem(std::string_view bytes);

}  // namespace lark
