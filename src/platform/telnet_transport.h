#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/serial_line.h"
#include "platform/telnet_codec.h"

namespace lark {

// A telnet connection over a stream line (the door's standard input and
// output, or an inherited socket): what the caller sends is decoded before
// the door sees it, what the door sends is escaped, and the answers to the
// caller's negotiation go out as they are due (whenever the door reads,
// writes or looks at the carrier).  The door's offers go out when it is made.  The carrier, DTR and
// the child's descriptors are the stream's. Every key is kept.
class TelnetTransport : public LineTransport {
 public:
  TelnetTransport(std::unique_ptr<LineTransport> stream, TelnetCodec::Note note);

  DosStatus Configure(const LineSettings& settings) override {
    return stream_->Configure(settings);
  }
  bool CarrierPresent() override;
  void Poll(std::string* out) override;
  bool Write(std::string_view bytes) override;
  // The stream's descriptor, and no wait at all while decoded keys wait.
  void WatchInput(InputWait& wait) override;
  void SetDtr(bool on) override { stream_->SetDtr(on); }
  void Close() override { stream_->Close(); }
  int ChildInputFd() const override { return stream_->ChildInputFd(); }
  int ChildOutputFd() const override { return stream_->ChildOutputFd(); }
  std::string DevicePath() const override { return stream_->DevicePath(); }
  void SetWriteStallLimit(int64_t ms) override { stream_->SetWriteStallLimit(ms); }
  void LoseCarrier() override { stream_->LoseCarrier(); }
  bool KeepsEveryKey() const override { return true; }
  TelnetCodec* Telnet() override { return &codec_; }

 private:
  // Reads and decodes what has arrived, answering negotiation at once.
  void Take();

  std::unique_ptr<LineTransport> stream_;
  TelnetCodec codec_;
  std::string keys_;  // decoded, not yet polled
  std::string raw_;   // from the line, for the codec
  std::string wire_;  // for the line, from the codec
};

}  // namespace lark
