// door_runs: the real larkspur binary run as a process on the benchmark
// boards, the way the sysop and the caller meet it, beside the raw cost of
// the same bytes measured in the same run.
//
//   door_runs --tools BUILD/tools --cache DIR --door LABEL=PATH [--door ...]
//             [--boards 200,800,200/4000,800/4000] [--echo 1x200,20x500] [--runs 3]
//             [--only local,indexed,remote,telnet,import,alternating]
//   door_runs --check-line-writes
//
// Workloads: a local /A call (the sysop's screen on a pseudo-terminal), a
// remote /A call on a socket (a real rz receives the packet), the same call
// on a telnet line (the caller's side answers the door's negotiation and
// relays rz through a telnet codec; a line under the rows gives its cost
// against the socket's in the same run, goal 1.1x), and a local
// /I import of 5,000 replies, conference by conference and alternating
// between conferences.  A board "N" has N conferences of 5,000 messages; a
// board "N/NEW" has N conferences of few messages with NEW new ones in all,
// where the door's own work per message and per conference shows beside the
// raw cost rather than the reading of large files.  The echo boards (AREASxMESSAGES *.MSG areas)
// run the local /A call on a fresh board, where the door builds every area's index, and again with
// the indexes a first call left current, and a local /I of 2,000 replies shared out over the areas
// (the raw cost creates as many files).  For each it prints the time to "Welcome", the time to the
// work's end (the extraction summary, or the last reply posted) and its ratio to the raw cost, the
// whole call with the silent pauses and the transfer shown apart, and the door's peak resident
// memory.
//
// A remote call also sends the caller's line, and its output is unbuffered:
// each spinner turn of the first-new-message search (one per 6,400-byte
// chunk of every message file) is a 2-byte write that must reach the line at
// once.  So for the remote call the bytes the door sent up to the transfer
// are sent again, in the same run, into a fresh socket pair read the way
// this program reads the door's line, each spinner turn its own write and
// the rest in large writes:
// "line raw s", with the ratio of the work to the raw cost and the line's
// raw cost together ("x raw+line") beside "x raw"; a line under the row says
// how many bytes, turns and writes that was.  A local call has no line ("-").
// --check-line-writes runs known streams through that measure instead.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "door_board.h"
#include "door_options.h"
#include "door_stream.h"
#include "line_raw.h"
#include "platform/telnet_codec.h"

