#pragma once

// What must hold in a message folder after a writer was cut off there: every
// n.MSG a tosser or reader finds is a whole message, none of the earlier ones
// is gone, and after the next call the index lists the folder as it stands.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fidonet/message/fido_message.h"
#include "platform/text.h"
#include "rbbs/msgdir_files.h"
#include "rbbs/msgdir_index.h"
#include "session/door_context.h"
#include "support/crash_replay.h"

namespace lark::msgdir {

// The number of a file name n.MSG (any case) in `dir`, else 0.
inline int MessageNumberOf(std::string_view path, std::string_view dir) {
  if (path.size() <= dir.size() || !EqualsIgnoreCase(path.substr(0, dir.size()), dir)) return 0;
  const std::string_view name = path.substr(dir.size());
  const size_t dot = name.find('.');
  if (dot == 0 || dot == std::string_view::npos || !EqualsIgnoreCase(name.substr(dot), ".MSG") ||
      !IsPlainNumber(name.substr(0, dot)))
    return 0;
  return static_cast<int>(DecimalValue(name.substr(0, dot)));
}

// The message files of a state: number -> bytes.
inline std::map<int, std::string> MessageFiles(const testing::FileStates& files,
                                               std::string_view dir) {
  std::map<int, std::string> messages;
  for (const auto& [path, bytes] : files)
    if (const int n = MessageNumberOf(path, dir); n > 0) messages[n] = bytes;
  return messages;
}

// Every message file of `state` is one of `whole`, and each of `earlier`
// is there unchanged under its number.
inline void ExpectOnlyWholeMessages(const testing::FileStates& state, std::string_view dir,
                                    const std::set<std::string>& whole,
                                    const std::map<int, std::string>& earlier) {
  const std::map<int, std::string> found = MessageFiles(state, dir);
  for (const auto& [n, bytes] : found)
    EXPECT_TRUE(whole.count(bytes))
        << n << ".MSG is no whole message (" << bytes.size() << " bytes)";
  for (const auto& [n, bytes] : earlier) {
    const auto it = found.find(n);
    EXPECT_TRUE(it != found.end() && it->second == bytes) << n << ".MSG was lost or changed";
  }
}

// (number, key) of each message file in the folder, as the index lists them.
inline std::vector<std::pair<int, int16_t>> FolderEntries(const MsgDirPlace& place) {
  std::vector<std::string> names;
  std::vector<std::pair<int, int16_t>> entries;
  if (Files().ListMatching(place.dir + "*.MSG", &names) != kOk) return entries;
  for (const std::string& name : names) {
    const int n = MessageNumberOf(place.dir + name, place.dir);
    MsgHeader header;
    if (n > 0 && ReadMsgHeader(place.dir, n, &header) == kOk)
      entries.emplace_back(n, MessageKey(header));
  }
  std::sort(entries.begin(), entries.end());
  return entries;
}

inline std::vector<std::pair<int, int16_t>> IndexEntries(const MsgDirPlace& place) {
  std::vector<std::pair<int, int16_t>> entries;
  for (const MsgDirEntry& e : ReadMsgDirIndex(place)) entries.emplace_back(e.number, e.key);
  return entries;
}

// The index lists exactly the folder's message files.
inline void ExpectIndexListsFolder(const MsgDirPlace& place) {
  EXPECT_EQ(IndexEntries(place), FolderEntries(place)) << "the index of " << place.dir;
}

}  // namespace lark::msgdir
