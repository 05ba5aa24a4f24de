#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/env.h"
#include "platform/fixed_record.h"

// The door's nodelist: an index of zones and nets (LKSPNODE.DIX, 7-byte
// entries) and the node records grouped by zone and net (LKSPNODE.DAT,
// 45-byte records).  The door only reads them; missing or damaged files find
// nothing.
namespace lark {

inline constexpr size_t kNodeIndexEntrySize = 7;
inline constexpr size_t kNodeRecordSize = 45;

// One index entry: Kind "Z" starts a zone (Number is the zone, and the entry
// also stands for the zone's own net); any other Kind is a net of the current
// zone.  Position is the 1-based byte position of the net's first record.
class NodeIndexEntry {
 public:
  NodeIndexEntry() : record_(kNodeIndexEntrySize, std::string(kNodeIndexEntrySize, '\0')) {}
  explicit NodeIndexEntry(std::string_view bytes) : record_(kNodeIndexEntrySize, bytes) {}

  char Kind() const { return static_cast<char>(record_.Byte(0)); }
  int16_t Number() const { return record_.Int16(1); }
  int32_t Position() const { return record_.Int32(3); }
  void Set(char kind, int16_t number, int32_t position);
  const std::string& bytes() const { return record_.bytes(); }

 private:
  FixedRecord record_;
};

class NodeRecord {
 public:
  NodeRecord() : record_(kNodeRecordSize) {}
  explicit NodeRecord(std::string_view bytes) : record_(kNodeRecordSize, bytes) {}

  std::string SysopName() const { return record_.Text(0, 25); }
  int16_t Zone() const { return record_.Int16(25); }
  int16_t Net() const { return record_.Int16(27); }
  int16_t Node() const { return record_.Int16(29); }
  std::string Phone() const { return record_.Text(31, 14); }

  void SetSysopName(std::string_view name) { record_.SetText(0, 25, name); }
  void SetAddress(int16_t zone, int16_t net, int16_t node);
  void SetPhone(std::string_view phone) { record_.SetText(31, 14, phone); }
  const std::string& bytes() const { return record_.bytes(); }

 private:
  FixedRecord record_;
};

struct NodeFound {
  std::string sysop;  // trailing blanks removed
  std::string phone;
};

// The node's sysop and phone; false when the node is not listed, the address
// is out of range (zone < 1, net < 1, node < 0) or the files are unreadable.
bool FindNodeById(Env* env, std::string_view index_path, std::string_view data_path, int16_t zone,
                  int16_t net, int16_t node, NodeFound* found);

inline constexpr size_t kSysopBatch = 20;

// Up to 20 records whose sysop name contains `name` (case ignored), from
// *resume (a 1-based position; 0 = the start).  *resume is left at the record
// after the last match, or 0 when the end of the file was reached.
std::vector<NodeRecord> FindNodesBySysop(Env* env, std::string_view data_path,
                                         std::string_view name, int64_t* resume);

}  // namespace lark
