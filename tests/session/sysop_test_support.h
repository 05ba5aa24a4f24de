#pragma once

#include <deque>
#include <functional>
#include <string>
#include <string_view>

#include "platform/keyboard.h"
#include "session/caller_input.h"
#include "session/door_context.h"
#include "support/door_harness.h"
#include "support/scripted_keyboard.h"

namespace lark::testing {

// Runs part of a call until it leaves the door; returns the exit status, or
// -1 when it returned instead.
inline int RunUntilExit(const std::function<void()>& part) {
  try {
    part();
  } catch (const DoorExit& exit) {
    return exit.status;
  }
  return -1;
}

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
    s.HomeDrive = "C";
    s.HomeDir = "C:\\DOOR";
    s.TimeLeft = "60";
    StartTimeLimit();
    DoorConfig& c = Config();
    c.BbsName = "Test Board";
    c.SysopFirstName = "JANE";
    c.SysopLastName = "DOE";
    c.SysopSecurity = 10;
    c.DoorFilesDir = "C:\\DOOR\\";
    c.HangupAllowed = "Y";
    c.OnlineMessaging = "Y";
  }

  std::string Log() const { return door.ReadFile("DOOR/LKSP.LOG"); }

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
