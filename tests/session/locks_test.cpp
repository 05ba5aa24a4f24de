/*
 * Checks the door's byte-range locks by taking them through the session calls and then probing the
 * flags files through a second open. Single-process tests play the other node with another File
 * handle and drive the wait from the clock's idle callback; the later ones fork real processes.
 * Both kinds go through BecomeNode, which resets the shared door context and opens the flags
 * files, so it has to run before a lock is taken. Status-line redraws are collected through a hook
 * and compared with the expected order.
 */
#include "session/locks.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/keyboard.h"
#include "platform/posix_env.h"
#include "platform/serial_line.h"
#include "session/door_context.h"
#include "session/door_log.h"
#include "session/file_open.h"
#include "support/door_harness.h"
#include "support/node_clock.h"

namespace lark {
namespace {

using testing::DoorHarness;
using testing::NodeClock;

// Only the directory part matters to the lock tests: IBMFLAGS is opened beside this file, which
// itself is not created here.
constexpr char kMessageFile[] = "C:\\BBS\\MESSAGES";
constexpr char kRbbsFlags[] = "C:\\BBS\\IBMFLAGS";
constexpr char kDoorFlags[] = "C:\\DOOR\\LKFLAGS";

// Whether another open of the file (another node) finds the bytes locked.
bool HeldByOther(Env* env, std::string_view dos_path, int64_t offset, int64_t length) {
  std::unique_ptr<File> probe;
  if (env->OpenFile(dos_path, OpenMode::kBinary, &probe) != kOk) return false;
  if (!probe->TryLock(offset, length)) return true;
  // The probe gives back what it took, otherwise a check would itself block the next LockResource.
  probe->Unlock(offset, length);
  return false;
}

// Which single bytes of IBMFLAGS (0-5) and LKFLAGS (0-2) another node finds
// locked, as "rbbs:..... door:..." with "L" for a locked byte.
std::string LockedBytes(Env* env) {
  std::string map = "rbbs:";
  for (int i = 0; i < 6; ++i) map += HeldByOther(env, kRbbsFlags, i, 1) ? 'L' : '.';
  map += " door:";
  for (int i = 0; i < 3; ++i) map += HeldByOther(env, kDoorFlags, i, 1) ? 'L' : '.';
  return map;
}

// The door context of one node on the test's drive C, with its flags files
// open.
void BecomeNode(Env* env, Clock* clock, LocalScreen* screen, LocalKeyboard* keyboard) {
  Platform platform;
  platform.env = env;
  platform.clock = clock;
  platform.screen = screen;
  platform.keyboard = keyboard;
  ResetDoorContext(platform);
  DoorSession& s = Session();
  s.LocalMode = true;
  s.NetworkType = 6;
  s.OpStatus = "NB ";
  s.HomeDir = "C:\\DOOR";
  OpenFlagsFile(kDoorFlagsTag);
  // Passing a message file path instead of the tag opens IBMFLAGS in that file's directory.
  OpenFlagsFile(kMessageFile);
}

class LocksTest : public ::testing::Test {
 protected:
  // The BBS directory has to exist before BecomeNode creates IBMFLAGS in it. The hook goes in
  // afterwards, so redraws during the set-up are not recorded.
  void SetUp() override {
    std::filesystem::create_directories(h.HostPath("BBS"));
    BecomeNode(h.env(), &clock, &h.screen, &h.keyboard);
    Door().hooks.draw_status_line = [this] { statuses.push_back(Session().OpStatus); };
  }

  // Puts a fake serial line under the driver. The test keeps h.line, through which it reads what
  // the caller was sent and can drop the carrier during a wait.
  void UseRemoteLine() {
    Session().LocalMode = false;
    Door().line = std::make_unique<FossilDriver>(std::make_unique<FakeTransport>(h.line));
  }

