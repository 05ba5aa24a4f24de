/*
 * Runs real shell commands through RunChild against a call held in memory, then checks what the
 * child saw and how the session is left. A child reports back through its exit status, through
 * files it writes, or over a socket that plays the caller's line. Door(), Session() and Files()
 * reach the state that the fixture's MemoryCall sets up, so a test arranges these first and calls
 * RunChild afterwards.
 */
#include "session/run_child.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/line_transports.h"
#include "session/door_context.h"
#include "session/door_log.h"
#include "session/locks.h"
#include "session/sysop_test_support.h"
#include "support/drain.h"
#include "support/env_wrapper.h"
#include "support/scoped_env.h"

namespace lark::testing {
namespace {

class RunChildTest : public ::testing::Test {
 protected:
  std::string Screen() { return call.door.screen.Text(); }

  MemoryCall call;
};

TEST_F(RunChildTest, TheChildTalksOnTheCallersLineInTheCurrentDirectory) {
  int pair[2];
  // pair[0] becomes the door's line and pair[1] stays with the test as the caller's end.
  // Close-on-exec means the child has the line only if RunChild hands it on.
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
  call.ConnectRemoteCaller(std::make_unique<SocketTransport>(pair[0]));
  // The socket buffers these six bytes, so the child's read finds a full line at once. Sent after
  // RunChild they would come too late, since that call returns only with the child's exit status.
  ASSERT_EQ(write(pair[1], "hello\n", 6), 6);

  int status = RunChild("read x; echo \"got:$x\"; pwd -P > WHERE.TXT; exit 3", false);
  EXPECT_EQ(status, 3);
  EXPECT_EQ(Drain(pair[1]), "got:hello\n");
  // pwd -P prints a path with symbolic links resolved, so the expected path must be made canonical
  // too or a linked temporary folder would not match.
  std::string door_dir = std::filesystem::canonical(call.door.HostPath("DOOR")).string();
  EXPECT_EQ(call.door.ReadFile("DOOR/WHERE.TXT"), door_dir + "\n");
  // The line goes while the caller's end is still open. Only pair[1] is closed here, because
  // pair[0] was handed to the transport.
  Door().line.reset();
  close(pair[1]);
}

// An Env whose folders have no host path (a drive mapping gone wrong).
class NoHostPaths : public EnvWrapper {
 public:
  using EnvWrapper::EnvWrapper;
  DosStatus HostPath(std::string_view, std::string*) override { return kPathNotFound; }
};

// A child started anywhere but the current directory would pack or unpack
// the wrong files.
TEST_F(RunChildTest, NoChildStartsWhereTheCurrentDirectoryHasNoHostPath) {
  // A child that ran would leave this file behind, so its absence proves more than the status
  // alone.
  const std::string marker = call.door.HostPath("RAN");
  NoHostPaths env(&Files());
  Door().platform.env = &env;
  const int status = RunChild("touch " + marker, false);
  // env is a local of this test, so the harness's own Env must be back in place before it goes out
  // of scope.
  Door().platform.env = call.door.env();
  EXPECT_EQ(status, kChildNotStarted);
  EXPECT_FALSE(call.door.Exists("RAN"));
  EXPECT_NE(Screen().find("Error in Shell2Disk, number 76"), std::string::npos) << Screen();
}

TEST_F(RunChildTest, TheChildRunsInTheDoorsCurrentDosDirectory) {
  // The file is there only to bring the folder into being, so that ChangeDirectory can enter it.
  call.door.WriteFile("WORK/NODE1/.keep", "");
  ASSERT_EQ(Files().ChangeDirectory("C:\\WORK\\NODE1"), kOk);
  EXPECT_EQ(RunChild("pwd -P > HERE.TXT", false), 0);
  std::string expected = std::filesystem::canonical(call.door.HostPath("WORK/NODE1")).string();
  EXPECT_EQ(call.door.ReadFile("WORK/NODE1/HERE.TXT"), expected + "\n");
}

TEST_F(RunChildTest, ADeviceLineIsNamedToTheChild) {
  call.door.line->device_path = "/dev/ttyS7";
  call.ConnectRemoteCaller();
  EXPECT_EQ(RunChild("printf %s \"$LARKSPUR_LINE\" > LINE.TXT", false), 0);
  EXPECT_EQ(call.door.ReadFile("DOOR/LINE.TXT"), "/dev/ttyS7");
}

TEST_F(RunChildTest, TheCompatibilityCommandsComeFirstOnThePath) {
  std::string commands = call.door.HostPath("DOSCMDS");
  call.door.WriteFile("DOSCMDS/VER", "#!/bin/sh\necho \"compatible VER $*\"\n");
  // The shell finds VER by searching PATH and can run it only with execute permission.
  std::filesystem::permissions(commands + "/VER", std::filesystem::perms::owner_all);
  ScopedEnv override_dir("LARKSPUR_DOSCMDS", commands);
  EXPECT_EQ(RunChild("VER /R > VER.TXT; echo \"$PATH\" > PATH.TXT", false), 0);
  EXPECT_EQ(call.door.ReadFile("DOOR/VER.TXT"), "compatible VER /R\n");
  std::string path = call.door.ReadFile("DOOR/PATH.TXT");
  // rfind from position 0 tests for a prefix. The colon makes it match the whole first entry, not
  // a longer folder name that starts the same way.
  EXPECT_EQ(path.rfind(commands + ":", 0), 0u) << path;
}

TEST_F(RunChildTest, BackslashesOfDosPathsReachTheChildUnchanged) {
  std::string commands = call.door.HostPath("DOSCMDS");
  // printf repeats its format for each argument, so a bar closes every one and a split or joined
  // argument would show in the result.
  call.door.WriteFile("DOSCMDS/PKZIP", "#!/bin/sh\nprintf '%s|' \"$@\" > ARGS.TXT\n");
  std::filesystem::permissions(commands + "/PKZIP", std::filesystem::perms::owner_all);
  ScopedEnv override_dir("LARKSPUR_DOSCMDS", commands);
  // An unprotected shell would drop these backslashes and pass C:DOORLOCALTESTBBS.QWK. The
  // wildcard must also arrive as typed, not expanded.
  EXPECT_EQ(RunChild("PKZIP -a C:\\DOOR\\LOCAL\\TESTBBS.QWK C:\\DOOR\\LOCAL\\*.*", false), 0);
  EXPECT_EQ(call.door.ReadFile("DOOR/ARGS.TXT"),
            "-a|C:\\DOOR\\LOCAL\\TESTBBS.QWK|C:\\DOOR\\LOCAL\\*.*|");
}

TEST_F(RunChildTest, TheCallersEnvironmentAdditionsReachTheChild) {
  EXPECT_EQ(RunChild("printf %s \"$DSZLOG\" > ENV.TXT", false, {"DSZLOG=C:\\DOOR\\DSZ.LOG"}), 0);
  EXPECT_EQ(call.door.ReadFile("DOOR/ENV.TXT"), "C:\\DOOR\\DSZ.LOG");
}

TEST_F(RunChildTest, LocksAreReleasedAndFilesClosedWhileTheChildRunsAndReopenedAfter) {
  DoorSession& s = Session();
  s.NetworkType = 6;
  s.TroubleshootLog = true;
  s.OpStatus = "NET";
  call.door.WriteFile("BBS/MESSAGES", "");
  ConferenceRecord conference;
  conference.MsgFile = "C:\\BBS\\MESSAGES";
  Door().conferences.Assign({conference});
  OpenFlagsFile(kDoorFlagsTag);
  OpenFlagsFile(conference.MsgFile);
  OpenTroubleshootLog(false);
  LockResource("MESSAGE");
  LockResource("LKUSER");

  std::unique_ptr<File> ibm, lk;
  ASSERT_EQ(call.door.env()->OpenFile("C:\\BBS\\IBMFLAGS", OpenMode::kBinary, &ibm), kOk);
  ASSERT_EQ(call.door.env()->OpenFile("C:\\DOOR\\LKFLAGS", OpenMode::kBinary, &lk), kOk);
  // The second handles compete with the session's own locks. Failing here proves that MESSAGE and
  // LKUSER are held, without which the successes in the hook would mean nothing.
  ASSERT_FALSE(ibm->TryLock(0, 2));
  ASSERT_FALSE(lk->TryLock(2, 1));

  // Just before the child starts.
  bool checked = false;
  // The probe gives back both ranges it takes, otherwise the session could not lock LKUSER again
  // later.
  Door().hooks.release_sysop_terminal = [&] {
    checked = true;
    EXPECT_TRUE(ibm->TryLock(0, 2));
    EXPECT_TRUE(lk->TryLock(2, 1));
    ibm->Unlock(0, 2);
    lk->Unlock(2, 1);
    SessionResources& res = Door().resources;
    EXPECT_EQ(res.door_flags, nullptr);
    EXPECT_EQ(res.rbbs_flags, nullptr);
    EXPECT_EQ(res.troubleshoot_log, nullptr);
    EXPECT_EQ(call.door.screen.RowText(LocalScreen::kStatusRow), "");
  };
  EXPECT_EQ(RunChild("exit 0", false), 0);
  // Guards against a hook that was never called, which would skip all the checks inside it
  // unnoticed.
  EXPECT_TRUE(checked);

  SessionResources& res = Door().resources;
  EXPECT_NE(res.door_flags, nullptr);
  EXPECT_NE(res.rbbs_flags, nullptr);
  EXPECT_NE(res.troubleshoot_log, nullptr);
  // The reopened flags files serve locks again; the old ones are not retaken.
  EXPECT_TRUE(lk->TryLock(2, 1));
  lk->Unlock(2, 1);
  LockResource("LKUSER");
  EXPECT_FALSE(lk->TryLock(2, 1));
  UnlockResource("LKUSER");
  WriteTroubleshootLine("after the child");
  EXPECT_NE(call.door.ReadFile("DOOR/TSHT.LOG").find("after the child\r\n"), std::string::npos);
  EXPECT_NE(call.door.screen.RowText(LocalScreen::kStatusRow).find("OPStatus: NET"),
            std::string::npos);
}

TEST_F(RunChildTest, TheSwapDriveIsCheckedWhenSwapSettingsExist) {
  struct Case {
    const char* label;
    bool swap_disabled;
    const char* swap_dir;
    int64_t bytes_needed;
    const char* os_text;
    const char* warning;  // empty: none
  };
  // The warning opens with the first three characters of os_text: "DOS version 6.22" gives DOS and
  // "OS/2 version 20.30" gives OS/. The drive letter appears in upper case, q as Q. With swapping
  // disabled even the missing drive Q brings no warning.
  const Case cases[] = {
      {"no .SWP file", true, "Q:\\SWAP", 1, "DOS version 6.22", ""},
      {"room enough", false, "C:\\", 1, "DOS version 6.22", ""},
      {"current drive", false, "", 1, "DOS version 6.22", ""},
      {"no such drive", false, "q:\\SWAP\\", 1, "DOS version 6.22",
       "DOS REPORTS INVALID DRIVE 'Q'!"},
      {"too little room", false, "C:\\SWAP", int64_t{1} << 60, "OS/2 version 20.30",
       "OS/ REPORTS INSUFFICIENT ROOM ON SWAP DRIVE 'C'!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // One call serves all the cases, so a warning left on the screen would be taken for the next
    // case's.
    call.door.screen.Clear();
    DoorSession& s = Session();
    s.SwapDisabled = c.swap_disabled;
    s.SwapDir = c.swap_dir;
    s.SwapBytesNeeded = c.bytes_needed;
    s.OsVersionText = c.os_text;
    // A failed swap check only warns; the child still runs and its status comes back.
    EXPECT_EQ(RunChild("exit 0", false), 0);
    std::string text = Screen();
    if (*c.warning == '\0') {
      EXPECT_EQ(text.find("REPORTS"), std::string::npos) << text;
      EXPECT_EQ(text.find("NOT swapping"), std::string::npos);
    } else {
      EXPECT_NE(text.find(std::string(c.warning) + "\nNormal shell.  NOT swapping to disk..."),
                std::string::npos)
          << text;
    }
    EXPECT_EQ(text.find("Swapping Larkspur"), std::string::npos);
  }
}

}  // namespace
}  // namespace lark::testing
