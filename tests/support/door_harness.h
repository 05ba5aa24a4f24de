#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "app/startup.h"
#include "platform/env.h"
#include "platform/screen.h"
#include "session/door_context.h"
#include "support/fake_clock.h"
#include "support/fake_transport.h"
#include "support/scripted_keyboard.h"

namespace lark::testing {

// A whole door on test doubles: drive C is a fresh temporary directory, the
// door starts in C:\DOOR, the clock is a FakeClock, the sysop's keyboard a
// ScriptedKeyboard, and every COM port is one FakeLine the test plays the caller
// on.  The door context is reset onto this platform on construction.
class DoorHarness {
 public:
  DoorHarness();
  ~DoorHarness();
  DoorHarness(const DoorHarness&) = delete;
  DoorHarness& operator=(const DoorHarness&) = delete;

  // Host path of a path relative to drive C's root ("DOOR/LKSP.CFG").
  std::string HostPath(std::string_view relative) const;
  void WriteFile(std::string_view relative, std::string_view bytes) const;
  std::string ReadFile(std::string_view relative) const;
  bool Exists(std::string_view relative) const;

  // Compiles a configuration text into DOOR/LKSP.CFG (or another name).
  void WriteConfig(std::string_view text, std::string_view relative = "DOOR/LKSP.CFG") const;

  // Leaves out the new caller's conference selection and configuration
  // screens, for whole-call tests about something else.
  void SkipNewCallerScreens() { steps.new_caller_setup = nullptr; }

  // Runs a call with this command line to its end; returns the exit status.
  int RunCall(std::string_view command_line);

  const std::string& root() const { return root_; }
  Env* env() { return env_.get(); }
  FakeClock clock;
  ScriptedKeyboard keyboard;
  LocalScreen screen;
  std::shared_ptr<FakeLine> line = std::make_shared<FakeLine>();
  int line_open_error = 0;            // what opening a COM port answers
  CallSteps steps = DoorCallSteps();  // what RunCall runs after the greeting

 private:
  std::string root_;
  std::unique_ptr<Env> env_;
};

// Starts the conference and profile floors afresh, with the door's upcalls
// for them, keeping the rest of the call.
void FreshConferenceAndProfileParts();

// A configuration text for tests: one [door] section with sensible values
// and conference 1 ("MAIN"), with extra [door] keys appended.
std::string TestConfigText(std::string_view extra_door_keys = "",
                           std::string_view extra_sections = "");

}  // namespace lark::testing
