#pragma once

#include <termios.h>

#include <memory>
#include <string>
#include <string_view>

#include "platform/raw_terminal.h"
#include "platform/serial_line.h"

namespace lark {

// A line over a pair of byte streams (pipes, a terminal, a socket).  There
// are no modem lines: the carrier is lost once the input reaches its end,
// hangs up or fails, or the output fails.  While nothing arrives, the
// descriptors are looked at (for input, end of file and hang-up) at most
// every kLookMs, however often the door asks; a failed write tells in
// between.  A write is one system call: a closed peer fails it with EPIPE
// instead of raising SIGPIPE.
class StreamTransport : public LineTransport {
 public:
  DosStatus Configure(const LineSettings& settings) override;
  bool CarrierPresent() override;
  void Poll(std::string* out) override;
  bool Write(std::string_view bytes) override;
  void WatchInput(InputWait& wait) override;
  void SetWriteStallLimit(int64_t ms) override { stall_limit_ms_ = ms; }
  void LoseCarrier() override { carrier_ = false; }
  static constexpr int64_t kLookMs = 5;
  int ChildInputFd() const override { return in_fd_; }
  int ChildOutputFd() const override { return out_fd_; }
  std::string DevicePath() const override { return std::string(); }

 protected:
  StreamTransport(int in_fd, int out_fd);
  // Moves waiting input into stash_, noticing end of file and errors;
  // false when the last look was too recent to look again.
  bool Drain();

  int in_fd_;
  int out_fd_;
  bool carrier_ = true;
  std::string stash_;  // read while looking at the carrier, not yet polled

 private:
  enum class OutputKind { kSocket, kPipe, kOther };
  ssize_t WriteOnce(std::string_view bytes);

  OutputKind output_kind_;
  int64_t next_look_ms_ = 0;
  int64_t stall_limit_ms_ = 0;
};

// The door's standard input and output.  A terminal is put into raw mode and
// given back as it was on Close or destruction; the descriptors stay open.
// DTR means nothing here.
class StdioTransport : public StreamTransport {
 public:
  StdioTransport(int in_fd = 0, int out_fd = 1);
  ~StdioTransport() override;
  void SetDtr(bool) override {}
  void Close() override;

 private:
  RawTerminal raw_;
};

// An inherited connected socket.  Dropping DTR shuts it down; Close closes it.
class SocketTransport : public StreamTransport {
 public:
  explicit SocketTransport(int fd) : StreamTransport(fd, fd) {}
  ~SocketTransport() override;
  void SetDtr(bool on) override;
  void Close() override;
};

// The termios speed for a line speed: the exact one, or else the next faster
// standard speed (a modem's 14400 runs the port at 19200).  False when the
// speed is not above 0.
bool TermiosSpeedFor(int32_t baud, speed_t* code);

// Sets up a serial port's termios for the line settings: raw bytes, the
// speed (the exact one or else the next faster standard speed), data bits,
// parity, stop bits and flow control, modem lines watched by the door rather
// than the kernel.  False when the speed is not a speed.
bool ApplyLineSettings(const LineSettings& settings, termios* t);

// A serial device through termios: speed, parity, bits and flow control from
// the settings, carrier from DCD, DTR through the modem-control lines
// (dropping it hangs up).  A device without modem lines (a pseudo-terminal)
// loses its carrier at hang-up instead.  Child programs open it by name.
class SerialDeviceTransport : public StreamTransport {
 public:
  // Opens the device; 68 when it cannot be opened.
  [[nodiscard]] static int Open(const std::string& path, std::unique_ptr<LineTransport>* transport);
  ~SerialDeviceTransport() override;

  DosStatus Configure(const LineSettings& settings) override;
  bool CarrierPresent() override;
  void SetDtr(bool on) override;
  void Close() override;
  int ChildInputFd() const override { return -1; }
  int ChildOutputFd() const override { return -1; }
  std::string DevicePath() const override { return path_; }

 private:
  SerialDeviceTransport(int fd, std::string path)
      : StreamTransport(fd, fd), path_(std::move(path)) {}
  std::string path_;
};

}  // namespace lark
