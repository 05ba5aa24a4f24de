/*
 * Reads a whole packet held in memory from front to back. ParsePacket takes the fixed 58-byte
 * header first, then moves one offset through the messages, using Le16 for the fixed words and
 * NulString for the strings of varying length. Only a zero word where the next message type would
 * stand ends the packet with ok set; other ends leave a reason in problem.
 */
#pragma once

// A reader of FidoNet type-2 packets written from the published layout, to
// check the door's packets independently of its writer.
#include <cstdint>
#include <string>
#include <vector>

namespace lark::fidotest {

// The value is sign-extended: bytes FF FF give -1, not 65535. The caller must make sure that at +
// 1 is inside the string.
inline int Le16(const std::string& b, size_t at) {
  return static_cast<int16_t>(static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8);
}

struct ReadMessage {
  int orig_node, dest_node, orig_net, dest_net, attribute, cost;
  std::string date_time;  // the 20 bytes
  std::string to, from, subject, text;
};

// The header numbers have no initial values, so check ok before using them. Messages read before a
// failure stay in the list.
struct ReadPacket {
  bool ok = false;
  std::string problem;
  int orig_node, dest_node, year, month, day, hour, minute, second, baud, type, orig_net, dest_net;
  int product, serial, orig_zone, dest_zone;
  std::string password, fill;
  std::vector<ReadMessage> messages;
  size_t bytes_after_end = 0;  // anything after the terminating zero word
};

// The next NUL-ended string from `at`; false when no NUL follows.
inline bool NulString(const std::string& b, size_t* at, std::string* out) {
  const size_t nul = b.find('\0', *at);
  // On failure neither the offset nor the output has been changed.
  if (nul == std::string::npos) return false;
  *out = b.substr(*at, nul - *at);
  *at = nul + 1;
  return true;
}

inline ReadPacket ParsePacket(const std::string& b) {
  ReadPacket p;
  if (b.size() < 58) {
    p.problem = "shorter than a packet header";
    return p;
  }
  p.orig_node = Le16(b, 0), p.dest_node = Le16(b, 2), p.year = Le16(b, 4), p.month = Le16(b, 6);
  p.day = Le16(b, 8), p.hour = Le16(b, 10), p.minute = Le16(b, 12), p.second = Le16(b, 14);
  p.baud = Le16(b, 16), p.type = Le16(b, 18), p.orig_net = Le16(b, 20), p.dest_net = Le16(b, 22);
  p.product = static_cast<uint8_t>(b[24]), p.serial = static_cast<uint8_t>(b[25]);
  p.password = b.substr(26, 8);
  p.orig_zone = Le16(b, 34), p.dest_zone = Le16(b, 36);
  p.fill = b.substr(38, 20);
  size_t at = 58;
  for (;;) {
    if (at + 2 > b.size()) {
      p.problem = "no terminating zero word";
      return p;
    }
    const int type = Le16(b, at);
    if (type == 0) {
      p.bytes_after_end = b.size() - at - 2;
      p.ok = true;
      return p;
    }
    // 34 bytes are seven 2-byte words and the 20-byte date.
    if (type != 2 || at + 34 > b.size()) {
      p.problem = "bad message type at " + std::to_string(at);
      return p;
    }
    ReadMessage m;
    m.orig_node = Le16(b, at + 2), m.dest_node = Le16(b, at + 4), m.orig_net = Le16(b, at + 6);
    // Flag words are widened without sign, so bit 15 cannot make the attribute negative.
    m.dest_net = Le16(b, at + 8), m.attribute = static_cast<uint16_t>(Le16(b, at + 10));
    m.cost = Le16(b, at + 12);
    m.date_time = b.substr(at + 14, 20);
    at += 34;
    if (!NulString(b, &at, &m.to) || !NulString(b, &at, &m.from) ||
        !NulString(b, &at, &m.subject) || !NulString(b, &at, &m.text)) {
      p.problem = "a message without its four NUL-ended strings";
      return p;
    }
    p.messages.push_back(m);
  }
}

}  // namespace lark::fidotest
