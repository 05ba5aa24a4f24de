#pragma once

// Nodelist files assembled byte by byte from their documented layout, apart
// from the door's own record classes.
#include <cstdint>
#include <string>
#include <vector>

namespace lark::fidotest {

inline void PutLe(std::string& out, int64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

struct Node {
  std::string sysop;
  int zone, net, node;
  std::string phone;
};

inline std::string NodeBytes(const Node& n) {
  std::string r = n.sysop.substr(0, 25);
  r.resize(25, ' ');
  PutLe(r, n.zone, 2);
  PutLe(r, n.net, 2);
  PutLe(r, n.node, 2);
  std::string phone = n.phone.substr(0, 14);
  phone.resize(14, ' ');
  return r + phone;
}

struct IndexEntry {
  char kind;
  int number;
  int32_t position;
};

inline std::string IndexBytes(const std::vector<IndexEntry>& entries) {
  std::string out;
  for (const IndexEntry& e : entries) {
    out.push_back(e.kind);
    PutLe(out, e.number, 2);
    PutLe(out, e.position, 4);
  }
  return out;
}

// A nodelist of whole nets: each net's nodes in order, the index entry of a
// net pointing at its first node.  `nets` holds (kind, number, nodes).
struct Net {
  char kind;
  int number;
  std::vector<Node> nodes;
};

struct NodelistFiles {
  std::string index, data;
};

inline NodelistFiles Build(const std::vector<Net>& nets) {
  NodelistFiles f;
  std::vector<IndexEntry> entries;
  for (const Net& net : nets) {
    entries.push_back({net.kind, net.number, static_cast<int32_t>(f.data.size() + 1)});
    for (const Node& n : net.nodes) f.data += NodeBytes(n);
  }
  f.index = IndexBytes(entries);
  return f;
}

}  // namespace lark::fidotest
