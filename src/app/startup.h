#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "app/main_menu.h"
#include "app/menu_commands.h"

namespace lark {

// What a call runs after its greeting.  The door runs these; a whole-call
// test may leave out the new caller's screens or give the menu other actions.
struct CallSteps {
  std::function<void()> new_caller_setup;  // empty: none
  MenuCommands commands;
};
// The door's own: NewCallerSetup and DoorMenuCommands.
CallSteps DoorCallSteps();

// Runs one call from the command line to its end: the configuration, the
// work directory, the greeting, conference 1 and the caller's door user
// record, a new caller's set-up, then the main menu.  Never returns
// normally: the call ends through LeaveDoor, which throws DoorExit.
[[noreturn]] void RunCall(std::string_view command_line, const CallSteps& steps = DoorCallSteps());

// The DOS version as the start-up screen shows it ("DOS version 6.22").
std::string OsVersionText(int dos_version);

}  // namespace lark
