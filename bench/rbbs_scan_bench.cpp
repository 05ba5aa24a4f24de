// The search for new messages and a full header walk over a full-sized
// message file (9,999 messages, texts of 1 to 50 records), beside one plain
// sequential read of the same file.  All three run through the door's file
// layer; the scans hold one 50-record chunk in memory at a time.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include "bench_check.h"
#include "platform/posix_env.h"
#include "rbbs/rbbs_message_file.h"

namespace lark {
namespace {

constexpr int kMessages = 9999;

// Builds the file once per run in a temporary directory.
class ScanFile {
 public:
  ScanFile() {
    std::string pattern = (std::filesystem::temp_directory_path() / "rbbs-bench-XXXXXX").string();
    dir_ = mkdtemp(pattern.data()) ? pattern : "/tmp";
    // The fixed seed gives the same text lengths in every run, so timings of different runs are
    // taken on the same file.
    std::mt19937 random(4242);
    std::uniform_int_distribution<int> text_records(1, 50);
    std::ofstream out(dir_ + "/MAIN.MSG", std::ios::binary);
    // Counted in records from 1, and record 1 is the checkpoint.
    int64_t next_free = 2;
    std::string body;
    for (int n = 1; n <= kMessages; ++n) {
      // Both ends of the distribution are included, so a message takes 2 to 51 records with its
      // header.
      int blocks = 1 + text_records(random);
      RbbsMessageHeader h;
      h.SetMsgNumber(n);
      h.SetFrom("SOME CALLER");
      h.SetTo("ALL");
      h.SetHeaderCount(1);
      h.SetActiveFlag(kMsgActive);
      h.SetBlockCount(blocks);
      h.SetReceivedDate(std::string(3, '\0'));
      h.SetReceivedTime(std::string(3, '\0'));
      body += h.record().bytes();
      // The header is one of the blocks. If 2 text records are drawn, blocks is 3, two records of
      // text follow the header, and next_free moves from 2 to 5.
      body += std::string(static_cast<size_t>(blocks - 1) * kRbbsRecordSize, 'x');
      next_free += blocks;
    }
    // The totals are known only after the loop, yet the checkpoint must come first in the file;
    // this is why the messages are gathered in body and written after it.
    RbbsCheckpoint cp;
    cp.SetHighestMsgNumber(kMessages);
    cp.SetFirstHeaderRecord(2);
    cp.SetNextFreeRecord(static_cast<int32_t>(next_free));
    cp.SetLastRecord(static_cast<int32_t>(next_free - 1));
    out << cp.record().bytes() << body;
    size_ = static_cast<int64_t>(kRbbsRecordSize + body.size());
    // Flushes what the stream still buffers, so the file is whole before it is opened through
    // env_.
    out.close();

    DriveMap drives;
    std::string message;
    bench::CheckOk(ParseDriveMap("C=" + dir_, &drives, &message), "the drive map");
    int error = 0;
    env_ = NewPosixEnv(drives, dir_, &error);
  }
  ~ScanFile() { std::filesystem::remove_all(dir_); }

  std::unique_ptr<File> Open() {
    std::unique_ptr<File> file;
    bench::CheckOk(env_->OpenFile("C:\\MAIN.MSG", OpenMode::kInput, &file), "opening MAIN.MSG");
    return file;
  }
  int64_t size() const { return size_; }

 private:
  std::string dir_;
  int64_t size_ = 0;
  std::unique_ptr<Env> env_;
};

// Built on first use and shared by the three benchmarks, each of which opens its own handle
// outside its timed loop.
ScanFile& TheFile() {
  static ScanFile file;
  return file;
}

void BM_SequentialRead(benchmark::State& state) {
  std::unique_ptr<File> file = TheFile().Open();
  const size_t block = 64 * 1024;
  std::string buffer;
  for (auto _ : state) {
    int64_t total = 0;
    for (int64_t offset = 0; offset < TheFile().size(); offset += block) {
      bench::CheckOk(file->ReadAt(offset, block, &buffer), "reading MAIN.MSG");
      // The last block may be shorter than 64 KB, so the bytes really read are added, not the
      // block size.
      total += static_cast<int64_t>(buffer.size());
    }
    benchmark::DoNotOptimize(total);
  }
  state.SetBytesProcessed(state.iterations() * TheFile().size());
}
BENCHMARK(BM_SequentialRead)->Unit(benchmark::kMillisecond);

// The first message after 9,998 is the last of the file: the whole data is
// scanned.
void BM_FindMessageAfter(benchmark::State& state) {
  std::unique_ptr<File> file = TheFile().Open();
  FindResult result;
  for (auto _ : state) {
    // The scan starts one record in, past the checkpoint, where the first header stands.
    result = FindMessageAfter(*file, kRbbsRecordSize, TheFile().size(), kMessages - 1);
    benchmark::DoNotOptimize(result);
  }
  // A scan that stopped early would show a speed it did not earn, so the outcome is checked, after
  // the loop where it costs no timed work.
  if (result.outcome != FindOutcome::kFound) state.SkipWithError("last message not found");
  state.SetBytesProcessed(state.iterations() * TheFile().size());
}
BENCHMARK(BM_FindMessageAfter)->Unit(benchmark::kMillisecond);

void BM_FullHeaderWalk(benchmark::State& state) {
  std::unique_ptr<File> file = TheFile().Open();
  int64_t headers = 0;
  for (auto _ : state) {
    // Set back for each pass, so that the check below compares one walk, not their sum, with
    // 9,999.
    headers = 0;
    WalkMessageHeaders(*file, kRbbsRecordSize, TheFile().size(), [&](const HeaderWalkStep& step) {
      // Steps without a valid header are passed over uncounted, and the walk goes on after them.
      headers += step.valid ? 1 : 0;
      return true;
    });
    benchmark::DoNotOptimize(headers);
  }
  if (headers != kMessages) state.SkipWithError("header count wrong");
  state.SetBytesProcessed(state.iterations() * TheFile().size());
  state.counters["headers"] = static_cast<double>(headers);
}
BENCHMARK(BM_FullHeaderWalk)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace lark
