#include "platform/line_transports.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <iterator>

#include "platform/dos_error.h"

namespace lark {

namespace {

// Input read in one look at the line; the rest waits for the next.
constexpr size_t kMaxDrain = 64 * 1024;
// How long a full output waits before the carrier is looked at again.
constexpr int kWriteWaitMs = 1000;

// A steady clock, so that setting the system time cannot stall or hurry the looks at the line.
int64_t MonotonicMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// write() to a pipe that reports a closed reader as EPIPE instead of killing
// the door with SIGPIPE: the signal is blocked for the call and a SIGPIPE it
// raised is taken back before the old mask returns.
ssize_t WriteWithoutSigpipe(int fd, const char* data, size_t size) {
  sigset_t pipe_set, old_set, pending;
  sigemptyset(&pipe_set);
  sigaddset(&pipe_set, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipe_set, &old_set);
  sigpending(&pending);
  const bool was_pending = sigismember(&pending, SIGPIPE);
  const ssize_t written = write(fd, data, size);
  const int saved_errno = errno;
  // Only a SIGPIPE this write raised is taken back; one pending beforehand stays for its own
  // handler. The zero timeout returns at once if the signal was ignored and nothing is pending.
  if (written < 0 && saved_errno == EPIPE && !was_pending) {
    const timespec no_wait{0, 0};
    sigtimedwait(&pipe_set, nullptr, &no_wait);
  }
  pthread_sigmask(SIG_SETMASK, &old_set, nullptr);
  errno = saved_errno;
  return written;
}

struct SpeedCode {
  int32_t baud;
  speed_t code;
};
// Must stay in ascending order: TermiosSpeedFor takes the first entry that is fast enough.
constexpr SpeedCode kSpeeds[] = {
    {50, B50},       {75, B75},         {110, B110},       {134, B134},       {150, B150},
    {200, B200},     {300, B300},       {600, B600},       {1200, B1200},     {1800, B1800},
    {2400, B2400},   {4800, B4800},     {9600, B9600},     {19200, B19200},   {38400, B38400},
    {57600, B57600}, {115200, B115200}, {230400, B230400}, {460800, B460800}, {921600, B921600},
};

}  // namespace

bool TermiosSpeedFor(int32_t baud, speed_t* code) {
  if (baud <= 0) return false;
  // 30000 passes 19200 and stops at 38400; anything above 921600 runs off the end and gets 921600.
  for (const SpeedCode& speed : kSpeeds) {
    if (speed.baud >= baud) {
      *code = speed.code;
      return true;
    }
  }
  *code = std::prev(std::end(kSpeeds))->code;
  return true;
}

StreamTransport::StreamTransport(int in_fd, int out_fd) : in_fd_(in_fd), out_fd_(out_fd) {
  struct stat st {};
  output_kind_ = OutputKind::kOther;  // a terminal never raises SIGPIPE
  if (out_fd_ >= 0 && fstat(out_fd_, &st) == 0) {
    if (S_ISSOCK(st.st_mode)) output_kind_ = OutputKind::kSocket;
    if (S_ISFIFO(st.st_mode)) output_kind_ = OutputKind::kPipe;
  }
}

DosStatus StreamTransport::Configure(const LineSettings&) { return kOk; }

bool StreamTransport::CarrierPresent() {
  if (!carrier_) return false;
  // The output is looked at separately only when Drain really looked and the input is another
  // descriptor. With no events requested, poll still reports errors and hang-up.
  if (Drain() && carrier_ && out_fd_ != in_fd_ && out_fd_ >= 0) {
    pollfd p{out_fd_, 0, 0};
    if (poll(&p, 1, 0) > 0 && (p.revents & (POLLERR | POLLHUP | POLLNVAL))) carrier_ = false;
  }
  return carrier_;
}

// Input stashed before the carrier was lost is still handed over.
void StreamTransport::Poll(std::string* out) {
  Drain();
  out->append(stash_);
  stash_.clear();
}

void StreamTransport::WatchInput(InputWait& wait) {
  // Whatever the wait ends on is read by the next look, not kLookMs later.
  next_look_ms_ = 0;
  if (!carrier_) return;  // nothing more will come
  if (!stash_.empty()) wait.Shorten(0);
  wait.Watch(in_fd_);
}

bool StreamTransport::Drain() {
  if (in_fd_ < 0) {
    carrier_ = false;
    return true;
  }
  const int64_t now = MonotonicMs();
  if (now < next_look_ms_) return false;
  next_look_ms_ = now + kLookMs;
  // The limit is tested before each read, so the stash can pass it by one buffer less a byte:
  // 65535 + 4096 = 69631.
  while (carrier_ && stash_.size() < kMaxDrain) {
    pollfd p{in_fd_, POLLIN, 0};
    const int ready = poll(&p, 1, 0);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return true;
    // Input is arriving: the next look comes at once.
    next_look_ms_ = 0;
    // A hang-up alone does not end the loop here: read first yields the bytes still waiting, then
    // reports the end.
    if (p.revents & POLLNVAL) {
      carrier_ = false;
      return true;
    }
    char buffer[4096];
    const ssize_t n = read(in_fd_, buffer, sizeof buffer);
    if (n > 0) {
      stash_.append(buffer, static_cast<size_t>(n));
    } else if (n == 0) {
      carrier_ = false;  // end of file: the caller is gone
    } else if (errno == EINTR) {
      continue;
    } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
      return true;
    } else {
      carrier_ = false;  // EIO from a hung-up terminal, a reset socket, ...
    }
  }
  return true;
}

