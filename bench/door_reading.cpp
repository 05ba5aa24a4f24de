// door_reading: a caller reading messages online, key by key over a socket,
// with the real larkspur binary, beside the raw cost of the same dialogue
// measured in the same run.
//
//   door_reading --tools BUILD/tools --cache DIR --door LABEL=PATH [--door ...]
//                [--messages 500] [--runs 3]
//
// The caller (this program) answers the main menu with R, picks conference
// 1 of the four-conference board and starts `messages` before its end, then
// answers every More and Next question with Enter until the reading ends.
// Each key is sent only once the door has answered the one before (the
// door's own driver drops what is typed ahead).  The line is a packet
// socket pair, so that each of the door's writes arrives as one packet.
// The raw dialogue is the same: a minimal server reads each of the caller's
// keys and writes the bytes the door answered it with, in the writes the door
// made ("raw s": the door's output layer sends each shown text at once), and
// again in one write per answer ("joined s"); the caller reads them all before
// the next key.  Printed: the reading's seconds (from the R to the question
// after the last message), the raw dialogues', the ratios, and the latency
// from a key's sending to the first byte of its answer (median, 90th and 99th
// percentile, most) for the door and the raw dialogue in the door's writes.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "door_board.h"
#include "door_options.h"
#include "door_stream.h"

namespace lark::bench {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kBoardConferences = 4;
// The longest the door may take over one answer before the run fails.
constexpr int kAnswerTimeoutMs = 20000;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// One key of the dialogue and what ends the door's answer to it (as the
// shown text has it, blanks left out).
struct Step {
  char key;
  std::vector<std::string> ends;
};

// The questions of the reading; the dialogue up to the first message.
constexpr const char* kMainMenu = "->";
constexpr const char* kDescriptions = "descriptions([Y]/N)?";
constexpr const char* kConference = "tocontinue?";
constexpr const char* kStart = ")?";
constexpr const char* kMoreOrNext = "R)eply)?";

std::vector<Step> OpeningSteps(int first_message) {
  std::vector<Step> steps = {{'R', {"R"}}, {'\r', {kDescriptions}},
                             {'N', {"N"}}, {'\r', {kConference}},
                             {'1', {"1"}}, {'\r', {kStart}}};
  for (char digit : std::to_string(first_message))
    steps.push_back({digit, {std::string(1, digit)}});
  steps.push_back({'\r', {kMoreOrNext}});
  return steps;
}

struct Dialogue {
  std::vector<char> keys;
  // What the door sent after each key, write by write.
  std::vector<std::vector<std::string>> answers;
  std::vector<double> latency_ms;  // from a key's sending to its answer's first byte
  double seconds = 0;              // from the first key to the last answer's end
  int messages = 0, more_or_next = 0;
  std::string error;
};

// Reads from `fd` until one of `ends` is shown, appending the bytes to
// `*answer`; the time of the first byte goes to `*first`.  False on a
// timeout or the end of the line.
bool ReadAnswer(int fd, DoorStream* stream, const std::vector<std::string>& ends,
                std::vector<std::string>* answer, Clock::time_point* first) {
  char buffer[65536];
  for (;;) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, kAnswerTimeoutMs) <= 0) return false;
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0) return false;
    if (answer->empty()) *first = Clock::now();
    answer->emplace_back(buffer, static_cast<size_t>(n));
    stream->Add(std::string_view(buffer, static_cast<size_t>(n)));
    for (const std::string& end : ends)
      if (stream->JustSeen(end)) return true;
  }
}