  DoorHarness h;
  NodeClock clock;
  std::vector<std::string> statuses;  // OpStatus at every status-line redraw
};

// One lock name with the OpStatus shown while it is being taken and the LockedBytes map expected
// while it is held.
struct SlotCase {
  const char* name;
  const char* op_status;
  const char* locked;
};

// The mixed case of the names shows that they are matched without regard to case. "OTHER" has no
// slot: it locks nothing, but still redraws the status line twice with the unchanged text.
TEST_F(LocksTest, EachNameLocksItsOwnSlotOnly) {
  const SlotCase cases[] = {
      {"MESSAGE", "LRM", "rbbs:LL.... door:..."}, {"user", "LRU", "rbbs:..LL.. door:..."},
      {"Misc", "LRO", "rbbs:....LL door:..."},    {"LkFiles", "LMF", "rbbs:...... door:L.."},
      {"lkcfg", "LMC", "rbbs:...... door:.L."},   {"LKUser", "LMU", "rbbs:...... door:..L"},
      {"OTHER", "NB ", "rbbs:...... door:..."},
  };
  for (const SlotCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Clearing drops the redraw of the previous round's unlock, so the two entries compared below
    // both come from LockResource: the slot's code first, then the restored text.
    statuses.clear();
    LockResource(c.name);
    EXPECT_EQ(LockedBytes(h.env()), c.locked);
    EXPECT_EQ(statuses, (std::vector<std::string>{c.op_status, "NB "}));
    EXPECT_EQ(Session().OpStatus, "NB ");
    UnlockResource(c.name);
    EXPECT_EQ(LockedBytes(h.env()), "rbbs:...... door:...");
    EXPECT_EQ(Session().OpStatus, "NB ");
  }
  EXPECT_EQ(clock.idle_calls(), 0) << "free slots are taken at the first try";
}

// The six names together cover the nine bytes without overlap: three pairs in IBMFLAGS and three
// single bytes in LKFLAGS. A slot that were missed or shared would leave a dot in the map.
TEST_F(LocksTest, UnlockAllReleasesEverySlot) {
  for (const char* name : {"MESSAGE", "USER", "MISC", "LKFILES", "LKCFG", "LKUSER"}) {
    LockResource(name);
  }
  EXPECT_EQ(LockedBytes(h.env()), "rbbs:LLLLLL door:LLL");
  UnlockAllResources();
  EXPECT_EQ(LockedBytes(h.env()), "rbbs:...... door:...");
  UnlockResource("MESSAGE");  // releasing a free lock is harmless
}

TEST_F(LocksTest, AScopedLockIsHeldUntilItsScopeEnds) {
  {
    ScopedLock lock("USER");
    EXPECT_EQ(LockedBytes(h.env()), "rbbs:..LL.. door:...");
    // Forgets the redraws of taking the lock, so the single "NB " checked after the block can only
    // come from the destructor.
    statuses.clear();
  }
  EXPECT_EQ(LockedBytes(h.env()), "rbbs:...... door:...");
  EXPECT_EQ(statuses, std::vector<std::string>{"NB "}) << "released as UnlockResource does";

  ScopedLock early("LKFILES");
  early.Release();
  EXPECT_EQ(LockedBytes(h.env()), "rbbs:...... door:...");
  LockResource("LKFILES");  // held by someone else now: the scope's end leaves it alone
  {
    // Release is followed by the destructor at the end of the block. The second step must not
    // disturb the LKFILES byte, which was taken by a plain LockResource and is still expected in
    // the map.
    ScopedLock released("MESSAGE");
    released.Release();
  }
  EXPECT_EQ(LockedBytes(h.env()), "rbbs:...... door:L..");
}

// The call ending inside the scope releases the lock too, without drawing
// the status line that leaving the door has cleared.
TEST_F(LocksTest, AScopedLockIsReleasedWhenTheCallEndsInsideIt) {
  try {
    ScopedLock lock("LKUSER");
    statuses.clear();
    // EndCall throws DoorExit, so the lock is released by stack unwinding before the handler runs.
    // The statuses were cleared just before, hence an entry found later would be a redraw made
    // during that unwinding.
    EndCall(3);
  } catch (const DoorExit& exit) {
    EXPECT_EQ(exit.status, 3);
  }
  EXPECT_EQ(LockedBytes(h.env()), "rbbs:...... door:...");
  EXPECT_TRUE(statuses.empty());
}

// Neither the locking nor the creation of the files may depend on NetworkType. The text "DOS"
// differs from the fixture's "NB ", which shows that the previous OpStatus is put back rather than
// a fixed one.
TEST_F(LocksTest, EveryNetworkTypeTakesTheLocks) {
  for (int16_t type : {0, 4, 3}) {
    SCOPED_TRACE(type);
    // The files are closed before they are removed. A handle kept open would go on locking the
    // deleted file, while the probe would open the new one and find it free.
    CloseFlagsFiles();
    std::filesystem::remove(h.HostPath("BBS/IBMFLAGS"));
    std::filesystem::remove(h.HostPath("DOOR/LKFLAGS"));
    Session().NetworkType = type;
    Session().OpStatus = "DOS";
    OpenFlagsFile(kDoorFlagsTag);
    OpenFlagsFile(kMessageFile);
    EXPECT_EQ(h.ReadFile("BBS/IBMFLAGS"), "      ");
    EXPECT_EQ(h.ReadFile("DOOR/LKFLAGS"), "   ");
    statuses.clear();
    LockResource("MESSAGE");
    LockResource("LKCFG");
    EXPECT_EQ(LockedBytes(h.env()), "rbbs:LL.... door:.L.");
    // Each lock adds two redraws, its own code and then the old text, so two locks give four
    // entries. The probes in between add none.
    EXPECT_EQ(statuses, (std::vector<std::string>{"LRM", "DOS", "LMC", "DOS"}));
    UnlockAllResources();
    EXPECT_EQ(LockedBytes(h.env()), "rbbs:...... door:...");
  }
}

// The test has one thread, so the other node can only let go from inside the waiter's idle
// callback. Its handle unlocks on the third idle call, and the waiter must try again after that to
// get the slot.
TEST_F(LocksTest, UnderPlainDosAWaiterWaitsForTheOtherNode) {
  Session().NetworkType = 0;
  std::unique_ptr<File> other;
  ASSERT_EQ(h.env()->OpenFile(kRbbsFlags, OpenMode::kBinary, &other), kOk);
  ASSERT_TRUE(other->TryLock(0, 2));
  clock.on_idle = [&](int64_t calls) {
    if (calls == 3) other->Unlock(0, 2);
  };
  LockResource("MESSAGE");
  EXPECT_GE(clock.idle_calls(), 3) << "it waited until the other node let go";
  EXPECT_TRUE(HeldByOther(h.env(), kRbbsFlags, 0, 2));
  UnlockResource("MESSAGE");
}

// SetUp has already opened both files, so only their contents are checked: one blank for each
// lockable byte, six and three.
TEST_F(LocksTest, MissingFlagsFilesAreCreatedWithBlanks) {
  EXPECT_EQ(h.ReadFile("BBS/IBMFLAGS"), "      ");
  EXPECT_EQ(h.ReadFile("DOOR/LKFLAGS"), "   ");
}

// Opening must neither truncate nor pad a file that is already there. LKFLAGS stays empty and
// still serves the lock on byte 2, because a byte range can be locked beyond the end of a file.
TEST_F(LocksTest, ExistingFlagsFilesAreLeftAsTheyAre) {
  CloseFlagsFiles();
  h.WriteFile("BBS/IBMFLAGS", "RBBS-PC flags");
  h.WriteFile("DOOR/LKFLAGS", "");
  OpenFlagsFile(kDoorFlagsTag);
  OpenFlagsFile(kMessageFile);
  LockResource("MESSAGE");
  LockResource("LKUSER");
  EXPECT_EQ(h.ReadFile("BBS/IBMFLAGS"), "RBBS-PC flags");
  EXPECT_EQ(h.ReadFile("DOOR/LKFLAGS"), "");
  EXPECT_EQ(LockedBytes(h.env()), "rbbs:LL.... door:..L");
}

// Covers a full path, a path with only a drive, and a bare name. The last two have no directory
// and end up in the current directory, DOOR.
TEST_F(LocksTest, IbmFlagsLivesInTheMessageFilesDirectory) {
  struct Case {
    const char* message_file;
    const char* flags_host_path;
  };
  std::filesystem::create_directories(h.HostPath("NODES/MAIN"));
  for (Case c : {Case{"C:\\NODES\\MAIN\\MSGS.DAT", "NODES/MAIN/IBMFLAGS"},
                 Case{"C:MSGS.DAT", "DOOR/IBMFLAGS"}, Case{"MSGS.DAT", "DOOR/IBMFLAGS"}}) {
    SCOPED_TRACE(c.message_file);
    // The last two cases share one path, so without the removal the third would pass on the file
    // left by the second.
    std::filesystem::remove(h.HostPath(c.flags_host_path));
    OpenFlagsFile(c.message_file);
    EXPECT_EQ(h.ReadFile(c.flags_host_path), "      ");
  }
}

// SetUp made the first open, so this one is the second. The LKFLAGS it left in DOOR still exists,
// and the final check shows that the new lock does not land there.
TEST_F(LocksTest, LaterDoorFlagsOpensNameTheHomeDirectory) {
  // At start the current directory is the home directory; after a shell it
  // may be anywhere, so the second open names HomeDir in full.
  std::filesystem::create_directories(h.HostPath("HOME"));
  Session().HomeDir = "C:\\HOME";
  OpenFlagsFile(kDoorFlagsTag);
  EXPECT_EQ(h.ReadFile("HOME/LKFLAGS"), "   ");
  LockResource("LKUSER");
  EXPECT_TRUE(HeldByOther(h.env(), "C:\\HOME\\LKFLAGS", 2, 1));
  EXPECT_FALSE(HeldByOther(h.env(), kDoorFlags, 2, 1));
}

// The wait is ended from the local keyboard: "x" is already queued when it starts and Esc follows
// on the third pass. The outcome is then checked in three places: the sysop's screen with the
// error number, the caller's line without it, and the log.
TEST_F(LocksTest, SysopEscEndsTheWaitAndTheCall) {
  UseRemoteLine();
  std::unique_ptr<File> other;
  ASSERT_EQ(h.env()->OpenFile(kRbbsFlags, OpenMode::kBinary, &other), kOk);
  ASSERT_TRUE(other->TryLock(0, 2));
  h.keyboard.Press("x");  // other keys do not end the wait
  clock.on_idle = [this](int64_t pass) {
    if (pass == 3) h.keyboard.Press(std::string(1, kEsc));
  };
  EXPECT_THROW(LockResource("MESSAGE"), DoorExit);
  std::string screen = h.screen.Text();
  EXPECT_NE(screen.find("Filelock Error #70"), std::string::npos) << screen;
  EXPECT_NE(screen.find("Sysop abort in file locking routine.  Execution terminated."),
            std::string::npos);
  EXPECT_EQ(h.line->output.find("Filelock"), std::string::npos) << "the number is for the sysop";
  EXPECT_NE(h.line->output.find("Sysop abort in file locking routine.  Execution terminated.\r\n"),
            std::string::npos);
  EXPECT_TRUE(h.line->dtr_changes.empty()) << "no hang-up";
  std::string log = h.ReadFile("DOOR/LKSP.LOG");
  // With a start position of 0, rfind can match only at the very beginning, so these must be the
  // first lines of the log.
  EXPECT_EQ(log.rfind("     Sysop abort in file locking routine.\r\n     Logged off ", 0), 0u)
      << log;
  EXPECT_GE(clock.idle_calls(), 3);
}

// The carrier goes away on the fifth pass while another handle holds the LKUSER byte. The wait has
// to notice this by itself, since that lock is never released during the call.
TEST_F(LocksTest, ALostCarrierEndsTheWait) {
  UseRemoteLine();
  std::unique_ptr<File> other;
  ASSERT_EQ(h.env()->OpenFile(kDoorFlags, OpenMode::kBinary, &other), kOk);
  ASSERT_TRUE(other->TryLock(2, 1));
  clock.on_idle = [this](int64_t pass) {
    if (pass == 5) h.line->carrier = false;
  };
  EXPECT_THROW(LockResource("LKUSER"), DoorExit);
  EXPECT_NE(h.ReadFile("DOOR/LKSP.LOG").find("     Carrier dropped at "), std::string::npos);
}

// ---- Several nodes: real processes, each with its own Env and descriptors.

class NodeProcessTest : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override { std::filesystem::create_directories(h.HostPath("BBS")); }

