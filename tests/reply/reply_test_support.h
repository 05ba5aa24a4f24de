#pragma once

// Reply files assembled byte by byte from the QWK block layout.
#include <cstdint>
#include <string>
#include <vector>

namespace lark::replytest {

inline void PutField(std::string& block, size_t offset, size_t width, const std::string& text) {
  std::string field = text.substr(0, width);
  field.resize(width, ' ');
  block.replace(offset, width, field);
}

struct ReplyBlock {
  char status = ' ';
  std::string conference = "1";  // the MessageNumber field, as written
  std::string date = "12-01-26", time = "09:15";
  std::string to = "ALL", from = "JOHN SMITH", subject = "HELLO";
  std::string blocks;  // empty: counted from the text
  char net_tag = ' ';

  // The header block followed by the text padded to whole blocks.
  std::string Bytes(const std::string& text) const {
    std::string b(128, ' ');
    b[0] = status;
    PutField(b, 1, 7, conference);
    PutField(b, 8, 8, date);
    PutField(b, 16, 5, time);
    PutField(b, 21, 25, to);
    PutField(b, 46, 25, from);
    PutField(b, 71, 25, subject);
    std::string padded = text;
    padded.resize((text.size() + 127) / 128 * 128, ' ');
    PutField(b, 116, 6, blocks.empty() ? std::to_string(1 + padded.size() / 128) : blocks);
    b[122] = '\xE1';
    b[127] = net_tag;
    return b + padded;
  }
};

// The packet block that starts every reply file.
inline std::string PacketBlock() {
  std::string b(128, ' ');
  PutField(b, 0, 128, "TESTBBS");
  return b;
}

// Lines joined by 0xE3, each ended by one.
inline std::string Joined(const std::vector<std::string>& lines) {
  std::string t;
  for (const std::string& l : lines) t += l + '\xE3';
  return t;
}

}  // namespace lark::replytest
