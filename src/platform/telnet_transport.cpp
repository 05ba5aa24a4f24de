#include "platform/telnet_transport.h"

namespace lark {

TelnetTransport::TelnetTransport(std::unique_ptr<LineTransport> stream, TelnetCodec::Note note)
    : stream_(std::move(stream)), codec_(std::move(note)) {
  codec_.Start(&wire_);
  stream_->Write(wire_);
  wire_.clear();
}

void TelnetTransport::Poll(std::string* out) {
  raw_.clear();
  stream_->Poll(&raw_);
  if (raw_.empty()) return;
  codec_.Receive(raw_, false, out, &wire_);
  if (!wire_.empty()) stream_->Write(wire_);
  wire_.clear();
}

bool TelnetTransport::Write(std::string_view bytes) {
  wire_.clear();
  codec_.Send(bytes, &wire_);
  const bool written = stream_->Write(wire_);
  wire_.clear();
  return written;
}

}  // namespace lark
