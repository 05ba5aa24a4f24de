#pragma once

// A reader of stored FidoNet messages (*.MSG) written from the published
// layout of the 190-byte header, apart from the door's own record class.
#include <cstdint>
#include <string>

#include "fidonet/packet_reader.h"

namespace lark::fidotest {

// A stored message read back from its documented layout.
struct StoredMsg {
  std::string from, to, subject, date_time;
  int times_read, dest_node, orig_node, cost, orig_net, dest_net, dest_zone, orig_zone;
  int dest_point, orig_point, reply_to, attribute, next_reply;
  std::string body;  // everything after the header
};

inline std::string NulField(const std::string& b, size_t at, size_t width) {
  std::string f = b.substr(at, width);
  return f.substr(0, f.find('\0'));
}

inline StoredMsg ParseStoredMsg(const std::string& b) {
  StoredMsg m{};
  if (b.size() < 190) return m;
  m.from = NulField(b, 0, 36), m.to = NulField(b, 36, 36), m.subject = NulField(b, 72, 72);
  m.date_time = b.substr(144, 20);
  m.times_read = Le16(b, 164), m.dest_node = Le16(b, 166), m.orig_node = Le16(b, 168);
  m.cost = Le16(b, 170), m.orig_net = Le16(b, 172), m.dest_net = Le16(b, 174);
  m.dest_zone = Le16(b, 176), m.orig_zone = Le16(b, 178), m.dest_point = Le16(b, 180);
  m.orig_point = Le16(b, 182), m.reply_to = Le16(b, 184);
  m.attribute = static_cast<uint16_t>(Le16(b, 186)), m.next_reply = Le16(b, 188);
  m.body = b.substr(190);
  return m;
}

}  // namespace lark::fidotest