  // Forks a node that opens the flags files itself and runs `work`; the
  // child's exit status is work's result (9 when the call ended).
  pid_t StartNode(std::function<int()> work) {
    // Empties the output buffers first, since a fork would copy unwritten text into the child as
    // well.
    std::fflush(nullptr);
    pid_t pid = fork();
    if (pid != 0) return pid;
    // Status 8 stands until work has returned, so a node that could not build its Env is told
    // apart from the codes 1 to 3 of a failed step.
    int status = 8;
    try {
      DriveMap drives;
      std::string message;
      int error = 0;
      std::unique_ptr<Env> env;  // none: the node ends with status 8
      if (ParseDriveMap("C=" + h.root(), &drives, &message) == kOk)
        env = NewPosixEnv(drives, h.root() + "/DOOR", &error);
      NodeClock node_clock(50, 200);
      LocalScreen screen;
      NoKeyboard keyboard;
      if (env) {
        BecomeNode(env.get(), &node_clock, &screen, &keyboard);
        status = work();
      }
    } catch (const DoorExit&) {
      status = 9;
    }
    // Leaves without running static destructors or returning into the test framework, both of
    // which belong to the parent's copy of the run.
    _exit(status);
  }

  // Reaps the child and folds both ways of ending into one number: an exit gives its code, a
  // signal gives 100 plus its number, and -1 means the wait failed. A child ended by signal 9
  // gives 109.
  static int ExitStatus(pid_t pid) {
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
  }

