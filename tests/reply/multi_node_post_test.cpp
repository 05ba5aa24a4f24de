// Several door processes posting into one message file at once (the
// byte-range locks on the flags files are taken under every network type),
// and posting processes killed at random moments.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "platform/keyboard.h"
#include "platform/posix_env.h"
#include "platform/screen.h"
#include "post_test_support.h"
#include "rbbs/conference_state.h"
#include "rbbs/rbbs_raw.h"
#include "reply/flag_addressee.h"
#include "reply/rbbs_post.h"
#include "reply/rbbs_post_header.h"
#include "session/door_context.h"
#include "session/locks.h"
#include "support/door_harness.h"
#include "support/env_wrapper.h"
#include "support/node_clock.h"

namespace lark {
namespace {

using postcheck::PostText;
using postcheck::Tag;

constexpr char kMessagePath[] = "C:\\BBS\\MESSAGES";

// A node's Env that counts the file operations that change a file or a
// lock, and kills the node (SIGKILL, as a crash would) just before the one
// chosen: a kill at a point of the node's own progress, whatever the
// machine's speed.
class KillingEnv : public testing::EnvWrapper {
 public:
  using EnvWrapper::EnvWrapper;
  int operations() const { return operations_; }
  void KillBefore(int operation) { kill_before_ = operation; }

  DosStatus OpenFile(std::string_view p, OpenMode mode, std::unique_ptr<File>* file) override {
    Step();
    const int error = EnvWrapper::OpenFile(p, mode, file);
    if (error == kOk) *file = std::make_unique<Counted>(std::move(*file), this);
    return error;
  }
  DosStatus SetFileStamp(std::string_view p, DosStamp stamp) override {
    Step();
    return EnvWrapper::SetFileStamp(p, stamp);
  }
  DosStatus DeleteFile(std::string_view p) override {
    Step();
    return EnvWrapper::DeleteFile(p);
  }
  DosStatus RenameFile(std::string_view from, std::string_view to) override {
    Step();
    return EnvWrapper::RenameFile(from, to);
  }
  DosStatus DeleteMatching(std::string_view pattern) override {
    Step();
    return EnvWrapper::DeleteMatching(pattern);
  }

 private:
  class Counted : public testing::FileWrapper {
   public:
    Counted(std::unique_ptr<File> target, KillingEnv* env)
        : FileWrapper(std::move(target)), env_(env) {}
    DosStatus WriteAt(int64_t offset, std::string_view data) override {
      env_->Step();
      return FileWrapper::WriteAt(offset, data);
    }
    DosStatus Append(std::string_view data) override {
      env_->Step();
      return FileWrapper::Append(data);
    }
    DosStatus Truncate(int64_t size) override {
      env_->Step();
      return FileWrapper::Truncate(size);
    }
    DosStatus Sync() override {
      env_->Step();
      return FileWrapper::Sync();
    }
    bool TryLock(int64_t offset, int64_t length) override {
      env_->Step();
      return FileWrapper::TryLock(offset, length);
    }
    void Unlock(int64_t offset, int64_t length) override {
      env_->Step();
      FileWrapper::Unlock(offset, length);
    }

   private:
    KillingEnv* env_;
  };

  void Step() {
    if (++operations_ == kill_before_) kill(getpid(), SIGKILL);
  }