// Plays the caller on the door's line `fd`: the opening, then Enter at each
// More or Next question until the reading is over.
Dialogue ReadOnline(int fd, int first_message) {
  Dialogue d;
  DoorStream stream;
  std::vector<std::string> greeting;
  Clock::time_point first;
  if (!ReadAnswer(fd, &stream, {kMainMenu}, &greeting, &first)) {
    d.error = "no main menu; the door showed: " + stream.Tail(300);
    return d;
  }
  std::vector<Step> steps = OpeningSteps(first_message);
  const Clock::time_point start = Clock::now();
  for (size_t i = 0;; ++i) {
    const Step step = i < steps.size() ? steps[i] : Step{'\r', {kMoreOrNext, kDescriptions}};
    const Clock::time_point sent = Clock::now();
    if (write(fd, &step.key, 1) != 1) {
      d.error = "the line closed";
      return d;
    }
    std::vector<std::string> answer;
    if (!ReadAnswer(fd, &stream, step.ends, &answer, &first)) {
      d.error = "no answer to key " + std::to_string(i) + "; the door showed: " + stream.Tail(300);
      return d;
    }
    d.keys.push_back(step.key);
    d.latency_ms.push_back(Seconds(first - sent) * 1000);
    for (const std::string& written : answer)
      if (written.find("Msg # :") != std::string::npos) ++d.messages;
    d.answers.push_back(std::move(answer));
    if (i >= steps.size()) ++d.more_or_next;
    if (i + 1 >= steps.size() && stream.JustSeen(kDescriptions)) break;  // the reading is over
  }
  d.seconds = Seconds(Clock::now() - start);
  return d;
}

size_t Bytes(const std::vector<std::string>& writes) {
  size_t n = 0;
  for (const std::string& w : writes) n += w.size();
  return n;
}

// The raw dialogue: a minimal server answers each key with the door's bytes
// for it, in the door's writes or `joined` into one; the caller reads every
// byte before the next key.
Dialogue ReplayRaw(const Dialogue& door, bool joined) {
  Dialogue raw;
  int fds[2];
  if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, fds) != 0) {
    raw.error = "no socket pair";
    return raw;
  }
  std::vector<std::vector<std::string>> answers = door.answers;
  if (joined) {
    for (std::vector<std::string>& writes : answers) {
      std::string all;
      for (const std::string& w : writes) all += w;
      writes = {all};
    }
  }
  const pid_t server = fork();
  if (server == 0) {
    close(fds[0]);
    for (const std::vector<std::string>& answer : answers) {
      char key;
      if (read(fds[1], &key, 1) != 1) _exit(1);
      for (const std::string& w : answer)
        if (write(fds[1], w.data(), w.size()) != static_cast<ssize_t>(w.size())) _exit(1);
    }
    _exit(0);
  }
  close(fds[1]);
  char buffer[65536];
  const Clock::time_point start = Clock::now();
  for (size_t i = 0; i < answers.size() && raw.error.empty(); ++i) {
    const Clock::time_point sent = Clock::now();
    if (write(fds[0], &door.keys[i], 1) != 1) raw.error = "the raw server went away";
    Clock::time_point first = sent;
    for (size_t got = 0, expected = Bytes(answers[i]); got < expected && raw.error.empty();) {
      const ssize_t n = read(fds[0], buffer, sizeof buffer);
      if (n <= 0) raw.error = "the raw server went away";
      if (got == 0) first = Clock::now();
      got += static_cast<size_t>(std::max<ssize_t>(n, 0));
    }
    raw.latency_ms.push_back(Seconds(first - sent) * 1000);
  }
  raw.seconds = Seconds(Clock::now() - start);
  close(fds[0]);
  waitpid(server, nullptr, 0);
  return raw;
}

// The door on a socket, node 1; the caller's end of the line.
int StartDoor(const std::string& door, const std::string& run_dir, pid_t* pid) {
  int fds[2];
  if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, fds) != 0) return -1;
  *pid = fork();
  if (*pid == 0) {
    dup2(fds[1], 3);  // dup2 clears close-on-exec
    const std::string home = run_dir + "/LARK";
    if (chdir(home.c_str()) != 0) _exit(126);
    setenv("LARKSPUR_DRIVES", ("C=" + run_dir).c_str(), 1);
    setenv("LARKSPUR_COM1", "socket:3", 1);
    unsetenv("LARKSPUR_CONSOLE");
    int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    dup2(null, 2);
    execl(door.c_str(), "larkspur", "1", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  return *pid > 0 ? fds[0] : -1;
}

double Percentile(std::vector<double> values, double p) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const size_t at = std::min(values.size() - 1, static_cast<size_t>(p * values.size()));
  return values[at];
}

