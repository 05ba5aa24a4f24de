#pragma once

#include <deque>
#include <memory>
#include <string>
#include <string_view>

#include "platform/keyboard.h"
#include "platform/serial_line.h"
#include "session/caller_input.h"
#include "session/door_context.h"
#include "session/session_test_support.h"
#include "support/door_harness.h"
#include "support/fake_transport.h"
#include "support/scripted_keyboard.h"

namespace lark::testing {

// A call set up in memory, without start-up: a local caller John Smith of
// Springfield with security 5 and 60 minutes, on a board whose sysop level
// is 10, keys from a ScriptedKeyboard.
struct MemoryCall {
  MemoryCall() {
    Door().platform.keyboard = &keys;
    DoorSession& s = Session();
    s.FirstName = "John";
    s.LastName = "Smith";
    s.City = "SPRINGFIELD";
    s.Security = 5;
    s.LocalMode = true;
    s.HomeDrive = 'C';
    s.HomeDir = "C:\\DOOR";
    s.TimeLeft = "60";
    StartTimeLimit();
    DoorConfig& c = Config();
    c.BbsName = "Test Board";
    c.SysopFirstName = "JANE";
    c.SysopLastName = "DOE";
    c.SysopSecurity = 10;
    c.DoorFilesDir = "C:\\DOOR\\";
    c.HangupAllowed = 'Y';
    c.OnlineMessaging = 'Y';
  }

  std::string Log() const { return door.ReadFile("DOOR/LKSP.LOG"); }

  // Makes the caller a remote one, on the door's own driver over `transport`
  // (by default the harness's fake line).
  void ConnectRemoteCaller(std::unique_ptr<LineTransport> transport = nullptr) {
    if (!transport) transport = std::make_unique<FakeTransport>(door.line);
    std::unique_ptr<SerialLine> line;
    ASSERT_EQ(OpenOwnDriver(std::move(transport), "COM1:2400,N,8,1", &line), 0);
    Door().line = std::move(line);
    Session().LocalMode = false;
  }

  DoorHarness door;
  ScriptedKeyboard keys;
};

// How often a text occurs in another.
inline int CountOf(std::string_view text, std::string_view part) {
  int count = 0;
  for (size_t at = text.find(part); at != std::string_view::npos; at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}

}  // namespace lark::testing