namespace lark::bench {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// A silence of the door this long is one of its fixed pauses, not work.
constexpr double kPauseSeconds = 0.5;

enum class Workload {
  kLocalAuto,
  kLocalAutoIndexed,
  kRemoteAuto,
  kRemoteAutoTelnet,
  kImportInOrder,
  kImportAlternating
};

const char* WorkloadName(Workload w) {
  switch (w) {
    case Workload::kLocalAuto: return "local /A";
    case Workload::kLocalAutoIndexed: return "local /A, index current";
    case Workload::kRemoteAuto: return "remote /A (socket)";
    case Workload::kRemoteAutoTelnet: return "remote /A (telnet)";
    case Workload::kImportInOrder: return "local /I, in order";
    case Workload::kImportAlternating: return "local /I, alternating";
  }
  return "";
}
// The name of a workload in --only.
const char* WorkloadKey(Workload w) {
  switch (w) {
    case Workload::kLocalAuto: return "local";
    case Workload::kLocalAutoIndexed: return "indexed";
    case Workload::kRemoteAuto: return "remote";
    case Workload::kRemoteAutoTelnet: return "telnet";
    case Workload::kImportInOrder: return "import";
    case Workload::kImportAlternating: return "alternating";
  }
  return "";
}
bool IsImport(Workload w) {
  return w == Workload::kImportInOrder || w == Workload::kImportAlternating;
}
bool IsRemote(Workload w) { return w == Workload::kRemoteAuto || w == Workload::kRemoteAutoTelnet; }

struct RunResult {
  double welcome = -1, done = -1, whole = 0, pauses = 0, transfer = 0, raw = 0;
  // A remote call's line: the raw cost of its bytes up to the transfer
  // (negative for a local call), how many bytes and spinner turns.
  double line_raw = -1;
  size_t line_bytes = 0, line_writes = 0, spinner_turns = 0;
  long peak_rss_kb = 0;
  std::string error;
};

double Since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

long PeakRssKb(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
  return 0;
}

int64_t FileSize(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 ? st.st_size : 0;
}

// The raw cost of the same bytes: the files read from start to end with a
// warm page cache, and a new file of each of `write_sizes` written in
// `scratch_dir`.
double RawCost(const std::vector<std::string>& read_files, const std::vector<int64_t>& write_sizes,
               const std::string& scratch_dir) {
  static std::vector<char> buffer(1 << 16);
  const auto start = Clock::now();
  for (const std::string& path : read_files) {
    int fd = open(path.c_str(), O_RDONLY);
    while (fd >= 0 && read(fd, buffer.data(), buffer.size()) > 0) {
    }
    if (fd >= 0) close(fd);
  }
  for (size_t n = 0; n < write_sizes.size(); ++n) {
    const std::string scratch = scratch_dir + "/RAW" + std::to_string(n) + ".DAT";
    int fd = open(scratch.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    for (int64_t left = write_sizes[n]; fd >= 0 && left > 0;
         left -= static_cast<int64_t>(buffer.size())) {
      if (write(fd, buffer.data(), static_cast<size_t>(std::min<int64_t>(left, buffer.size()))) < 0)
        break;
    }
    if (fd >= 0) close(fd);
  }
  const double seconds = Since(start);
  for (size_t n = 0; n < write_sizes.size(); ++n)
    unlink((scratch_dir + "/RAW" + std::to_string(n) + ".DAT").c_str());
  return seconds;
}

// Runs a receiver with the caller's end of the line as its standard input
// and output; its exit status.
int RunReceiver(int line, const std::string& dir) {
  pid_t child = fork();
  if (child == 0) {
    if (chdir(dir.c_str()) != 0) _exit(126);
    dup2(line, 0);
    dup2(line, 1);
    int null = open("/dev/null", O_WRONLY);
    dup2(null, 2);
    execlp("rz", "rz", "-b", "-y", "-q", static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}

// The receiver on a telnet line: rz on a socket pair of its own, its bytes
// relayed through the caller's telnet codec both ways, as a telnet client
// that runs a transfer program does; its exit status.
int RunReceiverThroughTelnet(int line, const std::string& dir, TelnetCodec& client) {
  int pair[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) return -1;
  pid_t child = fork();
  if (child == 0) {
    if (chdir(dir.c_str()) != 0) _exit(126);
    dup2(pair[1], 0);
    dup2(pair[1], 1);
    int null = open("/dev/null", O_WRONLY);
    dup2(null, 2);
    execlp("rz", "rz", "-b", "-y", "-q", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(pair[1]);
  auto send_all = [](int fd, const std::string& bytes) {
    for (size_t done = 0; done < bytes.size();) {
      const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
      if (n <= 0) return;
      done += static_cast<size_t>(n);
    }
  };
  int status = 0;
  char buffer[65536];
  while (waitpid(child, &status, WNOHANG) != child) {
    pollfd p[2] = {{line, POLLIN, 0}, {pair[0], POLLIN, 0}};
    if (poll(p, 2, 10) <= 0) continue;
    if (p[0].revents) {
      const ssize_t n = read(line, buffer, sizeof buffer);
      if (n > 0) {
        std::string data, answers;
        client.Receive(std::string_view(buffer, static_cast<size_t>(n)), true, &data, &answers);
        send_all(line, answers);
        send_all(pair[0], data);
      }
    }
    if (p[1].revents) {
      const ssize_t n = read(pair[0], buffer, sizeof buffer);
      if (n > 0) {
        std::string wire;
        client.Send(std::string_view(buffer, static_cast<size_t>(n)), &wire);
        send_all(line, wire);
      }
    }
  }
  // What rz said last goes to the line.
  for (ssize_t n; (n = recv(pair[0], buffer, sizeof buffer, MSG_DONTWAIT)) > 0;) {
    std::string wire;
    client.Send(std::string_view(buffer, static_cast<size_t>(n)), &wire);
    send_all(line, wire);
  }
  close(pair[0]);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}

class DoorRun {
 public:
  DoorRun(const DoorBoard& board, Workload workload, const std::string& run_dir)
      : board_(board), workload_(workload), run_dir_(run_dir) {}

  RunResult Run(const Door& door) {
    board_.CopyTo(run_dir_, IsImport(workload_));
    if (workload_ == Workload::kLocalAutoIndexed) {
      RunResult first = RunOnce(door);
      if (!first.error.empty()) return first;
      board_.RestorePointers(run_dir_);
    }
    return RunOnce(door);
  }

 private:
  RunResult RunOnce(const Door& door) {
    RunResult result;
    if (IsImport(workload_)) {
      fs::create_directories(run_dir_ + "/LARK/LOCAL");
      fs::copy_file(board_.ReplyPacket(workload_ == Workload::kImportAlternating),
                    run_dir_ + "/LARK/LOCAL/" + kBoardPacketId + ".REP");
    }
    std::vector<int64_t> bases_before;
    for (const std::string& f : board_.MessageFiles()) bases_before.push_back(FileSize(f));
    const auto start = Clock::now();
    int line = Start(door);
    if (line < 0) {
      result.error = "cannot start " + door.path;
      return result;
    }
    const auto last_output = Watch(line, start, &result);
    close(line);
    int status = 0;
    waitpid(pid_, &status, 0);
    result.whole = Since(start);
    // Silent to the end: the wait after hanging up is a pause too.
    const double gap = std::chrono::duration<double>(Clock::now() - last_output).count();
    if (gap >= kPauseSeconds) result.pauses += gap;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
      result.error = "the door ended with status " + std::to_string(status);
    Check(&result);
    result.raw = MeasureRaw(bases_before);
    if (IsRemote(workload_) && result.error.empty()) MeasureLineRaw(&result);
    return result;
  }

  int Start(const Door& door) {
    const std::string home = run_dir_ + "/LARK";
    const std::string drives = "C=" + run_dir_;
    std::vector<std::string> args = {"larkspur"};
    if (IsRemote(workload_)) args.push_back("1");
    args.push_back(IsImport(workload_) ? "/I" : "/A");
    auto exec_door = [&](const char* com1) {
      if (chdir(home.c_str()) != 0) _exit(126);
      setenv("LARKSPUR_DRIVES", drives.c_str(), 1);
      if (com1) setenv("LARKSPUR_COM1", com1, 1);
      unsetenv("LARKSPUR_CONSOLE");
      unsetenv("DSZLOG");
      std::vector<char*> argv;
      for (std::string& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      execv(door.path.c_str(), argv.data());
      _exit(127);
    };
    if (IsRemote(workload_)) {
      int fds[2];
      if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) return -1;
      pid_ = fork();
      if (pid_ == 0) {
        dup2(fds[1], 3);  // dup2 clears close-on-exec
        int null = open("/dev/null", O_RDWR);
        dup2(null, 0);
        dup2(null, 1);
        dup2(null, 2);
        exec_door(workload_ == Workload::kRemoteAutoTelnet ? "telnet:3" : "socket:3");
      }
      close(fds[1]);
      return pid_ > 0 ? fds[0] : -1;
    }
    // The sysop's screen on a terminal of 80 x 25.
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    int master = -1;
    pid_ = forkpty(&master, nullptr, nullptr, &size);
    if (pid_ == 0) exec_door(nullptr);
    return pid_ > 0 ? master : -1;
  }

  // The log of the call: a remote call's on node 1 carries the node number.
  std::string LogPath() const {
    return run_dir_ + "/LARK/LKSP" + (IsRemote(workload_) ? "1" : "") + ".LOG";
  }

  // Reads what the door shows until it ends, timing the marks.
  // Returns when it last showed something.
  Clock::time_point Watch(int line, Clock::time_point start, RunResult* result) {
    DoorStream stream;
    LogWatch log(LogPath());
    const std::string end_mark = IsImport(workload_) ? kLastReplySubject : "Extracted ";
    auto last_output = Clock::now();
    auto last_sample = Clock::now();
    bool transferred = false;
    char buffer[65536];
    for (;;) {
      pollfd p{line, POLLIN, 0};
      int ready = poll(&p, 1, 2);
      if (ready > 0) {
        ssize_t n = read(line, buffer, sizeof buffer);
        if (n <= 0) break;
        const double gap = std::chrono::duration<double>(Clock::now() - last_output).count();
        if (gap >= kPauseSeconds) result->pauses += gap;
        last_output = Clock::now();
        const std::string_view bytes(buffer, static_cast<size_t>(n));
        if (workload_ == Workload::kRemoteAutoTelnet) {
          // The caller's client: the door's text without its commands, and
          // the answers to its offers.
          std::string text, answers;
          client_.Receive(bytes, false, &text, &answers);
          if (!answers.empty() && write(line, answers.data(), answers.size()) < 0) break;
          stream.Add(text);
        } else {
          stream.Add(bytes);
        }
        if (IsRemote(workload_) && !transferred) line_stream_.append(bytes);
        if (result->welcome < 0 && stream.JustSeen(kWelcomeMark)) result->welcome = Since(start);
        if (IsRemote(workload_) && !transferred && stream.JustSeen(kTransferMark)) {
          const auto transfer_start = Clock::now();
          const int received = workload_ == Workload::kRemoteAutoTelnet
                                   ? RunReceiverThroughTelnet(line, run_dir_ + "/CALLER", client_)
                                   : RunReceiver(line, run_dir_ + "/CALLER");
          if (received != 0) result->error = "rz failed";
          result->transfer = Since(transfer_start);
          transferred = true;
          last_output = Clock::now();
        }
      } else if (ready < 0 && errno != EINTR) {
        break;
      }
      if (result->done < 0 && log.Poll(end_mark)) result->done = Since(start);
      if (Clock::now() - last_sample > std::chrono::milliseconds(10)) {
        result->peak_rss_kb = std::max(result->peak_rss_kb, PeakRssKb(pid_));
        last_sample = Clock::now();
      }
    }
    if (result->done < 0 && log.Poll(end_mark)) result->done = Since(start);
    if (IsRemote(workload_) && !transferred && result->error.empty())
      result->error = "no Zmodem transfer; the door showed: " + stream.Tail(300);
    return last_output;
  }

  // The work really done: every new message extracted, every reply posted.
  void Check(RunResult* result) const {
    if (!result->error.empty()) return;
    std::ifstream in(LogPath(), std::ios::binary);
    std::stringstream log;
    log << in.rdbuf();
    const std::string text = log.str();
    if (IsImport(workload_)) {
      size_t posted = 0;
      for (size_t at = text.find("Conf: "); at != std::string::npos;
           at = text.find("Conf: ", at + 1))
        ++posted;
      if (posted != static_cast<size_t>(board_.Replies()))
        result->error =
            std::to_string(posted) + " replies posted, not " + std::to_string(board_.Replies());
    } else {
      const std::string expected =
          "Extracted " + std::to_string(board_.NewMessages()) + " messages";
      if (text.find(expected) == std::string::npos)
        result->error = "the log lacks \"" + expected + "\"";
    }
    if (result->done < 0 && result->error.empty())
      result->error = "the end of the work was not seen";
  }

  // The files of the board read, and as many bytes written as the door
  // added: what each base grew by in an import, each file of the packet
  // before it is archived (MESSAGES.DAT and the indexes) in an extraction.
  double MeasureRaw(const std::vector<int64_t>& bases_before) const {
    std::vector<std::string> files = board_.MessageFiles();
    for (std::string& f : board_.UserFiles()) files.push_back(std::move(f));
    std::vector<int64_t> writes;
    if (IsImport(workload_) && board_.echo()) {
      // Each reply is a new *.MSG file.
      for (const std::string& f : board_.PostedEchoFiles(run_dir_)) writes.push_back(FileSize(f));
      files.push_back(board_.ReplyPacket(workload_ == Workload::kImportAlternating));
      return RawCost(files, writes, run_dir_);
    }
    if (IsImport(workload_)) {
      const std::vector<std::string> bases = board_.MessageFiles();
      for (size_t n = 0; n < bases.size(); ++n) {
        const int64_t added =
            FileSize(run_dir_ + "/RBBS/" + fs::path(bases[n]).filename().string()) -
            bases_before[n];
        if (added > 0) writes.push_back(added);
      }
      files.push_back(board_.ReplyPacket(workload_ == Workload::kImportAlternating));
      return RawCost(files, writes, run_dir_);
    }
    const std::string work = run_dir_ + "/LARK/" + (IsRemote(workload_) ? "NODE1" : "LOCAL");
    for (const fs::directory_entry& entry : fs::directory_iterator(work)) {
      const std::string ext = entry.path().extension().string();
      if (entry.is_regular_file() && (ext == ".DAT" || ext == ".NDX"))
        writes.push_back(static_cast<int64_t>(entry.file_size()));
    }
    return RawCost(files, writes, run_dir_);
  }

  // The caller's line's bytes up to the transfer, sent again the way the
  // door must send them.
  void MeasureLineRaw(RunResult* result) const {
    const LineWrites cut = SplitLineWrites(line_stream_);
    std::string received;
    result->line_raw = SendLikeTheDoor(cut.writes, &received);
    result->line_bytes = line_stream_.size();
    result->line_writes = cut.writes.size();
    result->spinner_turns = cut.spinner_turns;
    if (result->line_raw < 0)
      result->error = "no socket pair for the line's raw cost";
    else if (received != line_stream_)
      result->error = "the line's raw reader received " + std::to_string(received.size()) +
                      " bytes, not the " + std::to_string(line_stream_.size()) + " sent";
  }

  const DoorBoard& board_;
  Workload workload_;
  std::string run_dir_;
  pid_t pid_ = -1;
  std::string line_stream_;  // what a remote call sent before the transfer
  TelnetCodec client_;       // the caller's side of a telnet line
};

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

struct Options : DoorOptions {
  struct Board {
    int conferences, new_messages;  // new_messages 0: 5,000 messages each
  };
  std::vector<Board> boards = {{200, 0}, {800, 0}, {200, 4000}, {800, 4000}};
  std::vector<EchoAreas> echo_boards = {{1, 200}, {20, 500}};
  std::string only;  // workload keys, empty for all
};

bool ParseOptions(int argc, char** argv, Options* o) {
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string key = argv[i], value = argv[i + 1];
    if (o->Take(key, value)) {
      continue;
    } else if (key == "--only") {
      o->only = value;
    } else if (key == "--echo") {
      o->echo_boards.clear();
      std::stringstream list(value);
      for (std::string shape; std::getline(list, shape, ',');) {
        const size_t x = shape.find('x');
        if (x == std::string::npos) return false;
        o->echo_boards.push_back({std::atoi(shape.c_str()), std::atoi(shape.c_str() + x + 1)});
      }
    } else if (key == "--boards") {
      o->boards.clear();
      std::stringstream list(value);
      for (std::string n; std::getline(list, n, ',');) {
        const size_t slash = n.find('/');
        o->boards.push_back({std::atoi(n.c_str()),
                             slash == std::string::npos ? 0 : std::atoi(n.c_str() + slash + 1)});
      }
    } else {
      return false;
    }
  }
  return argc % 2 == 1 && o->Complete();
}

// Runs the workloads on one board, printing a row per workload and door;
// false when a run failed.
bool RunBoard(const DoorBoard& board, const std::vector<Workload>& workloads,
              const Options& options) {
  bool all_ok = true;
  const std::string run_dir = options.cache + "/run-" + std::to_string(getpid());
  const std::string label = board.Label();
  // The socket line's work and call time (without pauses) per door, for
  // the telnet line's comparison.
  std::map<std::string, std::pair<double, double>> socket_line;
  for (Workload w : workloads) {
    if (IsImport(w) && board.ReplyConferences() > board.Replies() / 2) continue;
    if (!options.only.empty() && options.only.find(WorkloadKey(w)) == std::string::npos) continue;
    for (const Door& door : options.doors) {
      std::vector<double> welcome, done, raw, line_raw, whole, pauses, transfer;
      RunResult last;
      long rss = 0;
      std::string error;
      for (int r = 0; r < options.runs && error.empty(); ++r) {
        RunResult result = DoorRun(board, w, run_dir).Run(door);
        error = result.error;
        welcome.push_back(result.welcome * 1000);
        done.push_back(result.done);
        raw.push_back(result.raw);
        line_raw.push_back(result.line_raw);
        whole.push_back(result.whole);
        pauses.push_back(result.pauses);
        transfer.push_back(result.transfer);
        rss = std::max(rss, result.peak_rss_kb);
        last = result;
      }
      if (!error.empty()) {
        all_ok = false;
        std::printf("%-24s %-8s %7s  FAILED: %s\n", WorkloadName(w), door.label.c_str(),
                    label.c_str(), error.c_str());
        continue;
      }
      // The sysop's screen may skip the greeting within one frame; the
      // caller's line never does.
      const double welcome_ms = Median(welcome);
      const std::string welcome_text =
          welcome_ms < 0
              ? "-"
              : std::to_string(welcome_ms).substr(0, std::to_string(welcome_ms).find('.') + 2);
      // A local call has no line: its line columns are "-".
      const bool has_line = Median(line_raw) >= 0;
      char line_raw_text[32] = "-", line_ratio_text[32] = "-";
      if (has_line) {
        std::snprintf(line_raw_text, sizeof line_raw_text, "%.3f", Median(line_raw));
        std::snprintf(line_ratio_text, sizeof line_ratio_text, "%.1f",
                      Median(done) / (Median(raw) + Median(line_raw)));
      }
      std::printf("%-24s %-8s %7s %10s %8.3f %8.3f %7.1f %10s %10s %8.2f %8.2f %8.2f %8.1f\n",
                  WorkloadName(w), door.label.c_str(), label.c_str(), welcome_text.c_str(),
                  Median(done), Median(raw), Median(done) / Median(raw), line_raw_text,
                  line_ratio_text, Median(whole), Median(pauses), Median(transfer), rss / 1024.0);
      if (has_line)
        std::printf("  the line up to the transfer: %zu bytes, %zu spinner turns, %zu writes\n",
                    last.line_bytes, last.spinner_turns, last.line_writes);
      const std::pair<double, double> times{Median(done), Median(whole) - Median(pauses)};
      if (w == Workload::kRemoteAuto) socket_line[door.label] = times;
      if (w == Workload::kRemoteAutoTelnet && socket_line.count(door.label)) {
        const auto& socket = socket_line[door.label];
        std::printf(
            "  telnet line / socket line: work %.2fx, call without pauses %.2fx "
            "(goal 1.1x at most)\n",
            times.first / socket.first, times.second / socket.second);
      }
      std::fflush(stdout);
    }
  }
  fs::remove_all(run_dir);
  return all_ok;
}

int Main(int argc, char** argv) {
  if (argc == 2 && std::string(argv[1]) == "--check-line-writes") return CheckLineWrites() ? 0 : 1;
  Options options;
  if (!ParseOptions(argc, argv, &options)) {
    std::cerr << "usage: door_runs --tools BUILD/tools --cache DIR --door LABEL=PATH [--door ...] "
                 "[--boards 200,800,200/4000,800/4000] [--echo 1x200,20x500] [--runs N] "
                 "[--only local,indexed,remote,telnet,import,alternating]\n"
                 "       door_runs --check-line-writes\n";
    return 2;
  }
  signal(SIGPIPE, SIG_IGN);
  std::printf("%-24s %-8s %7s %10s %8s %8s %7s %10s %10s %8s %8s %8s %8s\n", "workload", "door",
              "board", "Welcome ms", "work s", "raw s", "x raw", "line raw s", "x raw+line",
              "call s", "pauses s", "xfer s", "RSS MB");
  bool all_ok = true;
  for (const Options::Board& shape : options.boards) {
    const DoorBoard board(options.cache, options.tools, shape.conferences, shape.new_messages);
    all_ok &= RunBoard(board,
                       {Workload::kLocalAuto, Workload::kRemoteAuto, Workload::kRemoteAutoTelnet,
                        Workload::kImportInOrder, Workload::kImportAlternating},
                       options);
  }
  for (const EchoAreas& echo : options.echo_boards) {
    const DoorBoard board(options.cache, options.tools, echo);
    all_ok &= RunBoard(
        board, {Workload::kLocalAuto, Workload::kLocalAutoIndexed, Workload::kImportInOrder},
        options);
  }
  return all_ok ? 0 : 1;
}

}  // namespace
}  // namespace lark::bench

int main(int argc, char** argv) { return lark::bench::Main(argc, argv); }
