// The whole extraction run on a large board: 200 conferences of 5,000
// messages each (about 1 KB of text per message, about 1.15 GB of message
// files), a caller active in all of them with his pointers 20 messages below
// the top, so that 4,000 messages go into the packet.  Reported beside the
// raw cost, measured in the same run, of reading the same message files
// sequentially and writing as many bytes as the packet holds.
//
// The board is generated once into a cache folder beside this program
// (LARK_BENCH_CACHE names another) and reused by later runs.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include "bench_check.h"
#include "bench_message_file.h"
#include "platform/keyboard.h"
#include "platform/posix_env.h"
#include "platform/screen.h"
#include "platform/system_clock.h"
#include "qwk/extraction_run.h"
#include "rbbs/conference_state.h"
#include "rbbs/door_conf_user_record.h"
#include "rbbs/door_user_session.h"
#include "rbbs/rbbs_message_file.h"
#include "rbbs/rbbs_user_file.h"
#include "rbbs/rbbs_user_record.h"
#include "session/door_context.h"

namespace lark {
namespace {

constexpr int kConferences = 200;
constexpr int kMessagesPerConference = 5000;
constexpr int kNewPerConference = 20;
constexpr int kUserRecords = 16;
constexpr const char* kCaller = "JOHN SMITH";
// Bump when the generated layout changes, so an old cache is rebuilt.
constexpr const char* kCacheVersion = "extraction-board v2 200x5000";

namespace fs = std::filesystem;

std::string ConferenceName(int n) {
  std::string digits = std::to_string(n);
  return 'C' + std::string(3 - digits.size(), '0') + digits;
}
std::string MessageFile(int n) { return ConferenceName(n) + "M.DEF"; }

std::string CacheDir() {
  if (const char* dir = std::getenv("LARK_BENCH_CACHE")) return dir;
  std::error_code error;
  fs::path self = fs::read_symlink("/proc/self/exe", error);
  return ((error ? fs::current_path() : self.parent_path()) / "extraction-bench-cache").string();
}

// A user file with the caller where the BBS's hashing puts him, and the
// door's U.LKS with his record.
void WriteUserFiles(const fs::path& dir, int n) {
  UserHash hash;
  HashUserName(kCaller, kUserRecords, &hash);
  std::string users;
  for (int r = 1; r <= kUserRecords; ++r) {
    RbbsUserRecord record;
    record.SetName(r == hash.first ? kCaller : "OTHER " + std::to_string(r));
    record.SetSecurity(10);
    record.SetLastMsgRead(static_cast<int16_t>(kMessagesPerConference - kNewPerConference));
    users += record.record().bytes();
  }
  std::ofstream(dir / (ConferenceName(n) + "U.DEF"), std::ios::binary) << users;
  DoorConfUserRecord door;
  door.SetName(kCaller);
  door.SetNetFlags(2);
  std::ofstream(dir / (ConferenceName(n) + "U.LKS"), std::ios::binary) << door.record().bytes();
}

void BuildCacheIfMissing(const fs::path& dir) {
  const fs::path marker = dir / "COMPLETE";
  std::ifstream in(marker);
  std::string stamp;
  if (std::getline(in, stamp) && stamp == kCacheVersion) return;
  fs::create_directories(dir);
  std::mt19937 random(20261223);
  for (int n = 1; n <= kConferences; ++n) {
    bench::WriteBenchMessageFile((dir / MessageFile(n)).string(), kMessagesPerConference, kCaller,
                                 random);
    WriteUserFiles(dir, n);
  }
  std::ofstream(marker) << kCacheVersion << "\n";
}

// The board on drive C (the cache, only read), the packet in a fresh work
// folder on drive D.
class Board {
 public:
  Board() : cache_(CacheDir()) {
    BuildCacheIfMissing(cache_);
    for (int n = 1; n <= kConferences; ++n)
      message_bytes_ += static_cast<int64_t>(fs::file_size(cache_ / MessageFile(n)));
    std::string pattern = (fs::temp_directory_path() / "lark-extract-XXXXXX").string();
    work_ = mkdtemp(pattern.data()) ? pattern : "/tmp";
    DriveMap drives;
    std::string message;
    bench::CheckOk(
        ParseDriveMap("C=" + cache_.string() + ";D=" + work_.string(), &drives, &message),
        "the drive map");
    int error = 0;
    env_ = NewPosixEnv(drives, work_.string(), &error);
  }
  ~Board() {
    Conferences() = ConferenceState();
    ResetDoorContext(Platform());
    fs::remove_all(work_);
  }