  int operations_ = 0;
  int kill_before_ = 0;  // 0: never
};

// Runs `work` as one node in a child process with its own Env, door context
// and flags files; the exit status is work's result (9: the call ended).
pid_t StartNode(const std::string& root, bool preformatted, int16_t network_type,
                const std::function<int(KillingEnv&)>& work) {
  std::fflush(nullptr);
  pid_t pid = fork();
  if (pid != 0) return pid;
  int status = 8;
  try {
    DriveMap drives;
    std::string message;
    int error = 0;
    std::unique_ptr<Env> posix;  // none: the node ends with status 8
    if (ParseDriveMap("C=" + root, &drives, &message) == kOk)
      posix = NewPosixEnv(drives, root + "/DOOR", &error);
    testing::NodeClock clock(50, 300);
    LocalScreen screen;
    NoKeyboard keyboard;
    if (posix) {
      KillingEnv env(posix.get());
      Platform platform;
      platform.env = &env;
      platform.clock = &clock;
      platform.screen = &screen;
      platform.keyboard = &keyboard;
      ResetDoorContext(platform);
      Conferences() = ConferenceState();
      DoorSession& s = Session();
      s.LocalMode = true;
      s.NetworkType = network_type;
      s.HomeDir = "C:\\DOOR";
      s.FirstName = "JANE";
      s.LastName = "ROE";
      CurrentConferenceState& c = CurrentConf();
      c.CurrentConference = 1;
      c.Record.Name = "MAIN";
      c.Record.MsgFile = kMessagePath;
      c.Record.UserFile = "C:\\BBS\\USERS";
      c.Record.AliasFile = "NONE";
      c.Record.BaseType = preformatted ? "Y" : "N";
      OpenFlagsFile(kDoorFlagsTag);
      OpenFlagsFile(kMessagePath);
      status = work(env);
    }
  } catch (const DoorExit&) {
    status = 9;
  }
  _exit(status);
}

int ExitStatus(pid_t pid) {
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

// One reply as the reply run posts it: the text in two pieces, then the
// addressee's flag.  0 when posted.
int PostOneReply(ActiveCountCache* cache, const std::string& tag, int lines, bool flag_addressee) {
  QwkMessageHeader reply;
  reply.SetFrom("JANE ROE");
  reply.SetTo("BOB SMITH");
  reply.SetSubject(tag);
  reply.SetDate("12-01-26");
  reply.SetTime("10:00");
  RbbsPost post;
  const std::string text = PostText(tag, lines);
  const int estimate = 1 + static_cast<int>(text.size() / 128);
  if (BeginRbbsPost(&post, cache, ReplyPostHeader(reply), estimate) != PostResult::kPosted) {
    CloseRbbsPost(&post);
    return 1;
  }
  WriteRbbsText(&post, text.substr(0, text.size() / 2));
  PostResult finished = FinishRbbsPost(&post, text.substr(text.size() / 2), false, false);
  CloseRbbsPost(&post);
  if (finished != PostResult::kPosted) return 2;
  if (flag_addressee) FlagAddresseeMail("BOB SMITH", AddresseeVariant::kReply);
  return 0;
}

class MultiNodePostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(h.HostPath("BBS"));
    rawfile::UserRecord bob;
    bob.name = "BOB SMITH";
    h.WriteFile("BBS/USERS", bob.Bytes());  // one record: every name hashes to it
  }
  void WriteBase(int last_record, bool preformatted) {
    rawfile::Checkpoint cp;
    cp.highest = 0;
    cp.next_free = 2;
    cp.last_record = last_record;
    cp.max_active = 30000;
    std::string base = cp.Bytes();
    if (preformatted) base.resize(static_cast<size_t>(last_record) * 128, ' ');
    h.WriteFile("BBS/MESSAGES", base);
  }

