#pragma once

#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/serial_line.h"

namespace lark {

// What a test sees of a fake line: the caller's bytes it feeds, the door's
// bytes that were sent, the carrier and the DTR changes.  It is shared with
// the FakeTransport so it outlives the driver that owns the transport.
struct FakeLine {
  // Bytes the caller sends, there at the next poll.
  void Feed(std::string_view bytes) { FeedLater(bytes, 0); }
  // Bytes that arrive only after `polls` more polls of the line.
  void FeedLater(std::string_view bytes, int polls);

  std::string output;               // everything written
  std::vector<size_t> write_sizes;  // the size of each Write call
  bool carrier = true;
  // The carrier drops once this many bytes in total have been written
  // (a write is cut short there); npos never.
  size_t drop_carrier_after = std::string::npos;
  bool dtr = true;
  std::vector<bool> dtr_changes;    // every SetDtr, in order
  bool hang_up_on_dtr_drop = true;  // a modem hangs up when DTR drops
  int configure_result = 0;         // what Configure answers
  std::vector<LineSettings> configured;
  int polls = 0;
  bool closed = false;
  int child_input_fd = -1, child_output_fd = -1;
  std::string device_path;
  // The descriptor a wait for the caller's input watches (never waited on:
  // the fake clock does not block).
  int wait_fd = -1;
  bool keeps_every_key = false;  // as a telnet line does

  struct Arrival {
    std::string bytes;
    int at_poll;
  };
  std::deque<Arrival> arrivals;
};

// A LineTransport for tests, driven through its FakeLine.
class FakeTransport : public LineTransport {
 public:
  explicit FakeTransport(std::shared_ptr<FakeLine> line = std::make_shared<FakeLine>())
      : line_(std::move(line)) {}

  const std::shared_ptr<FakeLine>& line() const { return line_; }

  DosStatus Configure(const LineSettings& settings) override;
  bool CarrierPresent() override { return line_->carrier && !line_->closed; }
  void Poll(std::string* out) override;
  bool Write(std::string_view bytes) override;
  void SetDtr(bool on) override;
  void Close() override { line_->closed = true; }
  void WatchInput(InputWait& wait) override { wait.Watch(line_->wait_fd); }
  int ChildInputFd() const override { return line_->child_input_fd; }
  int ChildOutputFd() const override { return line_->child_output_fd; }
  std::string DevicePath() const override { return line_->device_path; }
  bool KeepsEveryKey() const override { return line_->keeps_every_key; }

 private:
  std::shared_ptr<FakeLine> line_;
};

}  // namespace lark