  // A fresh call of the caller, in the work folder.
  void StartCall() {
    Platform platform;
    platform.env = env_.get();
    platform.clock = &clock_;
    platform.screen = &screen_;
    platform.keyboard = &keyboard_;
    ResetDoorContext(platform);
    Conferences() = ConferenceState();
    bench::CheckOk(Files().ChangeDirectory("D:\\"), "entering D:\\");
    DoorSession& s = Session();
    s.NodeId = "1";
    s.LocalMode = true;
    s.FirstName = "John";
    s.LastName = "Smith";
    s.FullName = s.UserName = s.MessageName = PadName(kCaller);
    s.Security = 10;
    DoorConfig& c = Config();
    c.PacketId = "BIGBBS";
    c.MaxMessages = 9999;
    c.SysopSecurity = 100;
    c.SysopMsgName = "SYSOP";
    c.ConferenceCount = kConferences;
    Door().conferences.clear();
    for (int n = 1; n <= kConferences; ++n) {
      ConferenceRecord r;
      r.Name = ConferenceName(n);
      r.UserFile = "C:\\" + ConferenceName(n) + "U.DEF";
      r.MsgFile = "C:\\" + MessageFile(n);
      r.ReadSecurity = 1;
      r.PostSecurity = 1;
      r.JoinAllowed = 'Y';
      r.AliasFile = "NONE";
      r.BaseType = 'N';
      Door().conferences.push_back(r);
    }
    Conferences().MainSecurity = 10;
    for (int n = 1; n <= Config().ConferenceCount; ++n)
      SetConferenceActive(Profile().ActiveFlags, n, true);
  }

  // What the raw cost is measured against: every message file read from
  // start to end, and as many bytes as the packet took written to a file.
  void RawReadAndWrite(int64_t packet_bytes) {
    std::string buffer;
    for (int n = 1; n <= kConferences; ++n) {
      std::unique_ptr<File> file;
      bench::CheckOk(env_->OpenFile("C:\\" + MessageFile(n), OpenMode::kInput, &file),
                     "opening a message file");
      for (int64_t at = 0;; at += kChunk) {
        bench::CheckOk(file->ReadAt(at, kChunk, &buffer), "reading a message file");
        benchmark::DoNotOptimize(buffer.data());
        if (buffer.size() < kChunk) break;
      }
    }
    std::unique_ptr<File> out;
    bench::CheckOk(env_->OpenFile("D:\\RAW.DAT", OpenMode::kOutput, &out), "creating RAW.DAT");
    const std::string block(kChunk, 'x');
    for (int64_t left = packet_bytes; left > 0; left -= kChunk)
      bench::CheckOk(out->Append(std::string_view(block).substr(
                         0, static_cast<size_t>(std::min<int64_t>(left, kChunk)))),
                     "writing RAW.DAT");
    out.reset();
    bench::CheckOk(env_->DeleteFile("D:\\RAW.DAT"), "deleting RAW.DAT");
  }

  int64_t PacketBytes() {
    FileInfo info;
    return env_->GetFileInfo("D:\\MESSAGES.DAT", &info) == 0 ? info.size : 0;
  }
  int64_t message_bytes() const { return message_bytes_; }

 private:
  static constexpr size_t kChunk = 64 * 1024;
  static std::string PadName(const std::string& name) {
    return name + std::string(31 - name.size(), ' ');
  }

  fs::path cache_;
  fs::path work_;
  int64_t message_bytes_ = 0;
  std::unique_ptr<Env> env_;
  SystemClock clock_;
  LocalScreen screen_;
  NoKeyboard keyboard_;
};

double Seconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

long PeakRssKb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

void BM_ExtractionRun(benchmark::State& state) {
  Board board;
  const long rss_before = PeakRssKb();
  double run_total = 0, raw_total = 0;
  int64_t packet_bytes = 0;
  int extracted = 0;
  for (auto _ : state) {
    board.StartCall();
    const auto start = std::chrono::steady_clock::now();
    ExtractionCaller caller;
    ExtractionRun(caller);
    run_total += Seconds(std::chrono::steady_clock::now() - start);
    extracted = Extraction().TotalExtracted;
    packet_bytes = board.PacketBytes();

    state.PauseTiming();
    const auto raw_start = std::chrono::steady_clock::now();
    board.RawReadAndWrite(packet_bytes);
    raw_total += Seconds(std::chrono::steady_clock::now() - raw_start);
    state.ResumeTiming();
  }
  if (extracted != kConferences * kNewPerConference)
    state.SkipWithError(("extracted " + std::to_string(extracted) + " messages, not " +
                         std::to_string(kConferences * kNewPerConference))
                            .c_str());
  const double iterations = static_cast<double>(state.iterations());
  const double mb = static_cast<double>(board.message_bytes()) / 1e6;
  state.SetBytesProcessed(state.iterations() * board.message_bytes());
  state.counters["messages"] = extracted;
  state.counters["run_s"] = run_total / iterations;
  state.counters["run_MBps"] = mb / (run_total / iterations);
  state.counters["raw_s"] = raw_total / iterations;
  state.counters["raw_MBps"] = mb / (raw_total / iterations);
  state.counters["run_over_raw"] = run_total / raw_total;
  state.counters["packet_MB"] = static_cast<double>(packet_bytes) / 1e6;
  state.counters["files_MB"] = mb;
  state.counters["peak_rss_growth_KB"] = static_cast<double>(PeakRssKb() - rss_before);
}
BENCHMARK(BM_ExtractionRun)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace
}  // namespace lark
