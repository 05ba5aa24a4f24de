/*
 * Reads and writes typed fields at byte offsets of one fixed-length buffer. The wider integers are
 * built from UInt16 and SetUInt16, which work on single bytes, so the host's byte order has no
 * effect. Text goes through the raw accessors, and the setters overwrite in place without changing
 * the record's length.
 */
#include "platform/fixed_record.h"

#include <cassert>

#include "platform/text.h"

namespace lark {

FixedRecord::FixedRecord(size_t size, std::string_view data) : bytes_(data.substr(0, size)) {
  bytes_.resize(size, ' ');
}

std::string FixedRecord::Raw(size_t offset, size_t width) const {
  assert(offset + width <= bytes_.size());
  return bytes_.substr(offset, width);
}

void FixedRecord::SetRaw(size_t offset, std::string_view value) {
  assert(offset + value.size() <= bytes_.size());
  // Replaces a run of bytes by one of equal length, so later fields keep their offsets.
  bytes_.replace(offset, value.size(), value);
}

std::string FixedRecord::Text(size_t offset, size_t width) const {
  return TrimFieldRight(Raw(offset, width));
}

void FixedRecord::SetText(size_t offset, size_t width, std::string_view text) {
  SetRaw(offset, PadRight(text.substr(0, width), width));
}

void FixedRecord::SetTextNumber(size_t offset, size_t width, int64_t value) {
  SetText(offset, width, std::to_string(value));
}

void FixedRecord::SetByte(size_t offset, uint8_t value) {
  assert(offset < bytes_.size());
  bytes_[offset] = static_cast<char>(value);
}

uint16_t FixedRecord::UInt16(size_t offset) const {
  return static_cast<uint16_t>(Byte(offset) | (Byte(offset + 1) << 8));
}

void FixedRecord::SetUInt16(size_t offset, uint16_t value) {
  SetByte(offset, value & 0xFF);
  SetByte(offset + 1, value >> 8);
}

int16_t FixedRecord::Int16(size_t offset) const { return static_cast<int16_t>(UInt16(offset)); }

void FixedRecord::SetInt16(size_t offset, int16_t value) {
  SetUInt16(offset, static_cast<uint16_t>(value));
}

int32_t FixedRecord::Int32(size_t offset) const {
  // The high half is made unsigned before the shift, since 0x8000 or more would reach the sign bit
  // of a promoted int. Bytes 78 56 34 12 give 0x12345678.
  uint32_t v = UInt16(offset) | (static_cast<uint32_t>(UInt16(offset + 2)) << 16);
  return static_cast<int32_t>(v);
}

void FixedRecord::SetInt32(size_t offset, int32_t value) {
  uint32_t v = static_cast<uint32_t>(value);
  SetUInt16(offset, v & 0xFFFF);
  SetUInt16(offset + 2, v >> 16);
}

}  // namespace lark
