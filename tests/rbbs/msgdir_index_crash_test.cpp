// A message folder's index cut off while it is rebuilt or extended: after
// the next call, whatever state the killed writer left, the index lists the
// folder as it stands and the highest message is found.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rbbs/conference_fixture.h"
#include "rbbs/msgdir_crash_checks.h"
#include "rbbs/msgdir_fixture.h"
#include "rbbs/msgdir_index.h"
#include "session/door_context.h"
#include "support/crash_replay.h"
#include "support/door_harness.h"

namespace lark {
namespace {

constexpr char kIndex[] = "C:\\BBS\\ECHO\\ECHOU.NDX";

struct IndexCase {
  const char* name;
  std::vector<int> files;  // the message files in the folder
  int indexed;             // the index lists the files up to this number
  bool stale;              // its last entry no longer matches its file
};

std::vector<int> Numbers(int from, int to) {
  std::vector<int> n;
  for (int i = from; i <= to; ++i) n.push_back(i);
  return n;
}
std::vector<int> Join(std::vector<int> a, const std::vector<int>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

class MsgDirIndexCrashTest : public ::testing::TestWithParam<IndexCase> {
 protected:
  void SetUp() override {
    Conferences() = ConferenceState();
    Door().conferences.Assign({conftest::MsgDirConference("ECHO", "C:\\BBS\\ECHO", 5)});
    Config().ConferenceCount = 1;
  }
  void TearDown() override { Conferences() = ConferenceState(); }
  testing::DoorHarness h;
};

TEST_P(MsgDirIndexCrashTest, TheNextCallFindsTheIndexRight) {
  const IndexCase& c = GetParam();
  std::string index;
  for (int n : c.files) {
    msgdir::Message m;
    m.subject = "Message " + std::to_string(n);
    h.WriteFile("BBS/ECHO/" + std::to_string(n) + ".MSG", m.Bytes());
    if (n > c.indexed) continue;
    if (c.stale && n == c.indexed) m.subject = "Renumbered since";
    index += msgdir::IndexEntry(n, m.Bytes());
  }
  h.WriteFile("BBS/ECHO/ECHOU.NDX", index);
  const testing::FileStates initial = testing::ReadFiles(h.env(), {{kIndex, ""}}, {});
  const MsgDirPlace place = MsgDirPlaceOf(1);

  testing::RecordingEnv recording(h.env(), [](std::string_view p) { return p == kIndex; });
  Door().platform.env = &recording;
  ASSERT_EQ(HighestMsgFileNumber(place), c.files.back());
  Door().platform.env = h.env();
  const std::vector<testing::FileChange> changes = recording.changes;
  ASSERT_GT(changes.size(), 0u);
  msgdir::ExpectIndexListsFolder(place);

  testing::ForEveryCutOff(
      initial, changes,
      [&](const testing::FileStates& state, const std::string& where) {
        SCOPED_TRACE(where);
        testing::PutFiles(h.env(), initial, changes, state);
        EXPECT_EQ(HighestMsgFileNumber(place), c.files.back());
        msgdir::ExpectIndexListsFolder(place);
      },
      kMsgDirIndexEntrySize);
}

INSTANTIATE_TEST_SUITE_P(RebuiltAndExtended, MsgDirIndexCrashTest,
                         ::testing::Values(
                             // Rebuilt: a gap after the first whole sectors of the new index.
                             IndexCase{"Rebuilt", Join(Numbers(1, 35), Numbers(37, 45)), 10, true},
                             // Extended: a tosser dropped forty messages since the last call.
                             IndexCase{"Extended", Numbers(1, 45), 5, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lark
