#pragma once

// Reading a message file the way the BBS's own layout describes it, written
// here from the published offsets, independently of the door's classes.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace lark::postcheck {

// Decimal value of a text field: leading blanks skipped, digits read.
inline int64_t Number(const std::string& bytes, size_t offset, size_t width) {
  int64_t value = 0;
  size_t i = offset;
  const size_t end = offset + width;
  while (i < end && bytes[i] == ' ') ++i;
  while (i < end && bytes[i] >= '0' && bytes[i] <= '9') value = value * 10 + (bytes[i++] - '0');
  return value;
}

struct StoredCheckpoint {
  int64_t highest = 0, first_header = 0, next_free = 0, last_record = 0, max_active = 0;
};

inline StoredCheckpoint CheckpointOf(const std::string& file) {
  StoredCheckpoint c;
  c.highest = Number(file, 0, 8);
  c.first_header = Number(file, 67, 7);
  c.next_free = Number(file, 74, 7);
  c.last_record = Number(file, 81, 7);
  c.max_active = Number(file, 88, 7);
  return c;
}

struct StoredMessage {
  int64_t record = 0;  // of the header
  int64_t number = 0;
  int64_t blocks = 0;
  uint8_t active = 0;
  std::string header;  // 128 bytes
  std::string text;    // the text records, padding included
};

// The messages from FirstHeaderRecord up to NextFreeRecord - 1, going by
// each header's BlockCount.  `problem` names the first thing wrong.
inline std::vector<StoredMessage> WalkByCheckpoint(const std::string& file, std::string* problem) {
  std::vector<StoredMessage> messages;
  problem->clear();
  if (file.size() < 128) {
    *problem = "no checkpoint";
    return messages;
  }
  StoredCheckpoint c = CheckpointOf(file);
  int64_t record = c.first_header;
  while (record < c.next_free) {
    size_t offset = static_cast<size_t>(record - 1) * 128;
    if (offset + 128 > file.size()) {
      *problem = "header record " + std::to_string(record) + " past the end";
      return messages;
    }
    StoredMessage m;
    m.record = record;
    m.header = file.substr(offset, 128);
    m.number = Number(m.header, 1, 4);
    m.blocks = Number(m.header, 116, 4);
    m.active = static_cast<uint8_t>(m.header[115]);
    if ((m.active != 0xE1 && m.active != 0xE2) || m.blocks < 1) {
      *problem = "no header at record " + std::to_string(record);
      return messages;
    }
    if (record + m.blocks > c.next_free || offset + m.blocks * 128 > file.size()) {
      *problem = "message at record " + std::to_string(record) + " runs past the data";
      return messages;
    }
    m.text = file.substr(offset + 128, static_cast<size_t>(m.blocks - 1) * 128);
    messages.push_back(m);
    record += m.blocks;
  }
  if (record != c.next_free) *problem = "data ends at record " + std::to_string(record);
  return messages;
}

// The text without its blank padding.
inline std::string Unpadded(const std::string& text) {
  size_t end = text.find_last_not_of(std::string(" \0", 2));
  return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}

// Blank-padded field.
inline std::string Field(const std::string& text, size_t width) {
  std::string f = text.substr(0, width);
  f.resize(width, ' ');
  return f;
}

}  // namespace lark::postcheck