  DoorHarness h;
};

// Appends one line with a single write, so lines of different nodes never mix.
void Journal(const std::string& host_path, const std::string& line) {
  int fd = open(host_path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  std::string text = line + "\n";
  if (fd >= 0) {
    (void)!write(fd, text.data(), text.size());
    close(fd);
  }
}

// Three processes each add 1 to a shared counter 60 times under the lock, so it must end at 180.
// The journal gives a second proof: "enter" is written after locking and "exit" before unlocking,
// so two holders at once would show up as interleaved lines.
TEST_P(NodeProcessTest, NodesNeverHoldTheSameLockAtOnce) {
  const std::string name = GetParam();
  constexpr int kNodes = 3;
  constexpr int kRounds = 60;
  const std::string journal = h.HostPath("JOURNAL");
  h.WriteFile("DOOR/COUNTER", "0");

  std::vector<pid_t> nodes;
  for (int n = 0; n < kNodes; ++n) {
    nodes.push_back(StartNode([&] {
      std::string me = std::to_string(getpid());
      for (int round = 0; round < kRounds; ++round) {
        LockResource(name);
        Journal(journal, "enter " + me);
        // Read, pause, write back: without the lock other nodes would
        // overwrite each other's counts here.
        std::string count;
        if (ReadWholeFile(&Files(), "COUNTER", &count) != kOk) return 1;
        usleep(300);
        std::unique_ptr<File> file;
        if (OpenByMode("COUNTER", "O", &file) != kOk) return 2;
        if (file->WriteAt(0, std::to_string(std::stoi(count) + 1)) != kOk) return 3;
        // Closes the counter before the lock is given up, so the next holder reads a finished
        // file.
        file.reset();
        Journal(journal, "exit " + me);
        UnlockResource(name);
      }
      return 0;
    }));
  }
  for (pid_t pid : nodes) EXPECT_EQ(ExitStatus(pid), 0);

  EXPECT_EQ(h.ReadFile("DOOR/COUNTER"), std::to_string(kNodes * kRounds)) << "no lost update";
  std::istringstream lines(h.ReadFile("JOURNAL"));
  std::string enter, exit;
  int pairs = 0;
  while (std::getline(lines, enter)) {
    ASSERT_TRUE(std::getline(lines, exit)) << "unfinished after " << enter;
    // The text after the six characters of "enter " is the process id, which the following "exit"
    // line must repeat.
    ASSERT_EQ(enter.substr(0, 6), "enter ");
    // The next line after an enter is always the same node leaving.
    ASSERT_EQ(exit, "exit " + enter.substr(6)) << "after pair " << pairs;
    ++pairs;
  }
  EXPECT_EQ(pairs, kNodes * kRounds);
}

// The holder never unlocks. It reports through the pipe once it has the lock and then sleeps until
// it is killed, so only the end of the process can free the bytes.
TEST_P(NodeProcessTest, AKilledHoldersLockIsReleased) {
  const std::string name = GetParam();
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t holder = StartNode([&] {
    LockResource(name);
    (void)!write(ready[1], "L", 1);
    for (;;) pause();
    return 0;
  });
  // The parent drops its write end so that read returns 0 if the child dies early. With that end
  // open, the read would wait forever.
  close(ready[1]);
  char signal_byte = 0;
  ASSERT_EQ(read(ready[0], &signal_byte, 1), 1) << "the holder did not get its lock";
  close(ready[0]);

  BecomeNode(h.env(), &h.clock, &h.screen, &h.keyboard);
  const bool rbbs = name == "MESSAGE";
  const char* flags = rbbs ? kRbbsFlags : kDoorFlags;
  // These are the slots from the single-process table: MESSAGE is bytes 0 and 1 of IBMFLAGS,
  // LKUSER is byte 2 of LKFLAGS.
  const int64_t offset = rbbs ? 0 : 2, length = rbbs ? 2 : 1;
  EXPECT_TRUE(HeldByOther(h.env(), flags, offset, length));

  ASSERT_EQ(kill(holder, SIGKILL), 0);
  // Waiting for the child before probing makes sure it has really ended, as kill only sends the
  // signal.
  EXPECT_EQ(ExitStatus(holder), 100 + SIGKILL);
  ASSERT_FALSE(HeldByOther(h.env(), flags, offset, length)) << "the lock died with its holder";
  LockResource(name);
  EXPECT_EQ(h.clock.idle_calls(), 0) << "taken at the first try";
  EXPECT_TRUE(HeldByOther(h.env(), flags, offset, length));
}

// The holder keeps the lock for 400 ms of real time, while the waiter's spinner runs on the test
// clock. The number of turns therefore varies from run to run, and the expected output is rebuilt
// from the length of what was sent.
TEST_P(NodeProcessTest, AWaiterShowsTheSpinnerUntilTheLockIsReleased) {
  const std::string name = GetParam();
  const std::string released = h.HostPath("RELEASED");
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t holder = StartNode([&] {
    LockResource(name);
    (void)!write(ready[1], "L", 1);
    usleep(400 * 1000);
    // The marker is written before the unlock, so a waiter that truly waited must find the file.
    Journal(released, "released");
    UnlockResource(name);
    usleep(300 * 1000);  // stay alive: the release, not the exit, frees it
    return 0;
  });
  close(ready[1]);
  char signal_byte = 0;
  ASSERT_EQ(read(ready[0], &signal_byte, 1), 1) << "the holder did not get its lock";
  close(ready[0]);

  NodeClock clock;  // 250 ms of clock time per pass: the spinner turns every 4th
  BecomeNode(h.env(), &clock, &h.screen, &h.keyboard);
  Session().LocalMode = false;
  Door().line = std::make_unique<FossilDriver>(std::make_unique<FakeTransport>(h.line));
  std::vector<std::string> statuses;
  Door().hooks.draw_status_line = [&] { statuses.push_back(Session().OpStatus); };
  LockResource(name);

  EXPECT_TRUE(std::filesystem::exists(released)) << "got the lock before it was released";
  // One turn per second of waiting, then the spinner is wiped.
  const std::string& sent = h.line->output;
  ASSERT_GE(sent.size(), 4u) << "the spinner never turned";
  std::string expected;
  const char faces[] = "+-+*";
  // Each turn sends a backspace and a face, and the final wipe is two more bytes. Ten bytes
  // therefore mean four turns: '-', '+', '*', '+'. The size check above also keeps this
  // subtraction from wrapping.
  size_t turns = (sent.size() - 2) / 2;
  for (size_t turn = 1; turn <= turns; ++turn) expected += std::string("\b") + faces[turn % 4];
  EXPECT_EQ(sent, expected + "\b ");
  // A turn every fourth pass; the last pass takes the lock instead.
  EXPECT_EQ(static_cast<int64_t>(turns), (clock.idle_calls() - 1) / 4);
  // However long the wait, the status line is drawn only twice: once with the lock's code and once
  // with the old text.
  EXPECT_EQ(statuses, (std::vector<std::string>{name == "MESSAGE" ? "LRM" : "LMU", "NB "}));
  EXPECT_EQ(ExitStatus(holder), 0);
}

// One lock from each flags file, so both IBMFLAGS and LKFLAGS are tried between processes.
INSTANTIATE_TEST_SUITE_P(Names, NodeProcessTest, ::testing::Values("MESSAGE", "LKUSER"));

}  // namespace
}  // namespace lark
