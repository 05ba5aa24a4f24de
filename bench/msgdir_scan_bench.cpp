// Extraction from message-directory (*.MSG) conferences: one echo area of
// 200 messages, and 20 echo areas of 500 messages each, every message new to
// the caller (the second stops at the packet's 9,999 messages).  Reported beside the raw cost,
// measured in the same run, of opening and reading the same message files and writing as many bytes
// as the packet holds.  A second pair shows what the area index saves: the highest message of every
// area looked up with the index in place (a refresh reads one header per area) against a rebuild
// that reads every header.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include "bench_check.h"
#include "fidonet/message/fido_message.h"
#include "platform/keyboard.h"
#include "platform/posix_env.h"
#include "platform/screen.h"
#include "platform/system_clock.h"
#include "qwk/extraction_run.h"
#include "rbbs/conference_state.h"
#include "rbbs/door_conf_user_record.h"
#include "rbbs/door_user_session.h"
#include "rbbs/msgdir_index.h"
#include "session/door_context.h"

namespace lark {
namespace {

namespace fs = std::filesystem;
constexpr const char* kCaller = "JOHN SMITH";

std::string AreaName(int n) { return 'E' + std::to_string(100 + n); }

// `areas` echo areas of `messages` messages each (numbers 2..messages+1, 1
// being the tosser's mark), about 1 KB of text per message.
class EchoBoard {
 public:
  EchoBoard(int areas, int messages) : areas_(areas), messages_(messages) {
    std::string pattern = (fs::temp_directory_path() / "lark-msgdir-XXXXXX").string();
    root_ = mkdtemp(pattern.data()) ? pattern : "/tmp/lark-msgdir";
    fs::create_directories(root_ / "WORK");
    std::mt19937 random(20261225);
    for (int a = 1; a <= areas_; ++a) {
      const fs::path dir = root_ / AreaName(a);
      fs::create_directories(dir);
      std::ofstream(dir / "1.msg", std::ios::binary) << std::string(190, '\0') << "mark\r" << '\0';
      for (int n = 2; n <= messages_ + 1; ++n) {
        MsgHeader h;
        h.SetFromUser("Author " + std::to_string(random() % 100));
        h.SetToUser(n % 10 == 0 ? "John Smith" : "All");
        h.SetSubject("Subject " + std::to_string(n) + " of area " + std::to_string(a));
        h.SetDateTime(FidoDateTime("12-24-2026", "10:" + std::to_string(10 + n % 50) + ":00"));
        std::string text = "\x01MSGID: 1:2/3 " + std::to_string(random()) + "\r";
        for (int line = 0; line < 14; ++line)
          text += "A line of echomail text that runs to about seventy characters, no more.\r";
        text += "--- Tosser\r * Origin: Somewhere (1:2/3)\rSEEN-BY: 2/3 4 5\r\x01PATH: 2/3\r";
        std::ofstream(dir / (std::to_string(n) + ".msg"), std::ios::binary)
            << h.record().bytes() << text << '\0';
        file_bytes_ += static_cast<int64_t>(190 + text.size() + 1);
      }
      DoorConfUserRecord member;
      member.SetName(kCaller);
      member.SetLastRead(0);  // nothing read yet: every message is new
      member.SetPrevLastRead(0);
      member.SetNetFlags(2);
      std::ofstream(dir / (AreaName(a) + "U.LKS"), std::ios::binary) << member.record().bytes();
    }
    DriveMap drives;
    std::string message;
    bench::CheckOk(ParseDriveMap("C=" + root_.string(), &drives, &message), "the drive map");
    int error = 0;
    env_ = NewPosixEnv(drives, (root_ / "WORK").string(), &error);
  }
  ~EchoBoard() {
    Conferences() = ConferenceState();
    ResetDoorContext(Platform());
    fs::remove_all(root_);
  }

  void StartCall() {
    Platform platform;
    platform.env = env_.get();
    platform.clock = &clock_;
    platform.screen = &screen_;
    platform.keyboard = &keyboard_;
    ResetDoorContext(platform);
    Conferences() = ConferenceState();
    bench::CheckOk(Files().ChangeDirectory("C:\\WORK"), "entering C:\\WORK");
    DoorSession& s = Session();
    s.NodeId = '1';
    s.LocalMode = true;
    s.FirstName = "John";
    s.LastName = "Smith";
    s.FullName = s.UserName = s.MessageName = std::string(kCaller) + std::string(21, ' ');
    s.Security = 10;
    DoorConfig& c = Config();
    c.PacketId = "ECHOBBS";
    c.MaxMessages = 9999;
    c.SysopSecurity = 100;
    c.ConferenceCount = static_cast<int16_t>(areas_);
    Door().conferences.clear();
    for (int a = 1; a <= areas_; ++a) {
      ConferenceRecord r;
      r.Name = AreaName(a);
      r.MsgFile = "C:\\" + AreaName(a);
      r.ReadSecurity = 1;
      r.PostSecurity = 1;
      r.JoinAllowed = 'Y';
      r.AliasFile = "NONE";
      r.BaseType = 'F';
      Door().conferences.push_back(r);
    }
    Conferences().MainSecurity = 10;
    for (int n = 1; n <= Config().ConferenceCount; ++n)
      SetConferenceActive(Profile().ActiveFlags, n, true);
  }

