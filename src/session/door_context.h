#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "session/door_config.h"
#include "session/door_session.h"

namespace lark {

// Functions that higher floors of the door register with the session core,
// so that the core can reach them without including them.  An empty function
// means the feature is not part of this build.
struct DoorHooks {
  // GetKey: the sysop's chat (F10) and shell (F2).
  std::function<void()> sysop_chat;
  std::function<void()> sysop_shell;
  // LeaveDoor: stamp the caller's last-logon date.
  std::function<void()> update_last_logon;
  // The caller's RBBS-PC user record of the current conference (display
  // codes DL, UL, DD, BD, DB, UB read it); empty when none is loaded.
  std::function<std::string()> current_rbbs_user_record;
  // The status line on row 25 of the local screen.
  std::function<void()> draw_status_line;
  // The sysop's terminal, on which the interactive shell runs: the
  // descriptors it reads and writes (-1: the door's own standard ones), and
  // what hands the terminal to a child and takes it back (repainting it).
  int sysop_terminal_input = -1;
  int sysop_terminal_output = -1;
  std::function<void()> release_sysop_terminal;
  std::function<void()> reclaim_sysop_terminal;
};

// Files and counters the session core keeps open or running for the whole
// call.
struct SessionResources {
  std::unique_ptr<File> door_flags;      // LKFLAGS (network type 6)
  std::unique_ptr<File> rbbs_flags;      // IBMFLAGS beside conference 1's messages
  int door_flags_opens = 0;              // the first open names LKFLAGS relative
  std::unique_ptr<File> troubleshoot_log;
  int spinner = 0;
  bool leaving = false;                  // LeaveDoor has begun
};

// The one process-wide context of a call: the platform objects, the session
// record, the configuration and the open line.
struct DoorContext {
  Platform platform;
  DoorSession session;
  DoorConfig config;
  std::vector<ConferenceRecord> conferences;
  std::unique_ptr<SerialLine> line;
  SessionResources resources;
  DoorHooks hooks;
};

DoorContext& Door();
inline DoorSession& Session() { return Door().session; }
inline DoorConfig& Config() { return Door().config; }
inline Env& Files() { return *Door().platform.env; }
inline Clock& TheClock() { return *Door().platform.clock; }

// Starts a fresh context on the given platform (each run, each test).
void ResetDoorContext(const Platform& platform);

// The single way out of a call: LeaveDoor ends by throwing this, and only
// main() and the test harness catch it.
struct DoorExit {
  int status = 0;
};
[[noreturn]] void EndCall(int status);

}  // namespace lark