double Median(std::vector<double> values) { return Percentile(std::move(values), 0.5); }

struct Options : DoorOptions {
  int messages = 500;
};

bool ParseOptions(int argc, char** argv, Options* o) {
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string key = argv[i], value = argv[i + 1];
    if (key == "--messages") {
      o->messages = std::clamp(std::atoi(value.c_str()), 1, kBoardMessages);
    } else if (!o->Take(key, value)) {
      return false;
    }
  }
  return argc % 2 == 1 && o->Complete();
}

void PrintLatencies(const char* what, const std::vector<double>& ms) {
  std::printf("  %-5s key to answer ms: median %.3f  p90 %.3f  p99 %.3f  most %.3f  (%zu keys)\n",
              what, Percentile(ms, 0.5), Percentile(ms, 0.9), Percentile(ms, 0.99),
              ms.empty() ? 0 : *std::max_element(ms.begin(), ms.end()), ms.size());
}

int Main(int argc, char** argv) {
  Options options;
  if (!ParseOptions(argc, argv, &options)) {
    std::cerr << "usage: door_reading --tools BUILD/tools --cache DIR --door LABEL=PATH "
                 "[--door ...] [--messages 500] [--runs N]\n";
    return 2;
  }
  signal(SIGPIPE, SIG_IGN);
  const DoorBoard board(options.cache, options.tools, kBoardConferences);
  const std::string run_dir = options.cache + "/reading-" + std::to_string(getpid());
  const int first_message = kBoardMessages - options.messages + 1;
  std::printf("%-8s %8s %8s %8s %7s %9s %8s %7s %8s\n", "door", "messages", "read s", "raw s",
              "x raw", "joined s", "x joined", "answers", "writes");
  bool all_ok = true;
  for (const Door& door : options.doors) {
    std::vector<double> read, raw, joined, door_latency, raw_latency;
    Dialogue last;
    std::string error;
    for (int r = 0; r < options.runs && error.empty(); ++r) {
      board.CopyTo(run_dir, false);
      pid_t pid = -1;
      const int line = StartDoor(door.path, run_dir, &pid);
      if (line < 0) {
        error = "cannot start " + door.path;
        break;
      }
      Dialogue d = ReadOnline(line, first_message);
      close(line);  // the caller hangs up
      waitpid(pid, nullptr, 0);
      error = d.error;
      if (error.empty() && d.messages != options.messages)
        error =
            std::to_string(d.messages) + " messages shown, not " + std::to_string(options.messages);
      if (!error.empty()) break;
      Dialogue replay = ReplayRaw(d, false);
      Dialogue joined_replay = ReplayRaw(d, true);
      error = replay.error.empty() ? joined_replay.error : replay.error;
      read.push_back(d.seconds);
      raw.push_back(replay.seconds);
      joined.push_back(joined_replay.seconds);
      door_latency.insert(door_latency.end(), d.latency_ms.begin(), d.latency_ms.end());
      raw_latency.insert(raw_latency.end(), replay.latency_ms.begin(), replay.latency_ms.end());
      last = std::move(d);
    }
    if (!error.empty()) {
      all_ok = false;
      std::printf("%-8s FAILED: %s\n", door.label.c_str(), error.c_str());
      continue;
    }
    size_t writes = 0;
    for (const std::vector<std::string>& answer : last.answers) writes += answer.size();
    std::printf("%-8s %8d %8.3f %8.3f %7.1f %9.3f %8.1f %7d %8zu\n", door.label.c_str(),
                last.messages, Median(read), Median(raw), Median(read) / Median(raw),
                Median(joined), Median(read) / Median(joined), last.more_or_next, writes);
    PrintLatencies("door", door_latency);
    PrintLatencies("raw", raw_latency);
    std::fflush(stdout);
  }
  fs::remove_all(run_dir);
  return all_ok ? 0 : 1;
}

}  // namespace
}  // namespace lark::bench

int main(int argc, char** argv) { return lark::bench::Main(argc, argv); }