ssize_t StreamTransport::WriteOnce(std::string_view bytes) {
  if (output_kind_ == OutputKind::kSocket)
    return send(out_fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
  // The descriptor may be shared with the program that started the door:
  // it is non-blocking for this one call only.
  const int flags = fcntl(out_fd_, F_GETFL);
  if (flags >= 0 && !(flags & O_NONBLOCK)) fcntl(out_fd_, F_SETFL, flags | O_NONBLOCK);
  const ssize_t written = output_kind_ == OutputKind::kPipe
                              ? WriteWithoutSigpipe(out_fd_, bytes.data(), bytes.size())
                              : write(out_fd_, bytes.data(), bytes.size());
  const int saved_errno = errno;
  if (flags >= 0 && !(flags & O_NONBLOCK)) fcntl(out_fd_, F_SETFL, flags);
  errno = saved_errno;
  return written;
}

bool StreamTransport::Write(std::string_view bytes) {
  if (out_fd_ < 0 || !CarrierPresent()) return false;
  int64_t stalled_since = MonotonicMs();
  while (!bytes.empty()) {
    const ssize_t n = WriteOnce(bytes);
    if (n > 0) {
      bytes.remove_prefix(static_cast<size_t>(n));
      stalled_since = MonotonicMs();
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      // A full output: wait for room, looking at the carrier each time.  A
      // caller who takes nothing for the whole stall limit is gone.
      const int64_t waited = MonotonicMs() - stalled_since;
      if (stall_limit_ms_ > 0 && waited >= stall_limit_ms_) {
        carrier_ = false;
        return false;
      }
      int wait_ms = kWriteWaitMs;
      if (stall_limit_ms_ > 0 && stall_limit_ms_ - waited < wait_ms)
        wait_ms = static_cast<int>(stall_limit_ms_ - waited);
      pollfd p{out_fd_, POLLOUT, 0};
      poll(&p, 1, wait_ms);
      next_look_ms_ = 0;
      if (!CarrierPresent() || out_fd_ < 0) return false;
    } else {
      carrier_ = false;
      return false;
    }
  }
  return true;
}

StdioTransport::StdioTransport(int in_fd, int out_fd) : StreamTransport(in_fd, out_fd) {
  raw_.Enter(in_fd_);
}

StdioTransport::~StdioTransport() { raw_.Restore(); }

void StdioTransport::Close() {
  raw_.Restore();
  in_fd_ = out_fd_ = -1;
  carrier_ = false;
}

SocketTransport::~SocketTransport() { Close(); }

// The descriptor stays open for Close to release. Raising DTR again does not bring the carrier
// back.
void SocketTransport::SetDtr(bool on) {
  if (on || in_fd_ < 0) return;
  shutdown(in_fd_, SHUT_RDWR);
  carrier_ = false;
}

void SocketTransport::Close() {
  // Both members hold the same descriptor, so it is closed once; the -1 makes the destructor's
  // call after an explicit Close harmless.
  if (in_fd_ >= 0) close(in_fd_);
  in_fd_ = out_fd_ = -1;
  carrier_ = false;
}

int SerialDeviceTransport::Open(const std::string& path,
                                std::unique_ptr<LineTransport>* transport) {
  // O_NONBLOCK keeps open from waiting for a carrier, and O_NOCTTY keeps the port from becoming
  // the controlling terminal.
  const int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return kDeviceUnavailable;
  if (!isatty(fd)) {
    close(fd);
    return kDeviceUnavailable;
  }
  transport->reset(new SerialDeviceTransport(fd, path));
  (*transport)->SetDtr(true);
  return kOk;
}

SerialDeviceTransport::~SerialDeviceTransport() { Close(); }

bool ApplyLineSettings(const LineSettings& settings, termios* t) {
  speed_t speed;
  if (!TermiosSpeedFor(settings.baud, &speed)) return false;
  // Comes before the other changes because it sets eight data bits and clears parity itself.
  cfmakeraw(t);
  // The door watches DCD itself; the port must not hang up the process.
  t->c_cflag |= CLOCAL | CREAD;
  // The size bits overlap, so CS7 added to a leftover CS8 would still mean eight bits.
  t->c_cflag &= ~(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
  switch (settings.data_bits) {
    case 5: t->c_cflag |= CS5; break;
    case 6: t->c_cflag |= CS6; break;
    case 7: t->c_cflag |= CS7; break;
    default: t->c_cflag |= CS8; break;
  }
  if (settings.parity == 'E' || settings.parity == 'e') t->c_cflag |= PARENB;
  if (settings.parity == 'O' || settings.parity == 'o') t->c_cflag |= PARENB | PARODD;
  if (settings.stop_bits == 2) t->c_cflag |= CSTOPB;
  t->c_iflag &= ~(IXON | IXOFF | IXANY);
  if (settings.flow == FlowControl::kXonXoff) t->c_iflag |= IXON | IXOFF;
  if (settings.flow == FlowControl::kRtsCts) t->c_cflag |= CRTSCTS;
  t->c_cc[VMIN] = 1;
  t->c_cc[VTIME] = 0;
  cfsetispeed(t, speed);
  cfsetospeed(t, speed);
  return true;
}

DosStatus SerialDeviceTransport::Configure(const LineSettings& settings) {
  if (in_fd_ < 0) return kDeviceUnavailable;
  termios t;
  if (tcgetattr(in_fd_, &t) != 0) return kDeviceUnavailable;
  if (!ApplyLineSettings(settings, &t)) return kBadFileMode;
  if (tcsetattr(in_fd_, TCSANOW, &t) != 0) return kDeviceUnavailable;
  return kOk;
}

bool SerialDeviceTransport::CarrierPresent() {
  if (in_fd_ < 0) return false;
  int lines = 0;
  // With modem lines DCD alone decides, and the carrier can come back after a loss.
  if (ioctl(in_fd_, TIOCMGET, &lines) == 0) return (lines & TIOCM_CD) != 0;
  return StreamTransport::CarrierPresent();
}

void SerialDeviceTransport::SetDtr(bool on) {
  if (in_fd_ < 0) return;
  int dtr = TIOCM_DTR;
  // These requests set or clear just the DTR bit and leave the other modem lines alone.
  ioctl(in_fd_, on ? TIOCMBIS : TIOCMBIC, &dtr);
}

void SerialDeviceTransport::Close() {
  if (in_fd_ >= 0) close(in_fd_);
  in_fd_ = out_fd_ = -1;
  carrier_ = false;
}

}  // namespace lark
