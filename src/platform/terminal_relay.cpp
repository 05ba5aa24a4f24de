#include "platform/terminal_relay.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>

#include "platform/hangup_signals.h"
#include "platform/telnet_codec.h"

namespace lark {

namespace {

// How often the relay looks whether the child has ended while nothing moves.
constexpr int kLookForExitMs = 10;
constexpr size_t kChunk = 16 * 1024;

int64_t MonotonicMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Whether a read or write failed for good (not a retry).
bool Failed(ssize_t n) {
  return n < 0 && errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK;
}

// The line's descriptors are non-blocking while the relay runs, so that a
// slow caller never stops the copying the other way; they are given back as
// they were.
class NonBlocking {
 public:
  explicit NonBlocking(int fd) : fd_(fd), saved_(fcntl(fd, F_GETFL)) {
    if (saved_ >= 0) fcntl(fd_, F_SETFL, saved_ | O_NONBLOCK);
  }
  ~NonBlocking() {
    if (saved_ >= 0) fcntl(fd_, F_SETFL, saved_);
  }
  NonBlocking(const NonBlocking&) = delete;
  NonBlocking& operator=(const NonBlocking&) = delete;

 private:
  int fd_;
  int saved_;
};

class TerminalRelay {
 public:
  TerminalRelay(const LineRelay& line, int child_end)
      : line_in_(line.line_in),
        line_out_(line.line_out),
        child_(child_end),
        telnet_(line.telnet),
        stall_ms_(line.stall_ms),
        lost_(line.lost) {}

  // One round: waits up to kLookForExitMs for something to move, moves it.
  void CopyOnce() {
    pollfd p[4] = {
        {line_open_ && to_child_.empty() ? line_in_ : -1, POLLIN, 0},
        {line_open_ && !to_line_.empty() ? line_out_ : -1, POLLOUT, 0},
        {child_writes_ && to_line_.empty() ? child_ : -1, POLLIN, 0},
        {child_reads_ && !to_child_.empty() ? child_ : -1, POLLOUT, 0},
    };
    const int ready = poll(p, 4, kLookForExitMs);
    if (Stalled()) LineLost();
    if (ready <= 0) return;
    if (p[0].revents) ReadLine(p[0].revents);
    if (p[1].revents && line_open_) WriteLine();
    if (p[2].revents) ReadChild();
    if (p[3].revents && child_reads_) WriteChild();
  }

  // The child has ended: what it wrote is all in its socket now, and goes to
  // the line whole, however slowly the caller reads it (a hang-up or
  // shutdown signal ends the wait).
  void DeliverTheRest() {
    while (child_writes_ && ReadChild()) {
    }
    while (line_open_ && !to_line_.empty() && !HangupSignalled()) {
      pollfd p{line_out_, POLLOUT, 0};
      if (poll(&p, 1, stall_ms_ > 0 ? kLookForExitMs : -1) < 0 && errno != EINTR) break;
      if (Stalled()) LineLost();
      if (p.revents) WriteLine();
    }
  }

 private:
  // Whether the caller has taken none of the child's output for the whole
  // stall limit.
  bool Stalled() const {
    return stall_ms_ > 0 && line_open_ && !to_line_.empty() &&
           MonotonicMs() - line_moved_ms_ >= stall_ms_;
  }

  // Output for the line (the child's, or with `encoded` bytes ready for the
  // line as they are); the stall clock starts when there was none waiting.
  void ForLine(const char* bytes, size_t size, bool encoded = false) {
    if (to_line_.empty()) line_moved_ms_ = MonotonicMs();
    if (telnet_ != nullptr && !encoded) {
      telnet_->Send(std::string_view(bytes, size), &to_line_);
    } else {
      to_line_.append(bytes, size);
    }
  }

  void ReadLine(short revents) {
    char buffer[kChunk];
    const ssize_t n = read(line_in_, buffer, sizeof buffer);
    if (n > 0) {
      if (telnet_ != nullptr) {
        // The codec's answers to the caller's negotiation go out with the
        // child's bytes.
        std::string answers;
        telnet_->Receive(std::string_view(buffer, static_cast<size_t>(n)), true, &to_child_,
                         &answers);
        if (!answers.empty()) ForLine(answers.data(), answers.size(), true);
      } else {
        to_child_.assign(buffer, static_cast<size_t>(n));
      }
    } else if (n == 0 || Failed(n) || (revents & (POLLHUP | POLLERR | POLLNVAL))) {
      LineLost();  // end of file, EIO from a hung-up terminal, ...
    }
  }

  void WriteLine() {
    const ssize_t n = write(line_out_, to_line_.data(), to_line_.size());
    if (n > 0) {
      to_line_.erase(0, static_cast<size_t>(n));
      line_moved_ms_ = MonotonicMs();
    } else if (Failed(n)) {
      LineLost();
    }
  }

  // True when something was read.
  bool ReadChild() {
    char buffer[kChunk];
    const ssize_t n = recv(child_, buffer, sizeof buffer, MSG_DONTWAIT);
    if (n > 0) {
      if (line_open_) ForLine(buffer, static_cast<size_t>(n));
      return true;
    }
    if (n == 0 || Failed(n)) child_writes_ = false;
    return false;
  }

  void WriteChild() {
    const ssize_t n = send(child_, to_child_.data(), to_child_.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n > 0) {
      to_child_.erase(0, static_cast<size_t>(n));
    } else if (Failed(n)) {
      child_reads_ = false;  // the child closed its input
      to_child_.clear();
    }
  }

  // The caller has gone: the child reads the end of its input and its
  // writes fail, as they would on the line itself.
  void LineLost() {
    if (lost_ != nullptr) *lost_ = true;
    line_open_ = false;
    to_child_.clear();
    to_line_.clear();
    shutdown(child_, SHUT_RDWR);
  }

  int line_in_;
  int line_out_;
  int child_;
  TelnetCodec* telnet_;
  int64_t stall_ms_;
  bool* lost_;
  int64_t line_moved_ms_ = 0;  // when the line last took output, or it began to wait
  bool line_open_ = true;
  bool child_reads_ = true;   // the child still takes what the line brings
  bool child_writes_ = true;  // the child's end may still bring something
  std::string to_child_;      // from the line, not yet taken by the child
  std::string to_line_;       // from the child, not yet sent
};

}  // namespace

int RelayTerminalUntilExit(pid_t pid, const LineRelay& line, int child_end, int* wait_status) {
  NonBlocking input(line.line_in);
  NonBlocking output(line.line_out);
  TerminalRelay relay(line, child_end);
  for (;;) {
    const pid_t waited = waitpid(pid, wait_status, WNOHANG);
    if (waited == pid) break;
    if (waited < 0 && errno != EINTR) return errno;
    relay.CopyOnce();
  }
  relay.DeliverTheRest();
  return 0;
}

}  // namespace lark
