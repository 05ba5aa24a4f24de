// The door posting into an echo area while the area's tosser, another
// process, adds its own new message files there as tossers do: each file
// created exclusively, the next number tried when one is taken.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "fidonet/message/fido_message.h"
#include "rbbs/msgdir_fixture.h"
#include "reply_run_fixture.h"

namespace lark::replytest {
namespace {

constexpr int kDoorReplies = 300;
constexpr int kMostTossed = 150;

// What the tosser writes as its message `k`.
std::string TossedBytes(int k) {
  msgdir::Message m;
  m.from = "Far Away";
  m.subject = "Tossed " + std::to_string(k);
  m.text = "Tossed text " + std::to_string(k) + "\r";
  return m.Bytes();
}

// The tosser: until `stop` is readable (closed) or it has made kMostTossed,
// creates the next free n.msg of `dir` from 2 up, writes it in two parts
// with a pause between, and reports "n k" on `report`.
[[noreturn]] void RunTosser(const std::string& dir, int stop, int report) {
  int k = 0;
  for (int n = 2; n <= 4096 && k < kMostTossed; ++n) {
    pollfd p{stop, POLLIN, 0};
    if (poll(&p, 1, 0) > 0) break;
    const std::string path = dir + "/" + std::to_string(n) + ".msg";
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (fd < 0) continue;  // taken: the next number
    const std::string bytes = TossedBytes(k);
    bool whole = write(fd, bytes.data(), 100) == 100;
    usleep(200);
    whole = whole && write(fd, bytes.data() + 100, bytes.size() - 100) ==
                         static_cast<ssize_t>(bytes.size() - 100);
    close(fd);
    const std::string line = std::to_string(n) + " " + std::to_string(k++) + "\n";
    if (!whole || write(report, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
      _exit(1);
    usleep(300);
  }
  _exit(0);
}

class FidoPostRaceTest : public ReplyRunTest {
 protected:
  void SetUp() override {
    ReplyRunTest::SetUp();
    Door().conferences.Edit(3, [](ConferenceRecord& files) {
      files.Origin = "The Files Echo";
      files.AddOrigin = "Y";
    });
    h.WriteFile("BBS/FILES/1.msg", msgdir::Message().Bytes());  // the high-water mark
  }
};

TEST_F(FidoPostRaceTest, ATosserCreatingFilesMeanwhileLosesNothingAndNeitherDoesTheDoor) {
  const std::string dir = h.HostPath("BBS/FILES");
  int stop[2], report[2];
  ASSERT_EQ(pipe(stop), 0);
  ASSERT_EQ(pipe(report), 0);
  const pid_t tosser = fork();
  ASSERT_GE(tosser, 0);
  if (tosser == 0) {
    close(stop[1]);
    close(report[0]);
    RunTosser(dir, stop[0], report[1]);
  }
  close(stop[0]);
  close(report[1]);

  ReplyBlock r;
  r.conference = "3";
  std::string replies;
  for (int k = 0; k < kDoorReplies; ++k) replies += r.Bytes("Door post " + std::to_string(k));
  const ReplyRunSummary summary = Run(replies);

  close(stop[1]);
  std::string reported;
  char buffer[4096];
  for (ssize_t got; (got = read(report[0], buffer, sizeof buffer)) > 0;)
    reported.append(buffer, got);
  close(report[0]);
  int status = 0;
  ASSERT_EQ(waitpid(tosser, &status, 0), tosser);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(summary.posted, kDoorReplies);

  // Every file the tosser made holds its own bytes, whole.
  std::map<int, int> tossed;  // number -> k
  std::istringstream lines(reported);
  for (int n, k; lines >> n >> k;) tossed[n] = k;
  EXPECT_GT(tossed.size(), 20u) << "the tosser ran alongside the posting";
  for (const auto& [n, k] : tossed) {
    EXPECT_EQ(h.ReadFile("BBS/FILES/" + std::to_string(n) + ".msg"), TossedBytes(k))
        << n << ".msg, the tosser's message " << k;
  }
  // Every other message file is one of the door's replies, whole, each once.
  std::set<int> posted;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    const int n = std::atoi(name.c_str());
    if (n < 2 || tossed.count(n) || name.find(".msg") == std::string::npos) continue;
    const std::string file = h.ReadFile("BBS/FILES/" + name);
    ASSERT_GT(file.size(), kMsgHeaderSize) << name;
    const std::string body = file.substr(kMsgHeaderSize);
    EXPECT_EQ(MsgHeader(file).FromUser(), "John Smith") << name;
    const int k = std::atoi(body.c_str() + std::string("Door post ").size());
    EXPECT_EQ(body, "Door post " + std::to_string(k) +
                        "\r--- LKSP+ 4.00a\r * Origin: The Files Echo (0:0/0.0)\r" + '\0')
        << name;
    EXPECT_TRUE(posted.insert(k).second) << "reply " << k << " posted twice";
  }
  EXPECT_EQ(posted.size(), static_cast<size_t>(kDoorReplies));
}

}  // namespace
}  // namespace lark::replytest
