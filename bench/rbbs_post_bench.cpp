// Posting 5,000 replies into one conference's message file under network
// type 6 (each post takes and releases "MESSAGE" on the flags file), beside
// the raw cost of writing the same bytes (each message's records and the
// checkpoint) through the same file layer in the same run.  Both report
// replies per second.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench_check.h"
#include "platform/keyboard.h"
#include "platform/posix_env.h"
#include "platform/screen.h"
#include "platform/system_clock.h"
#include "qwk/qwk_header.h"
#include "rbbs/conference_state.h"
#include "reply/rbbs_post.h"
#include "reply/rbbs_post_header.h"
#include "session/door_context.h"
#include "session/locks.h"

namespace lark {
namespace {

constexpr int kReplies = 5000;
constexpr char kMessagePath[] = "C:\\BBS\\MESSAGES";

// Texts of 1 to 8 lines of about 60 characters: 1 to 4 records.
std::string ReplyText(int n) {
  // Each line ends in the byte E3, the QWK line end. A text has n % 8 + 1 lines: n = 0 gives one
  // line of 63 bytes, n = 4999 gives eight of 66, which is 528 bytes and fills five records of
  // 128.
  std::string text;
  for (int line = 0; line <= n % 8; ++line) {
    text += "Reply " + std::to_string(n) + " line " + std::to_string(line) +
            " with some words to fill it out to a usual width" + '\xE3';
  }
  return text;
}

// A node on a temporary drive C with the flags files of network type 6.
class PostBench {
 public:
  PostBench() {
    // mkdtemp writes the finished name over the X's in place, so it is given the string's own
    // writable buffer.
    std::string pattern = (std::filesystem::temp_directory_path() / "post-bench-XXXXXX").string();
    root_ = mkdtemp(pattern.data()) ? pattern : "/tmp";
    std::filesystem::create_directories(root_ + "/BBS");
    std::filesystem::create_directories(root_ + "/DOOR");
    DriveMap drives;
    std::string message;
    int error = 0;
    bench::CheckOk(ParseDriveMap("C=" + root_, &drives, &message), "the drive map");
    env_ = NewPosixEnv(drives, root_ + "/DOOR", &error);
    Platform platform;
    platform.env = env_.get();
    platform.clock = &clock_;
    platform.screen = &screen_;
    platform.keyboard = &keyboard_;
    // The platform holds plain pointers to members of this object, so the context has to let go of
    // them before those members are destroyed.
    ResetDoorContext(platform);
    Conferences() = ConferenceState();
    Session().LocalMode = true;
    Session().NetworkType = 6;
    Session().HomeDir = "C:\\DOOR";
    CurrentConferenceState& c = CurrentConf();
    c.Record.MsgFile = kMessagePath;
    c.Record.BaseType = "N";
    // Both flags files are opened here, on the first call of Bench(), which keeps their opening
    // out of the timed loops.
    OpenFlagsFile(kDoorFlagsTag);
    OpenFlagsFile(kMessagePath);
    // The texts are built ahead so that formatting them is not timed.
    for (int n = 0; n < kReplies; ++n) texts_.push_back(ReplyText(n));
  }
  ~PostBench() {
    // The flags files are closed while the context still has its environment. The context then
    // drops its pointers, and env_, clock_ and the other members go after this body has run.
    CloseFlagsFiles();
    ResetDoorContext(Platform());
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }

  // An empty message file.
  void ResetBase() {
    std::unique_ptr<File> file;
    bench::CheckOk(env_->OpenFile(kMessagePath, OpenMode::kOutput, &file),
                   "creating the message file");
    // Record 1 is the checkpoint itself, so an empty base has its first header and its next free
    // record at 2 and its last record at 1. The limit of 9,999 lies above the 5,000 replies of one
    // pass.
    RbbsCheckpoint checkpoint;
    checkpoint.SetHighestMsgNumber(0);
    checkpoint.SetFirstHeaderRecord(2);
    checkpoint.SetNextFreeRecord(2);
    checkpoint.SetLastRecord(1);
    checkpoint.SetMaxActiveMessages(9999);
    bench::CheckOk(file->WriteAt(0, checkpoint.record().bytes()), "writing the checkpoint");
  }

