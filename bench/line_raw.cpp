#include "line_raw.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <thread>

#include "door_stream.h"

namespace lark::bench {
namespace {

// The faces the door's spinner turns through; each turn is a backspace and
// the new face in one write.
constexpr std::string_view kSpinnerFaces = "+-*";
constexpr size_t kLargeWrite = 1 << 16;

bool IsSpinnerTurn(std::string_view stream, size_t at) {
  return at + 1 < stream.size() && stream[at] == '\b' &&
         kSpinnerFaces.find(stream[at + 1]) != std::string_view::npos;
}

// Reads the line until the sender closes it, as the benchmark's own reader
// reads a door: a short poll, a large read, the bytes kept and shown, the
// marks looked for in what the read brought.
void ReadLikeTheBenchmark(int line, std::string* received) {
  DoorStream shown;
  bool welcome_seen = false, transfer_seen = false;
  char buffer[65536];
  for (;;) {
    pollfd p{line, POLLIN, 0};
    const int ready = poll(&p, 1, 2);
    if (ready < 0 && errno != EINTR) break;
    if (ready <= 0) continue;
    const ssize_t n = read(line, buffer, sizeof buffer);
    if (n <= 0) break;
    received->append(buffer, static_cast<size_t>(n));
    shown.Add(std::string_view(buffer, static_cast<size_t>(n)));
    if (!welcome_seen) welcome_seen = shown.JustSeen(kWelcomeMark);
    if (!transfer_seen) transfer_seen = shown.JustSeen(kTransferMark);
  }
}

// One write as the door's line makes it: a blocking send without SIGPIPE,
// repeated for what a partial send left.
bool SendWhole(int line, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = send(line, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n > 0) {
      bytes.remove_prefix(static_cast<size_t>(n));
    } else if (n < 0 && errno != EINTR) {
      return false;
    }
  }
  return true;
}

}  // namespace

LineWrites SplitLineWrites(std::string_view stream) {
  LineWrites cut;
  size_t text_from = 0;
  auto add_text_until = [&](size_t end) {
    for (size_t at = text_from; at < end; at += kLargeWrite)
      cut.writes.push_back(stream.substr(at, std::min(kLargeWrite, end - at)));
  };
  for (size_t at = stream.find('\b'); at != std::string_view::npos;
       at = stream.find('\b', at + 1)) {
    if (!IsSpinnerTurn(stream, at)) continue;
    add_text_until(at);
    cut.writes.push_back(stream.substr(at, 2));
    ++cut.spinner_turns;
    text_from = at + 2;
  }
  add_text_until(stream.size());
  return cut;
}

double SendLikeTheDoor(const std::vector<std::string_view>& writes, std::string* received) {
  received->clear();
  int fds[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) return -1;
  std::thread reader(ReadLikeTheBenchmark, fds[0], received);
  const auto start = std::chrono::steady_clock::now();
  for (std::string_view bytes : writes)
    if (!SendWhole(fds[1], bytes)) break;
  close(fds[1]);
  reader.join();
  const auto end = std::chrono::steady_clock::now();
  close(fds[0]);
  return std::chrono::duration<double>(end - start).count();
}

}  // namespace lark::bench
