// The one walk through a message directory: where it starts, what it passes
// over, and the tenth number without a file that ends it.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "rbbs/msgdir_files.h"

namespace lark {
namespace {

// The numbers the walk looks at when the files in `existing` are there.
std::vector<int> Walked(int first, FirstMsgFile first_file, const std::set<int>& existing) {
  std::vector<int> looked_at;
  MsgDirWalk walk(first, first_file);
  for (int n = walk.Next(); n != 0; n = walk.Next()) {
    looked_at.push_back(n);
    if (!existing.count(n)) walk.Miss();
  }
  return looked_at;
}

std::vector<int> Range(int from, int to) {
  std::vector<int> numbers;
  for (int n = from; n <= to; ++n) numbers.push_back(n);
  return numbers;
}

struct WalkCase {
  const char* name;
  int first;
  FirstMsgFile first_file;
  std::set<int> existing;
  std::vector<int> walked;
};

TEST(MsgDirWalkTest, WalksFromItsStartToTheTenthMissingNumber) {
  const WalkCase cases[] = {
      {"an echo area passes its high-water mark over",
       1,
       FirstMsgFile::kHighWaterMark,
       {1, 2, 3},
       Range(2, 13)},
      {"a netmail folder's 1.MSG is a message", 1, FirstMsgFile::kMessage, {1, 2, 3}, Range(1, 13)},
      {"a start below 1 is 1", -5, FirstMsgFile::kMessage, {}, Range(1, 10)},
      {"misses count over the whole walk, not in a row",
       1,
       FirstMsgFile::kMessage,
       {2, 4, 6, 8, 10, 12, 14, 16, 18, 20},
       Range(1, 19)},
      {"a walk from the pointer on", 30, FirstMsgFile::kHighWaterMark, {30, 31}, Range(30, 41)},
      {"the last number ends it",
       4090,
       FirstMsgFile::kMessage,
       {4090, 4091, 4092, 4093, 4094},
       Range(4090, kMaxMsgFileNumber)},
      {"a start past the last number looks at nothing",
       kMaxMsgFileNumber + 1,
       FirstMsgFile::kMessage,
       {},
       {}},
  };
  for (const WalkCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Walked(c.first, c.first_file, c.existing), c.walked);
  }
}

}  // namespace
}  // namespace lark
