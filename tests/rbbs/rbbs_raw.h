/*
 * Lays out fixed-size records as plain strings, so tests can write whole files and compare them
 * byte for byte. The record structs hold field values, and their Bytes() methods start from a
 * filled string and set fields at fixed offsets through Put, PutInt16 or direct byte writes.
 * Joined strings form a file, as Message does with a header and its text. MemoryFile serves such a
 * string through the File interface and tallies reads.
 */
#pragma once

// Message and user file records assembled byte by byte from the published
// layouts, independently of the door's record classes.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/env.h"

namespace lark::rawfile {

// Cuts long text and pads short text with blanks, so exactly width bytes are replaced and later
// offsets hold. With width 4, "12" becomes "12  " and "12345" becomes "1234". The record must
// already cover the field.
inline void Put(std::string& record, size_t offset, size_t width, const std::string& text) {
  std::string field = text.substr(0, width);
  field.resize(width, ' ');
  record.replace(offset, width, field);
}

// Low byte first: 0x1234 is stored as 34 12. Only the low 16 bits survive, so -1 becomes FF FF.
inline void PutInt16(std::string& record, size_t offset, int value) {
  record[offset] = static_cast<char>(value & 0xFF);
  record[offset + 1] = static_cast<char>((value >> 8) & 0xFF);
}

// The uint8_t casts keep a byte of 0x80 or more from sign-extending over the other half; the outer
// cast then restores the sign, so FF FF reads as -1.
inline int Int16At(const std::string& bytes, size_t offset) {
  return static_cast<int16_t>(static_cast<uint8_t>(bytes[offset]) |
                              (static_cast<uint8_t>(bytes[offset + 1]) << 8));
}

struct Checkpoint {
  int highest = 0, first_header = 2, next_free = 2, last_record = 1, max_active = 500, nodes = 0;
  char filler = 'x';  // the bytes the door must not touch
  std::string Bytes() const {
    std::string r(128, filler);
    Put(r, 0, 8, std::to_string(highest));
    Put(r, 67, 7, std::to_string(first_header));
    Put(r, 74, 7, std::to_string(next_free));
    Put(r, 81, 7, std::to_string(last_record));
    Put(r, 88, 7, std::to_string(max_active));
    Put(r, 126, 2, std::to_string(nodes));
    return r;
  }
};

struct Header {
  char status = ' ';
  int number = 1;
  std::string from = "JOHN DOE", to = "ALL", time = "12:34", date = "01-02-93";
  std::string subject = "HELLO", password;
  int header_count = 1;
  uint8_t active = 0xE1;
  int blocks = 2;
  int security = 0;
  std::string received = std::string(6, '\0');
  std::string Bytes() const {
    std::string r(128, ' ');
    r[0] = status;
    Put(r, 1, 4, std::to_string(number));
    Put(r, 5, 31, from);
    Put(r, 36, 22, to);
    Put(r, 58, 8, time);
    // A binary byte, so 1 is stored as 0x01, while number and blocks are decimal text.
    r[66] = static_cast<char>(header_count);
    Put(r, 67, 8, date);
    Put(r, 75, 25, subject);
    Put(r, 100, 15, password);
    r[115] = static_cast<char>(active);
    Put(r, 116, 4, std::to_string(blocks));
    PutInt16(r, 120, security);
    // received must stay six bytes long, or the record is no longer 128 bytes.
    r.replace(122, 6, received);
    return r;
  }
};

// Text lines joined by 0xE3 and padded with blanks to whole records.
inline std::string Text(const std::vector<std::string>& lines, int records) {
  std::string t;
  for (const std::string& line : lines) t += line + '\xE3';
  t.resize(static_cast<size_t>(records) * 128, ' ');
  return t;
}

// A single-header message of `blocks` records.
inline std::string Message(int number, int blocks, const std::string& to = "ALL") {
  // The header counts as one block, so blocks = 2 gives 128 bytes of header and 128 of text.
  // blocks must be at least 1.
  Header h;
  h.number = number;
  h.blocks = blocks;
  h.to = to;
  return h.Bytes() + Text({"Message " + std::to_string(number)}, blocks - 1);
}

struct UserRecord {
  std::string name;
  int security = 5, join_mark = 0, last_read = 0, flags = 0, daily_counter = 0;
  std::string last_date;  // mm-dd-yy; left as filler when empty
  char filler = 'u';
  std::string Bytes() const {
    std::string r(128, filler);
    Put(r, 0, 31, name);
    if (!last_date.empty()) Put(r, 105, 14, last_date);
    PutInt16(r, 126, daily_counter);
    PutInt16(r, 46, security);
    PutInt16(r, 48, join_mark);
    PutInt16(r, 50, last_read);
    PutInt16(r, 56, flags);
    return r;
  }
};

struct DoorConfUser {
  std::string name;
  int last_read = 0, prev_last_read = 0;
  std::string date_stamp = std::string("\x5a\x01\x01", 3);
  uint8_t net_flags = 2;
  std::string Bytes() const {
    // Bytes 39 to 47 keep this filler.
    std::string r(48, 'z');
    Put(r, 0, 31, name);
    PutInt16(r, 31, last_read);
    PutInt16(r, 33, prev_last_read);
    r.replace(35, 3, date_stamp);
    r[38] = static_cast<char>(net_flags);
    return r;
  }
};

// A File over a byte string that counts its reads.
class MemoryFile : public File {
 public:
  explicit MemoryFile(std::string bytes) : bytes_(std::move(bytes)) {}
  DosStatus ReadAt(int64_t offset, size_t n, std::string* out) override {
    ++reads;
    // Counts the bytes asked for, even when fewer are delivered.
    bytes_read += n;
    if (offset < 0) return 75;
    // A read across the end is short and one past it is empty, both with status 0: 128 bytes at
    // offset 128 of a 200-byte string give 72.
    out->assign(offset < static_cast<int64_t>(bytes_.size()) ? bytes_.substr(offset, n)
                                                             : std::string());
    return 0;
  }
  DosStatus WriteAt(int64_t offset, std::string_view data) override {
    // A gap before offset is filled with zero bytes.
    if (bytes_.size() < offset + data.size()) bytes_.resize(offset + data.size(), '\0');
    bytes_.replace(offset, data.size(), data);
    return 0;
  }
  DosStatus Append(std::string_view data) override { return WriteAt(bytes_.size(), data); }
  DosStatus Size(int64_t* size) override {
    *size = bytes_.size();
    return 0;
  }
  DosStatus Truncate(int64_t size) override {
    bytes_.resize(size);
    return 0;
  }
  DosStatus Sync() override { return 0; }
  bool TryLock(int64_t, int64_t) override { return true; }
  void Unlock(int64_t, int64_t) override {}
  const std::string& bytes() const { return bytes_; }
  int reads = 0;
  size_t bytes_read = 0;

 private:
  std::string bytes_;
};

}  // namespace lark::rawfile
