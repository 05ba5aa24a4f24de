// libFuzzer target: any bytes as the door information file RBBS-PC writes
// for a call.  The call's settings read from it stay in their ranges, its
// time limit stays within a day (or the file is refused as incomplete and
// changes nothing), and the early look at the line (before
// the door context exists) agrees with the full reading about a local logon.
#include <cstdint>
#include <string>

#include "fuzz/fuzz_check.h"
#include "platform/clock.h"
#include "session/caller_input.h"
#include "session/door_context.h"
#include "session/door_info_file.h"
#include "support/door_harness.h"

namespace lark::fuzz {
namespace {

void RunOne(const std::string& bytes) {
  static auto* h = new testing::DoorHarness();
  h->WriteFile("DOOR/DORINFO1.DEF", bytes);
  Session() = DoorSession();
  const int read = ReadDoorInfoFile("DORINFO1.DEF");
  Require(read == 0 || read == kDoorInfoIncomplete, "an existing door information file not read");
  const DoorSession& s = Session();
  if (read == kDoorInfoIncomplete) {
    // Refused: no call for nobody, and the session is left as it was.
    Require(s.FirstName.empty() && s.ComPort.empty(), "a refused file changed the session");
    return;
  }
  Require(s.GraphicsMode >= 0 && s.GraphicsMode <= 2, "a graphics mode outside 0-2");
  Require(DoorInfoNamesLocalLine(h->env(), "1") == (s.ComPort == "COM0"),
          "the early and the full reading disagree about a local logon");
  StartTimeLimit();
  const int minutes = UpdateTimeLeft();
  // Minutes of the clock's 18 ticks a second: at most a day of ticks.
  Require(minutes >= 0 && int64_t{minutes} * 60 * 18 <= kTicksPerDay, "a time limit past a day");
}

}  // namespace
}  // namespace lark::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  lark::fuzz::RunOne(std::string(reinterpret_cast<const char*>(data), size));
  return 0;
}
