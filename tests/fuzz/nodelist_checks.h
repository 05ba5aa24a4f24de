#pragma once

// What the door's nodelist lookups must give on any pair of nodelist
// files: a node found by address is one the files list at that address,
// and the search by sysop name finds only names that contain it and comes
// to an end.
#include <string>
#include <string_view>
#include <vector>

#include "fidonet/nodelist.h"
#include "fuzz/fuzz_check.h"
#include "platform/text.h"
#include "support/door_harness.h"

namespace lark::fuzz {

inline constexpr const char* kNodeIndex = "C:\\DOOR\\LKSPNODE.DIX";
inline constexpr const char* kNodeData = "C:\\DOOR\\LKSPNODE.DAT";

inline NodeRecord RecordAt(std::string_view data, size_t at) {
  return NodeRecord(data.substr(at, kNodeRecordSize));
}

// Whether the data lists this sysop at this address.
inline bool Lists(std::string_view data, int16_t zone, int16_t net, int16_t node,
                  const std::string& sysop) {
  for (size_t r = 0; r + kNodeRecordSize <= data.size(); r += kNodeRecordSize) {
    const NodeRecord other = RecordAt(data, r);
    if (other.Zone() == zone && other.Net() == net && other.Node() == node &&
        other.SysopName() == sysop)
      return true;
  }
  return false;
}

// Every record's net and node looked up in its own zone and in the first
// few other zones of the index.
inline void CheckLookupsById(testing::DoorHarness& h, std::string_view index,
                             std::string_view data) {
  std::vector<int16_t> zones;
  for (size_t at = 0; at + kNodeIndexEntrySize <= index.size() && zones.size() < 4;
       at += kNodeIndexEntrySize) {
    const NodeIndexEntry entry(index.substr(at, kNodeIndexEntrySize));
    if (entry.Kind() == 'Z') zones.push_back(entry.Number());
  }
  for (size_t at = 0; at + kNodeRecordSize <= data.size(); at += kNodeRecordSize) {
    const NodeRecord wanted = RecordAt(data, at);
    std::vector<int16_t> tried = zones;
    tried.push_back(wanted.Zone());
    for (int16_t zone : tried) {
      NodeFound found;
      if (FindNodeById(h.env(), kNodeIndex, kNodeData, zone, wanted.Net(), wanted.Node(), &found))
        Require(Lists(data, zone, wanted.Net(), wanted.Node(), found.sysop),
                "a lookup found a node the files do not list at that address");
    }
  }
}

inline void CheckSysopSearch(testing::DoorHarness& h, std::string_view name) {
  int64_t resume = 0;
  for (int batch = 0;; ++batch) {
    const int64_t from = resume;
    for (const NodeRecord& r : FindNodesBySysop(h.env(), kNodeData, name, &resume))
      Require(UpperCase(r.SysopName()).find(UpperCase(name)) != std::string::npos,
              "the search found a name without the one asked for");
    if (resume == 0) return;
    Require(resume > from, "the search by name does not move on");
    Require(batch < 1000000, "the search by name never ends");
  }
}

// Both lookups on these files, written where the door reads them.
inline void CheckLookups(testing::DoorHarness& h, const std::string& index, const std::string& data,
                         std::string_view name) {
  h.WriteFile("DOOR/LKSPNODE.DIX", index);
  h.WriteFile("DOOR/LKSPNODE.DAT", data);
  CheckLookupsById(h, index, data);
  CheckSysopSearch(h, name);
}

}  // namespace lark::fuzz
