#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/text.h"

namespace lark {

// A binary record of an exact size with typed field accessors.  Records are
// read whole from a file, changed in memory through these accessors, and
// written back whole; bytes no accessor touches keep their stored values.
// Integers are little-endian two's complement; text fields are blank padded.
class FixedRecord {
 public:
  explicit FixedRecord(size_t size) : bytes_(size, ' ') {}
  // Takes exactly `size` bytes of `data`, padding a short input with blanks.
  FixedRecord(size_t size, std::string_view data);

  size_t size() const { return bytes_.size(); }
  const std::string& bytes() const { return bytes_; }
  std::string& mutable_bytes() { return bytes_; }

  // Raw field bytes, untrimmed.
  std::string Raw(size_t offset, size_t width) const;
  void SetRaw(size_t offset, std::string_view value);

  // Text with trailing blanks and NUL bytes removed.
  std::string Text(size_t offset, size_t width) const;
  // Writes text cut or blank-padded to the field width.
  void SetText(size_t offset, size_t width, std::string_view text);

  // A number stored as decimal text (value of the leading digits; 0 when none).
  // Inline with Byte: a scan reads both for every header of a message file.
  int32_t TextNumber(size_t offset, size_t width) const {
    assert(offset + width <= bytes_.size());
    return static_cast<int32_t>(DecimalValue(std::string_view(bytes_).substr(offset, width)));
  }
  // Writes the decimal text of value left-aligned and blank padded.
  void SetTextNumber(size_t offset, size_t width, int64_t value);

  uint8_t Byte(size_t offset) const {
    assert(offset < bytes_.size());
    return static_cast<uint8_t>(bytes_[offset]);
  }
  void SetByte(size_t offset, uint8_t value);
  int16_t Int16(size_t offset) const;
  void SetInt16(size_t offset, int16_t value);
  uint16_t UInt16(size_t offset) const;
  void SetUInt16(size_t offset, uint16_t value);
  int32_t Int32(size_t offset) const;
  void SetInt32(size_t offset, int32_t value);

 private:
  std::string bytes_;
};

}  // namespace lark