  Env* env() { return env_.get(); }
  const std::vector<std::string>& texts() const { return texts_; }

 private:
  std::string root_;
  std::unique_ptr<Env> env_;
  SystemClock clock_;
  LocalScreen screen_;
  NoKeyboard keyboard_;
  std::vector<std::string> texts_;
};

// Built on first use and shared by both benchmarks, so neither may count on the message file the
// other left; each calls ResetBase first.
PostBench& Bench() {
  static PostBench bench;
  return bench;
}

void BM_PostReplies(benchmark::State& state) {
  PostBench& bench = Bench();
  QwkMessageHeader reply;
  reply.SetFrom("JANE ROE");
  reply.SetTo("ALL");
  reply.SetSubject("BENCH");
  reply.SetDate("12-01-26");
  reply.SetTime("10:00");
  const RbbsMessageHeader header = ReplyPostHeader(reply);
  for (auto _ : state) {
    state.PauseTiming();
    bench.ResetBase();
    state.ResumeTiming();
    // One cache serves all posts of a pass. It is new for each pass because ResetBase has just
    // emptied the file, and a count kept from the pass before would no longer fit.
    ActiveCountCache cache;
    for (const std::string& text : bench.texts()) {
      RbbsPost post;
      // Never less than the records the text itself fills: 528 bytes give 1 + 4 = 5, the exact
      // need, while 512 bytes give 5 where 4 would hold them.
      const int estimate = 1 + static_cast<int>(text.size() / 128);
      // A post is begun, finished and closed in that order, and the text is handed over only when
      // the beginning succeeded.
      if (BeginRbbsPost(&post, &cache, header, estimate) != PostResult::kPosted ||
          FinishRbbsPost(&post, text, false, false) != PostResult::kPosted) {
        state.SkipWithError("post refused");
        return;
      }
      CloseRbbsPost(&post);
    }
  }
  // The library multiplies the 5,000 by the number of passes and divides by the timed seconds, so
  // 10 passes in 2 seconds show as 25,000.
  state.counters["replies/s"] = benchmark::Counter(static_cast<double>(kReplies),
                                                   benchmark::Counter::kIsIterationInvariantRate);
}

// The same message records and checkpoint writes, without locks, opens or
// checks: one write of each message and one of the checkpoint.
void BM_RawWriteSameBytes(benchmark::State& state) {
  PostBench& bench = Bench();
  RbbsMessageHeader header;
  header.SetActiveFlag(kMsgActive);
  for (auto _ : state) {
    state.PauseTiming();
    bench.ResetBase();
    std::unique_ptr<File> file;
    bench::CheckOk(bench.env()->OpenFile(kMessagePath, OpenMode::kBinary, &file),
                   "opening the message file");
    RbbsCheckpoint checkpoint;
    state.ResumeTiming();
    int32_t next = 2;
    for (size_t n = 0; n < bench.texts().size(); ++n) {
      std::string text = bench.texts()[n];
      // Rounds up to whole records, padded with blanks: 63 bytes become 128 and 528 become 640,
      // while 512 stay as they are.
      text.resize((text.size() + 127) / 128 * 128, ' ');
      // The count includes the header's own record. The first text fills one record, so blocks is
      // 2 and the next message starts at record 4.
      const int32_t blocks = 1 + static_cast<int32_t>(text.size() / 128);
      header.SetMsgNumber(static_cast<int32_t>(n + 1));
      header.SetBlockCount(blocks);
      bench::CheckOk(file->WriteAt(RecordOffset(next), header.record().bytes() + text),
                     "writing a message");
      next += blocks;
      checkpoint.SetHighestMsgNumber(static_cast<int32_t>(n + 1));
      checkpoint.SetNextFreeRecord(next);
      bench::CheckOk(file->WriteAt(0, checkpoint.record().bytes()), "writing the checkpoint");
    }
  }
  state.counters["replies/s"] = benchmark::Counter(static_cast<double>(kReplies),
                                                   benchmark::Counter::kIsIterationInvariantRate);
}

BENCHMARK(BM_PostReplies)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawWriteSameBytes)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace lark
