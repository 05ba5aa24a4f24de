// A posting cut off at any moment: every state a killed writer can leave is
// read back with the BBS's layout and with the door's own walk, and a later
// post must still produce a sound file.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/posix_env.h"
#include "post_test_support.h"
#include "rbbs/conference_state.h"
#include "rbbs/rbbs_message_file.h"
#include "rbbs/rbbs_raw.h"
#include "reply/online_post.h"
#include "reply/rbbs_post.h"
#include "reply/rbbs_post_header.h"
#include "session/door_context.h"
#include "session/locks.h"
#include "support/crash_replay.h"
#include "support/door_harness.h"
#include "support/fake_clock.h"

namespace lark {
namespace {

constexpr char kMessagePath[] = "C:\\BBS\\MESSAGES";
const char kSep = '\xE3';

bool IsMessageFile(std::string_view path) { return path == kMessagePath; }

using postcheck::Listing;
using postcheck::PostText;
using postcheck::ReadBack;
using postcheck::Readings;
using postcheck::Tag;

class PostCrashTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    Conferences() = ConferenceState();
    Session().LocalMode = true;
    Session().FirstName = "JANE";
    Session().LastName = "ROE";
    CurrentConferenceState& c = CurrentConf();
    c.Record.Name = "MAIN";
    c.Record.MsgFile = kMessagePath;
    c.Record.UserFile = "C:\\BBS\\USERS";
    c.Record.AliasFile = "NONE";
    c.Record.BaseType = preformatted() ? "Y" : "N";
    rawfile::Checkpoint cp;
    cp.highest = 1;
    cp.next_free = 2 + 2;
    cp.last_record = preformatted() ? 400 : 3;
    std::string base = cp.Bytes() + rawfile::Header().Bytes() + rawfile::Text({Tag("first", 0)}, 1);
    if (preformatted()) base.resize(400 * 128, ' ');
    h.WriteFile("BBS/MESSAGES", base);
  }
  void TearDown() override { Conferences() = ConferenceState(); }
  bool preformatted() const { return GetParam(); }

  // A split reply of three parts, then a message entered online.
  void PostSeveral() {
    ActiveCountCache cache;
    RbbsPost post;
    RbbsMessageHeader header = ReplyPostHeader(QwkMessageHeader());
    ASSERT_EQ(BeginRbbsPost(&post, &cache, header, 2), PostResult::kPosted);
    const int lines[] = {3, 200, 1};
    for (int part = 0; part < 3; ++part) {
      if (part > 0) {
        ASSERT_EQ(BeginRbbsContinuation(&post, header), PostResult::kPosted);
      }
      std::string text = PostText(Tag("part" + std::to_string(part), lines[part]), lines[part]);
      const size_t first = std::min<size_t>(200, text.size() / 2);
      WriteRbbsText(&post, text.substr(0, first));
      ASSERT_EQ(FinishRbbsPost(&post, text.substr(first), false, part < 2), PostResult::kPosted);
    }
    CloseRbbsPost(&post);
    std::string online = PostText(Tag("online", 12), 12);
    online.pop_back();
    std::vector<std::string> entered;
    for (size_t start = 0; start <= online.size();) {
      size_t cut = online.find(kSep, start);
      if (cut == std::string::npos) cut = online.size();
      entered.push_back(online.substr(start, cut - start));
      start = cut + 1;
    }
    ASSERT_EQ(PostOnlineRbbsMessage(OnlinePostHeader("ALL", "S", false), entered, {}),
              PostResult::kPosted);
  }

  testing::DoorHarness h;
};

TEST_P(PostCrashTest, EveryCutOffStateReadsCorrectlyAndTakesTheNextPost) {
  const testing::FileStates initial = {{kMessagePath, h.ReadFile("BBS/MESSAGES")}};
  testing::RecordingEnv recording(h.env(), IsMessageFile);
  Door().platform.env = &recording;
  PostSeveral();
  const std::vector<testing::FileChange> changes = recording.changes;
  const std::string final_state = h.ReadFile("BBS/MESSAGES");
  ASSERT_GE(changes.size(), 12u);

  const Listing all = {{1, Tag("first", 0)},
                       {2, Tag("part0", 3)},
                       {3, Tag("part1", 200)},
                       {4, Tag("part2", 1)},
                       {5, Tag("online", 12)}};
  EXPECT_EQ(ReadBack(final_state, preformatted()).by_checkpoint, all);

  Door().platform.env = h.env();
  const testing::FileStates last = testing::ForEveryCutOff(
      initial, changes, [&](const testing::FileStates& files, const std::string& where) {
        SCOPED_TRACE(where);
        const std::string& state = files.at(kMessagePath);
        Readings seen = ReadBack(state, preformatted());
        ASSERT_LE(seen.walked.size(), all.size());
        EXPECT_EQ(seen.walked, Listing(all.begin(), all.begin() + seen.walked.size()))
            << "only whole messages, in order";

        // The next writer finds its way in; what any reader saw stays true.
        h.WriteFile("BBS/MESSAGES", state);
        std::vector<std::string> lines = {Tag("later", 2), Tag("later", 2) + " line 0 of the text",
                                          Tag("later", 2) + " line 1 of the text"};
        ASSERT_EQ(PostOnlineRbbsMessage(OnlinePostHeader("ALL", "S", false), lines, {}),
                  PostResult::kPosted);
        Readings after = ReadBack(h.ReadFile("BBS/MESSAGES"), preformatted());
        Listing expected = seen.walked;
        expected.emplace_back(expected.back().first + 1, Tag("later", 2));
        EXPECT_EQ(after.by_checkpoint, expected);
      });
  EXPECT_EQ(last.at(kMessagePath), final_state);
}

// Until its text is down a new message stands as a killed header carrying the
// last number already posted, so a writer cut off there leaves no second
// message of the number the next post takes; its own header follows.
TEST_P(PostCrashTest, TheProvisionalHeaderCarriesTheLastNumberPosted) {
  testing::RecordingEnv recording(h.env(), IsMessageFile);
  Door().platform.env = &recording;
  PostSeveral();
  struct Written {
    int32_t number;
    uint8_t active;
    bool operator==(const Written&) const = default;
  };
  std::vector<std::pair<Written, Written>> posts;  // provisional, then final
  const std::vector<testing::FileChange>& ops = recording.changes;
  for (size_t i = 0; i + 1 < ops.size(); ++i) {
    if (ops[i].kind != testing::FileChange::kWrite || ops[i].offset == 0 ||
        ops[i].data.size() <= 128)
      continue;
    const RbbsMessageHeader provisional(ops[i].data.substr(0, 128));
    ASSERT_EQ(ops[i + 1].offset, ops[i].offset) << "the final header goes over it";
    ASSERT_EQ(ops[i + 1].data.size(), 128u);
    const RbbsMessageHeader final_header(ops[i + 1].data);
    posts.push_back({{provisional.MsgNumber(), provisional.ActiveFlag()},
                     {final_header.MsgNumber(), final_header.ActiveFlag()}});
  }
  const std::vector<std::pair<Written, Written>> expected = {
      {{1, kMsgKilled}, {2, kMsgActive}},
      {{2, kMsgKilled}, {3, kMsgActive}},
      {{3, kMsgKilled}, {4, kMsgActive}},
      {{4, kMsgKilled}, {5, kMsgActive}},
  };
  EXPECT_TRUE(posts == expected) << posts.size() << " posts";
}

INSTANTIATE_TEST_SUITE_P(BothLayouts, PostCrashTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Preformatted" : "Growing"; });

}  // namespace
}  // namespace lark