  testing::DoorHarness h;
};

// Plain DOS (0) as well as NetBIOS (6): local calls, mailer events and other
// nodes run at once on this host whatever the network type says.
class NetworkTypePostTest : public MultiNodePostTest,
                            public ::testing::WithParamInterface<int16_t> {};

TEST_P(NetworkTypePostTest, EightNodesPostingAtOnceLoseAndMixNothing) {
  constexpr int kNodes = 8;
  constexpr int kReplies = 200;
  WriteBase(1, false);
  const std::string original_checkpoint = h.ReadFile("BBS/MESSAGES").substr(0, 128);
  auto lines_of = [](int node, int reply) { return 1 + (node * 7 + reply * 3) % 30; };
  auto tag_of = [&](int node, int reply) {
    return Tag('N' + std::to_string(node) + "R" + std::to_string(reply), lines_of(node, reply));
  };

  std::vector<pid_t> nodes;
  for (int node = 0; node < kNodes; ++node) {
    nodes.push_back(StartNode(h.root(), false, GetParam(), [&, node](KillingEnv&) {
      ActiveCountCache cache;
      for (int reply = 0; reply < kReplies; ++reply) {
        int rc = PostOneReply(&cache, tag_of(node, reply), lines_of(node, reply), reply % 10 == 0);
        if (rc != 0) return rc;
      }
      return 0;
    }));
  }
  for (pid_t pid : nodes) EXPECT_EQ(ExitStatus(pid), 0);

  const std::string bytes = h.ReadFile("BBS/MESSAGES");
  postcheck::Readings seen = postcheck::ReadBack(bytes, false);
  ASSERT_EQ(seen.by_checkpoint.size(), static_cast<size_t>(kNodes * kReplies));
  EXPECT_EQ(seen.walked, seen.by_checkpoint);
  std::set<std::string> tags;
  std::map<int, int> next_reply_of_node;
  for (size_t i = 0; i < seen.by_checkpoint.size(); ++i) {
    const auto& [number, tag] = seen.by_checkpoint[i];
    EXPECT_EQ(number, static_cast<int64_t>(i + 1));
    tags.insert(tag);
    // Each node's replies keep their order.
    int node = std::atoi(tag.c_str() + 1);
    int reply = std::atoi(tag.c_str() + tag.find('R') + 1);
    EXPECT_EQ(reply, next_reply_of_node[node]++) << tag;
  }
  EXPECT_EQ(tags.size(), static_cast<size_t>(kNodes * kReplies)) << "every reply once";

  // The checkpoint as the BBS reads it, its other bytes as they were.
  const postcheck::StoredCheckpoint cp = postcheck::CheckpointOf(bytes);
  EXPECT_EQ(cp.highest, kNodes * kReplies);
  EXPECT_EQ(cp.first_header, 2);
  EXPECT_EQ(bytes.size(), static_cast<size_t>(cp.next_free - 1) * 128);
  EXPECT_EQ(cp.last_record, cp.next_free - 1);
  std::string checkpoint = bytes.substr(0, 128);
  for (size_t at : {0, 74, 81}) checkpoint.replace(at, 7, original_checkpoint.substr(at, 7));
  checkpoint[7] = original_checkpoint[7];
  EXPECT_EQ(checkpoint, original_checkpoint);
  EXPECT_EQ(rawfile::Int16At(h.ReadFile("BBS/USERS"), 56) & 0x0200, 0x0200);
}

INSTANTIATE_TEST_SUITE_P(DosAndNetBios, NetworkTypePostTest, ::testing::Values(0, 6));

class KilledPosterTest : public MultiNodePostTest, public ::testing::WithParamInterface<bool> {};

TEST_P(KilledPosterTest, KillingAPosterAtRandomNeverLeavesAMisreadFile) {
  const bool preformatted = GetParam();
  WriteBase(preformatted ? 150000 : 1, preformatted);
  std::mt19937 random(20261223);
  postcheck::Listing seen_before;
  constexpr int kRounds = 25;
  // Far more replies than the kill leaves a poster, and few enough that even
  // the preformatted base never fills.
  constexpr int kMostPerRound = 200;
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const uint32_t pick = random();
    pid_t victim = StartNode(h.root(), preformatted, 6, [round, pick](KillingEnv& env) {
      ActiveCountCache cache;
      const int at_start = env.operations();
      for (int reply = 0; reply < kMostPerRound; ++reply) {
        // The first reply (one line, the fewest operations) is posted whole;
        // the kill then falls before any one file operation of about the next
        // three replies, each longer than the first.
        if (reply == 1) {
          const int first_reply = env.operations() - at_start;
          env.KillBefore(env.operations() + 1 + static_cast<int>(pick % (3 * first_reply)));
        }
        const int lines = 1 + (reply * 37) % 200;  // up to about 45 records
        const std::string tag =
            Tag('K' + std::to_string(round) + "R" + std::to_string(reply), lines);
        if (PostOneReply(&cache, tag, lines, false) != 0) return 1;
      }
      return 0;
    });
    EXPECT_EQ(ExitStatus(victim), 100 + SIGKILL) << "killed while posting";

    postcheck::Readings seen = postcheck::ReadBack(h.ReadFile("BBS/MESSAGES"), preformatted);
    // Nothing a reader saw before is gone or changed.
    ASSERT_GE(seen.by_checkpoint.size(), seen_before.size() + 1) << "the first reply is posted";
    EXPECT_TRUE(std::equal(seen_before.begin(), seen_before.end(), seen.by_checkpoint.begin()));
    seen_before = seen.walked;
  }
  // A last poster takes the file over from whatever the last kill left.
  pid_t last = StartNode(h.root(), preformatted, 6, [](KillingEnv&) {
    ActiveCountCache cache;
    return PostOneReply(&cache, Tag("LAST", 3), 3, false);
  });
  EXPECT_EQ(ExitStatus(last), 0);
  postcheck::Readings final_reading = postcheck::ReadBack(h.ReadFile("BBS/MESSAGES"), preformatted);
  ASSERT_EQ(final_reading.by_checkpoint.size(), seen_before.size() + 1);
  EXPECT_TRUE(
      std::equal(seen_before.begin(), seen_before.end(), final_reading.by_checkpoint.begin()));
  EXPECT_EQ(final_reading.by_checkpoint.back().second, Tag("LAST", 3));
}

INSTANTIATE_TEST_SUITE_P(BothLayouts, KilledPosterTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Preformatted" : "Growing"; });

}  // namespace
}  // namespace lark
