// The door's own serial driver: opened with a parameter text such as
// "COM1:2400,N,8,1,rb1024,XON", it keeps its own receive buffer, filled from
// the transport whenever the door looks at the line.
#include <string>
#include <vector>

#include "platform/dos_error.h"
#include "platform/serial_line.h"
#include "platform/text.h"

namespace lark {

namespace {

std::vector<std::string> SplitFields(std::string_view text) {
  std::vector<std::string> fields;
  size_t start = 0;
  while (true) {
    const size_t comma = text.find(',', start);
    fields.push_back(Trim(text.substr(start, comma - start)));
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return fields;
}

// Reads the parameter text.  The port must be "COM" and a number (else 52);
// the options are speed, parity, data bits, stop bits (each may be left
// empty for its default) and then any of "rb<size>", "tb<size>" and a flow
// word XON, RTS or NON; anything else is 54.
int ParseParameters(std::string_view parameters, LineSettings* settings) {
  const size_t colon = parameters.find(':');
  if (!IsComPortName(Trim(parameters.substr(0, colon)))) return kBadFileName;
  if (colon == std::string_view::npos) return kOk;
  const std::vector<std::string> fields = SplitFields(parameters.substr(colon + 1));
  for (size_t i = 0; i < fields.size(); ++i) {
    const std::string field = UpperCase(fields[i]);
    if (field.empty() && i < 4) continue;
    switch (i) {
      case 0:
        if (!IsPlainNumber(field) || DecimalValue(field) == 0) return kBadFileMode;
        settings->baud = static_cast<int32_t>(DecimalValue(field));
        continue;
      case 1:
        if (field != "N" && field != "E" && field != "O") return kBadFileMode;
        settings->parity = field[0];
        continue;
      case 2:
        if (field.size() != 1 || field[0] < '5' || field[0] > '8') return kBadFileMode;
        settings->data_bits = field[0] - '0';
        continue;
      case 3:
        if (field != "1" && field != "2") return kBadFileMode;
        settings->stop_bits = field[0] - '0';
        continue;
      default: break;
    }
    if ((field.compare(0, 2, "RB") == 0 || field.compare(0, 2, "TB") == 0) &&
        IsPlainNumber(field.substr(2)) && DecimalValue(field.substr(2)) > 0) {
      if (field[0] == 'R')
        settings->receive_buffer = static_cast<size_t>(DecimalValue(field.substr(2)));
    } else if (field == "XON") {
      settings->flow = FlowControl::kXonXoff;
    } else if (field == "RTS") {
      settings->flow = FlowControl::kRtsCts;
    } else if (field == "NON") {
      settings->flow = FlowControl::kNone;
    } else {
      return kBadFileMode;
    }
  }
  return kOk;
}

class OwnDriver : public SerialLine {
 public:
  explicit OwnDriver(std::unique_ptr<LineTransport> transport) : transport_(std::move(transport)) {}
  ~OwnDriver() override { Close(); }

  void Write(std::string_view bytes) override {
    if (transport_) transport_->Write(bytes);
  }
  bool CarrierPresent() override { return transport_ && transport_->CarrierPresent(); }
  bool CharWaiting() override {
    Fill();
    return !received_.empty();
  }
  char ReadChar() override {
    Fill();
    if (received_.empty()) return '\0';
    const char c = received_.front();
    received_.erase(0, 1);
    return c;
  }
  std::string ReadAll() override {
    Fill();
    std::string all;
    all.swap(received_);
    return all;
  }
  void PurgeInput() override {
    Fill();
    received_.clear();
  }
  void SetDtr(bool on) override {
    if (transport_) transport_->SetDtr(on);
  }
  void Close() override {
    if (transport_ && !closed_) transport_->Close();
    closed_ = true;
  }
  bool IsFossil() const override { return false; }
  LineTransport* transport() override { return transport_.get(); }

 private:
  void Fill() {
    if (transport_ && !closed_) transport_->Poll(&received_);
  }

  std::unique_ptr<LineTransport> transport_;
  std::string received_;
  bool closed_ = false;
};

}  // namespace

int OpenOwnDriver(std::unique_ptr<LineTransport> transport, std::string_view parameters,
                  std::unique_ptr<SerialLine>* line) {
  if (!transport) return kDeviceUnavailable;
  LineSettings settings;
  int result = ParseParameters(parameters, &settings);
  if (result != kOk) return result;
  result = transport->Configure(settings);
  if (result != kOk) return result;
  *line = std::make_unique<OwnDriver>(std::move(transport));
  return kOk;
}

}  // namespace lark
