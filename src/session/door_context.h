#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "session/conference_table.h"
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
  std::unique_ptr<File> door_flags;  // LKFLAGS (network type 6)
  std::unique_ptr<File> rbbs_flags;  // IBMFLAGS beside conference 1's messages
  int door_flags_opens = 0;          // the first open names LKFLAGS relative
  std::unique_ptr<File> troubleshoot_log;
  int spinner = 0;
  bool leaving = false;     // LeaveDoor has begun
  int finishing_posts = 0;  // FinishDespiteCarrierLoss levels running
};

// The state each floor above the session core keeps for the call, held by
// the door context so that the context's one reset starts every floor
// afresh.  A floor reaches its own part by type (`Door().parts.Get<
// ConferenceState>()`, behind the floor's accessor such as Conferences());
// a part is made on first use, so a floor and its tests need nothing of the
// floors above it.
class CallParts {
 public:
  template <class Part>
  Part& Get() {
    const size_t id = IdOf<Part>();
    if (id >= parts_.size()) parts_.resize(id + 1);
    if (!parts_[id]) parts_[id] = std::make_unique<Holder<Part>>();
    return static_cast<Holder<Part>&>(*parts_[id]).part;
  }

 private:
  struct AnyPart {
    virtual ~AnyPart() = default;
  };
  template <class Part>
  struct Holder : AnyPart {
    Part part;
  };
  // Each kind of part gets its own slot, numbered on first use.
  static size_t NextId();
  template <class Part>
  static size_t IdOf() {
    static const size_t id = NextId();
    return id;
  }
  std::vector<std::unique_ptr<AnyPart>> parts_;
};

// The one process-wide context of a call: the platform objects, the session
// record, the configuration, the open line and every floor's state.
struct DoorContext {
  Platform platform;
  DoorSession session;
  DoorConfig config;
  ConferenceTable conferences;
  std::unique_ptr<SerialLine> line;
  SessionResources resources;
  DoorHooks hooks;
  CallParts parts;
};

DoorContext& Door();
inline DoorSession& Session() { return Door().session; }
inline DoorConfig& Config() { return Door().config; }
inline Env& Files() { return *Door().platform.env; }
inline Clock& TheClock() { return *Door().platform.clock; }

// Starts a fresh context on the given platform (each run, each test): the
// one reset of every floor's state.
void ResetDoorContext(const Platform& platform);

// The single way out of a call: LeaveDoor ends by throwing this, and only
// main() and the test harness catch it.
struct DoorExit {
  int status = 0;
};
[[noreturn]] void EndCall(int status);

}  // namespace lark
