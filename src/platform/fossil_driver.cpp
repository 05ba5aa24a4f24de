// The FOSSIL-style driver: the calls of a FOSSIL driver (initialise,
// line parameters, block read and write, status) over a line transport.  It
// keeps every byte that arrives until the door reads or purges it.
#include <algorithm>

#include "platform/dos_error.h"
#include "platform/serial_line.h"

namespace lark {

namespace {

constexpr uint16_t kFossilSignature = 0x1954;
constexpr size_t kBlockSize = 256;

// Line speed from the top three bits of the function 00h parameter byte.
int32_t SpeedFromBits(uint8_t bits) {
  switch (bits & 0xE0) {
    case 0x00: return 19200;
    case 0x20: return 38400;
    case 0x40: return 300;
    case 0x60: return 600;
    case 0x80: return 1200;
    case 0xA0: return 2400;
    case 0xC0: return 4800;
    default: return 9600;  // 0xE0
  }
}

}  // namespace

FossilDriver::FossilDriver(std::unique_ptr<LineTransport> transport)
    : transport_(std::move(transport)) {}

FossilDriver::~FossilDriver() = default;

uint16_t FossilDriver::Initialise() {
  // A FOSSIL driver raises DTR when it takes the port.
  if (transport_) transport_->SetDtr(true);
  return kFossilSignature;
}

int FossilDriver::SetParameters(uint8_t parameter_byte) {
  if (!transport_) return kDeviceUnavailable;
  LineSettings settings;
  settings.baud = SpeedFromBits(parameter_byte);
  settings.data_bits = 5 + (parameter_byte & 0x03);
  settings.stop_bits = (parameter_byte & 0x04) ? 2 : 1;
  switch (parameter_byte & 0x18) {
    case 0x08: settings.parity = 'O'; break;
    case 0x18: settings.parity = 'E'; break;
    default: settings.parity = 'N'; break;
  }
  // Function 00h says nothing of flow control; the port runs without it.
  settings.flow = FlowControl::kNone;
  return transport_->Configure(settings);
}

void FossilDriver::Deinitialise() {
  // The port stays as it is (DTR included); only the driver lets go of it.
  received_.clear();
}

void FossilDriver::Write(std::string_view bytes) {
  // Handed over in blocks of at most 256 bytes until all are taken or the
  // carrier is gone.
  while (!bytes.empty() && transport_ && transport_->CarrierPresent()) {
    const std::string_view block = bytes.substr(0, kBlockSize);
    if (!transport_->Write(block)) return;
    bytes.remove_prefix(block.size());
  }
}

bool FossilDriver::CarrierPresent() { return transport_ && transport_->CarrierPresent(); }

bool FossilDriver::CharWaiting() {
  if (transport_) transport_->Poll(&received_);
  return !received_.empty();
}

char FossilDriver::ReadChar() {
  if (!CharWaiting()) return '\0';
  const char c = received_.front();
  received_.erase(0, 1);
  return c;
}

std::string FossilDriver::ReadAll() {
  if (transport_) transport_->Poll(&received_);
  const size_t taken = std::min(received_.size(), kBlockSize);
  std::string block = received_.substr(0, taken);
  received_.erase(0, taken);
  block.resize(kBlockSize, '\0');
  return block;
}

void FossilDriver::PurgeInput() {
  if (transport_) transport_->Poll(&received_);
  received_.clear();
}

void FossilDriver::SetDtr(bool on) {
  if (transport_) transport_->SetDtr(on);
}

void FossilDriver::Close() {
  if (transport_) transport_->Close();
}

}  // namespace lark
