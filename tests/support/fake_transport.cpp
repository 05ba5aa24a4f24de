/*
 * Plays a serial line from the shared FakeLine: Poll hands over the bytes a test has fed, Write
 * collects the door's output, and both carrier loss and DTR act on the same state. Time on the
 * line is counted in polls, not by a clock.
 */
#include "support/fake_transport.h"

namespace lark {

void FakeLine::FeedLater(std::string_view bytes, int later_polls) {
  // With `polls` at 5, a delay of 0 arrives on poll 6 and a delay of 2 on poll 8.
  arrivals.push_back(Arrival{std::string(bytes), polls + later_polls});
}

DosStatus FakeTransport::Configure(const LineSettings& settings) {
  line_->configured.push_back(settings);
  return line_->configure_result;
}

void FakeTransport::Poll(std::string* out) {
  FakeLine& line = *line_;
  ++line.polls;
  // Only the front is looked at, so bytes arrive in the order fed, and a delayed entry holds back
  // those behind it.
  while (!line.arrivals.empty() && line.arrivals.front().at_poll < line.polls) {
    out->append(line.arrivals.front().bytes);
    line.arrivals.pop_front();
  }
}

bool FakeTransport::Write(std::string_view bytes) {
  FakeLine& line = *line_;
  // Noted before the carrier check, so refused writes are listed too.
  line.write_sizes.push_back(bytes.size());
  if (!CarrierPresent()) return false;
  if (line.drop_carrier_after != std::string::npos &&
      line.output.size() + bytes.size() >= line.drop_carrier_after) {
    // With 90 bytes out and a limit of 100, a write of 20 leaves 10 and fails, while a write of
    // exactly 10 succeeds; the carrier drops in both cases.
    const size_t room = line.drop_carrier_after > line.output.size()
                            ? line.drop_carrier_after - line.output.size()
                            : 0;
    line.output.append(bytes.substr(0, room));
    line.carrier = false;
    return room == bytes.size();
  }
  line.output.append(bytes);
  return true;
}

void FakeTransport::SetDtr(bool on) {
  FakeLine& line = *line_;
  line.dtr = on;
  line.dtr_changes.push_back(on);
  // Raising DTR again does not bring the carrier back.
  if (!on && line.hang_up_on_dtr_drop) line.carrier = false;
}

}  // namespace lark
