#include "platform/telnet_transport.h"

namespace lark {

TelnetTransport::TelnetTransport(std::unique_ptr<LineTransport> stream, TelnetCodec::Note note)
    : stream_(std::move(stream)), codec_(std::move(note)) {
  codec_.Start(&wire_);
  stream_->Write(wire_);
  wire_.clear();
}

bool TelnetTransport::CarrierPresent() {
  // Looking at the carrier reads what has arrived; the negotiation in it is
  // answered now rather than when the door next reads a key.
  if (!stream_->CarrierPresent()) return false;
  Take();
  return true;
}

void TelnetTransport::Poll(std::string* out) {
  Take();
  out->append(keys_);
  keys_.clear();
}

void TelnetTransport::WatchInput(InputWait& wait) {
  if (!keys_.empty()) wait.Shorten(0);
  stream_->WatchInput(wait);
}

void TelnetTransport::Take() {
  raw_.clear();
  stream_->Poll(&raw_);
  if (raw_.empty()) return;
  codec_.Receive(raw_, false, &keys_, &wire_);
  if (!wire_.empty()) stream_->Write(wire_);
  wire_.clear();
}

bool TelnetTransport::Write(std::string_view bytes) {
  // A door busy with work reads no keys for a while, but it writes: the
  // caller's negotiation is answered then, so that a client waiting for its
  // answers does not give up.
  Take();
  wire_.clear();
  codec_.Send(bytes, &wire_);
  const bool written = stream_->Write(wire_);
  wire_.clear();
  return written;
}

}  // namespace lark
