// Nodelist lookups on a nodelist of the size of a real one (about 40000
// nodes), beside the raw cost of reading the same data file through the
// door's file layer in the same pieces.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "bench_check.h"
#include "fidonet/nodelist.h"
#include "platform/env.h"
#include "platform/posix_env.h"

namespace lark {
namespace {

constexpr int kNets = 400;
constexpr int kNodesPerNet = 100;

// A temporary drive C holding LKSPNODE.DIX and LKSPNODE.DAT.
class NodelistDrive {
 public:
  NodelistDrive() {
    char pattern[] = "/tmp/lark-nodelist-XXXXXX";
    root_ = mkdtemp(pattern);
    DriveMap map;
    std::string message;
    bench::CheckOk(ParseDriveMap("C=" + root_, &map, &message), "the drive map");
    int error = 0;
    env_ = NewPosixEnv(map, root_, &error);
    std::string index, data;
    for (int net = 1; net <= kNets; ++net) {
      NodeIndexEntry entry;
      entry.Set(net == 1 ? 'Z' : 'N', static_cast<int16_t>(net),
                static_cast<int32_t>(data.size() + 1));
      index += entry.bytes();
      for (int node = 0; node < kNodesPerNet; ++node) {
        NodeRecord r;
        r.SetSysopName("Sysop " + std::to_string(net) + " " + std::to_string(node));
        r.SetAddress(1, static_cast<int16_t>(net), static_cast<int16_t>(node));
        r.SetPhone("1-555-" + std::to_string(node));
        data += r.bytes();
      }
    }
    Write("C:\\LKSPNODE.DIX", index);
    Write("C:\\LKSPNODE.DAT", data);
  }
  ~NodelistDrive() { std::system(("rm -rf '" + root_ + "'").c_str()); }
  Env* env() { return env_.get(); }

 private:
  void Write(const std::string& path, const std::string& bytes) {
    std::unique_ptr<File> f;
    bench::CheckOk(env_->OpenFile(path, OpenMode::kOutput, &f), path);
    bench::CheckOk(f->WriteAt(0, bytes), path);
  }
  std::string root_;
  std::unique_ptr<Env> env_;
};

NodelistDrive& Drive() {
  static NodelistDrive drive;
  return drive;
}

// The last net's last node: the whole index is walked.
void BM_FindNodeByIdLastNet(benchmark::State& state) {
  NodeFound found;
  for (auto _ : state) {
    benchmark::DoNotOptimize(FindNodeById(Drive().env(), "C:\\LKSPNODE.DIX", "C:\\LKSPNODE.DAT", 1,
                                          kNets, kNodesPerNet - 1, &found));
  }
}
BENCHMARK(BM_FindNodeByIdLastNet);

// A name found nowhere: every piece of the data is read and passed over.
void BM_SysopSearchWholeFile(benchmark::State& state) {
  for (auto _ : state) {
    int64_t resume = 0;
    benchmark::DoNotOptimize(
        FindNodesBySysop(Drive().env(), "C:\\LKSPNODE.DAT", "nobody", &resume));
  }
  state.SetBytesProcessed(state.iterations() * kNets * kNodesPerNet *
                          static_cast<int64_t>(kNodeRecordSize));
}
BENCHMARK(BM_SysopSearchWholeFile);

// A name in every record: the first batch of 20 is found in the first piece.
void BM_SysopSearchFirstBatch(benchmark::State& state) {
  for (auto _ : state) {
    int64_t resume = 0;
    benchmark::DoNotOptimize(FindNodesBySysop(Drive().env(), "C:\\LKSPNODE.DAT", "sysop", &resume));
  }
}
BENCHMARK(BM_SysopSearchFirstBatch);

// The raw cost: the same data file read in the same 4500-byte pieces.
void BM_RawReadOfTheData(benchmark::State& state) {
  for (auto _ : state) {
    std::unique_ptr<File> f;
    bench::CheckOk(Drive().env()->OpenFile("C:\\LKSPNODE.DAT", OpenMode::kInput, &f),
                   "opening LKSPNODE.DAT");
    std::string piece;
    for (int64_t at = 0; f->ReadAt(at, 4500, &piece) == 0 && !piece.empty(); at += 4500) {
      benchmark::DoNotOptimize(piece);
    }
  }
  state.SetBytesProcessed(state.iterations() * kNets * kNodesPerNet *
                          static_cast<int64_t>(kNodeRecordSize));
}
BENCHMARK(BM_RawReadOfTheData);

}  // namespace
}  // namespace lark