  // Every message file opened and read whole; the packet's bytes written.
  void RawReadAndWrite(int64_t packet_bytes) {
    std::string bytes;
    for (int a = 1; a <= areas_; ++a)
      for (int n = 1; n <= messages_ + 1; ++n) {
        // The board was just made, so every file is there to be read.
        IgnoreError(ReadWholeFile(
            env_.get(), "C:\\" + AreaName(a) + "\\" + std::to_string(n) + ".MSG", &bytes));
        benchmark::DoNotOptimize(bytes.data());
      }
    std::unique_ptr<File> out;
    bench::CheckOk(env_->OpenFile("C:\\WORK\\RAW.DAT", OpenMode::kOutput, &out),
                   "creating RAW.DAT");
    bench::CheckOk(out->Append(std::string(static_cast<size_t>(packet_bytes), 'x')),
                   "writing RAW.DAT");
    out.reset();
    bench::CheckOk(env_->DeleteFile("C:\\WORK\\RAW.DAT"), "deleting RAW.DAT");
  }

  int64_t PacketBytes() {
    FileInfo info;
    return env_->GetFileInfo("C:\\WORK\\MESSAGES.DAT", &info) == 0 ? info.size : 0;
  }
  void DeleteIndexes() {
    for (int a = 1; a <= areas_; ++a)
      // An area not yet scanned has no index to delete.
      IgnoreError(env_->DeleteFile("C:\\" + AreaName(a) + "\\" + AreaName(a) + "U.NDX"));
  }
  int areas() const { return areas_; }
  int messages() const { return messages_; }
  int64_t file_bytes() const { return file_bytes_; }

 private:
  int areas_, messages_;
  fs::path root_;
  int64_t file_bytes_ = 0;
  std::unique_ptr<Env> env_;
  SystemClock clock_;
  LocalScreen screen_;
  NoKeyboard keyboard_;
};

double Seconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

void BM_MsgDirExtraction(benchmark::State& state) {
  EchoBoard board(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  double run_total = 0, raw_total = 0;
  int extracted = 0;
  int64_t packet_bytes = 0;
  for (auto _ : state) {
    board.StartCall();
    const auto start = std::chrono::steady_clock::now();
    ExtractionRun(ExtractionCaller{});
    run_total += Seconds(std::chrono::steady_clock::now() - start);
    extracted = Extraction().TotalExtracted;
    packet_bytes = board.PacketBytes();
    state.PauseTiming();
    const auto raw_start = std::chrono::steady_clock::now();
    board.RawReadAndWrite(packet_bytes);
    raw_total += Seconds(std::chrono::steady_clock::now() - raw_start);
    state.ResumeTiming();
  }
  // A packet holds at most 9,999 messages (MaxMessages).
  if (extracted != std::min(board.areas() * board.messages(), 9999))
    state.SkipWithError(("extracted " + std::to_string(extracted) + " messages").c_str());
  const double n = static_cast<double>(state.iterations());
  state.counters["messages"] = extracted;
  state.counters["run_s"] = run_total / n;
  state.counters["raw_s"] = raw_total / n;
  state.counters["run_over_raw"] = run_total / raw_total;
  state.counters["files_MB"] = static_cast<double>(board.file_bytes()) / 1e6;
  state.counters["packet_MB"] = static_cast<double>(packet_bytes) / 1e6;
}
BENCHMARK(BM_MsgDirExtraction)
    ->Args({1, 200})
    ->Args({20, 500})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();

// The highest message of every area: with the index (refresh) and without
// it (a rebuild from every header).
void BM_MsgDirHighest(benchmark::State& state) {
  const bool with_index = state.range(0) != 0;
  EchoBoard board(20, 500);
  board.StartCall();
  for (int a = 1; a <= board.areas(); ++a) HighestMsgFileNumber(a);
  int highest = 0;
  for (auto _ : state) {
    if (!with_index) {
      state.PauseTiming();
      board.DeleteIndexes();
      state.ResumeTiming();
    }
    for (int a = 1; a <= board.areas(); ++a) highest = HighestMsgFileNumber(a);
  }
  if (highest != board.messages() + 1) state.SkipWithError("wrong highest message");
  state.SetLabel(with_index ? "index refreshed" : "index rebuilt");
}
BENCHMARK(BM_MsgDirHighest)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace lark
