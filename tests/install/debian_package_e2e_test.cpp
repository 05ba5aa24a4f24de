// The door as a sysop installs it: the Debian package built from this build
// tree, unpacked into a scratch root, a door home made there with the
// installed larkcfg, the board's files with the installed rbbstool, and
// calls of the installed door with no setting but LARKSPUR_DRIVES: a local
// /A call that makes a packet, and a remote call on standard input and
// output whose "?" shows the shipped help.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "e2e/caller_line.h"
#include "platform/temp_dir.h"
#include "tools/doscmds_test_util.h"

namespace lark::testing {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

std::vector<std::string> Listing(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::recursive_directory_iterator(dir))
    names.push_back(entry.path().string());
  std::sort(names.begin(), names.end());
  return names;
}

class DebianPackageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* program : {"cpack", "dpkg-deb", "zip", "unzip", "sz"}) {
      ASSERT_TRUE(HaveProgram(program))
          << program << " is needed (scripts/install-deps installs it)";
    }
    dir_.MakeDir("pkg");
    dir_.MakeDir("bbs");
    drives_ = "LARKSPUR_DRIVES=C=" + dir_.Sub("bbs");
  }

  // Runs a shell command with the environment a sysop's script would give
  // the installed programs: a plain PATH and the drive map, nothing else.
  std::string Installed(const std::string& command, int* status) const {
    int wait_status = 0;
    const std::string out = Capture("cd " + Quoted(home()) + " && env -i PATH=/usr/bin:/bin " +
                                        Quoted(drives_) + " " + command + " 2>&1",
                                    &wait_status);
    *status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1;
    return out;
  }
  void MustRun(const std::string& command) const {
    int status = -1;
    const std::string out = Installed(command, &status);
    ASSERT_EQ(status, 0) << command << ":\n" << out;
  }
  std::string Program(const std::string& name) const {
    return Quoted(dir_.Sub("root/usr/bin/" + name));
  }
  std::string home() const { return dir_.Sub("bbs/LARK"); }

  // The remote caller's line: the door's standard input and output.
  pid_t StartRemoteCall(int* caller) const {
    int fds[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) return -1;
    const std::string door = dir_.Sub("root/usr/bin/larkspur");
    const std::string err = dir_.Sub("remote.err");
    const pid_t pid = fork();
    if (pid == 0) {
      if (chdir(home().c_str()) != 0) _exit(126);
      dup2(fds[1], 0);
      dup2(fds[1], 1);
      const int err_fd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(err_fd, 2);
      std::string path = "PATH=/usr/bin:/bin";
      char* const argv[] = {const_cast<char*>("larkspur"), const_cast<char*>("1"), nullptr};
      char* const envp[] = {path.data(), const_cast<char*>(drives_.c_str()), nullptr};
      execve(door.c_str(), argv, envp);
      _exit(127);
    }
    close(fds[1]);
    *caller = fds[0];
    return pid;
  }

  TempDir dir_;
  std::string drives_;
};

TEST_F(DebianPackageTest, TheInstalledDoorRunsFromAHomeThatLarkcfgMade) {
  // The package, from what this build tree has built.
  int status = -1;
  const std::string pack =
      Capture("cpack --config " + Quoted(std::string(LARK_BINARY_DIR) + "/CPackConfig.cmake") +
                  " -G DEB -B " + Quoted(dir_.Sub("pkg")) + " 2>&1",
              &status);
  ASSERT_EQ(status, 0) << pack;
  std::string deb;
  for (const auto& entry : fs::directory_iterator(dir_.Sub("pkg")))
    if (entry.path().extension() == ".deb") deb = entry.path().string();
  ASSERT_FALSE(deb.empty()) << pack;
  const std::string depends = Capture("dpkg-deb -f " + Quoted(deb) + " Depends");
  for (const char* needed : {"zip", "unzip", "lrzsz", "arj", "jlha-utils"})
    EXPECT_THAT(depends, HasSubstr(needed));
  ASSERT_EQ(
      Capture("dpkg-deb -x " + Quoted(deb) + " " + Quoted(dir_.Sub("root")) + " 2>&1", &status),
      "");
  ASSERT_EQ(status, 0);
  for (const char* installed :
       {"usr/bin/larkspur", "usr/bin/larkcfg", "usr/bin/larknode", "usr/bin/rbbstool",
        "usr/libexec/larkspur/doscmds/PKZIP", "usr/libexec/larkspur/doscmds/DSZ",
        "usr/share/larkspur/sample.cfg.txt", "usr/share/larkspur/home/LKSP.ARL",
        "usr/share/man/man1/larkspur.1", "usr/share/doc/larkspur/sysop-guide.md"}) {
    EXPECT_TRUE(fs::exists(dir_.Sub("root/" + std::string(installed)))) << installed;
  }
  const std::string manual =
      Capture("man -l " + Quoted(dir_.Sub("root/usr/share/man/man1/larkspur.1")) + " 2>&1");
  EXPECT_THAT(manual, HasSubstr("EXIT STATUS"));

  // A door home, and the board's files for its conference and a second one.
  fs::create_directories(home());
  MustRun(Program("larkcfg") + " init " + Quoted(home()));
  MustRun(Program("rbbstool") + " create-msgs " + Quoted(home() + "/MESSAGES"));
  MustRun(Program("rbbstool") + " create-users " + Quoted(home() + "/USERS") + " 64");
  MustRun(Program("rbbstool") + " add-user " + Quoted(home() + "/USERS") + " SYSOP --security 10");
  MustRun(Program("rbbstool") + " add-user " + Quoted(home() + "/USERS") +
          " 'JOHN CALLER' --security 5");
  MustRun("echo 'Welcome to the board.' | " + Program("rbbstool") + " post " +
          Quoted(home() + "/MESSAGES") + " --from 'JOHN CALLER' --to ALL --subject Hello --text -");
  dir_.Write(
      "bbs/LARK/larkspur.cfg.txt",
      dir_.Read("bbs/LARK/larkspur.cfg.txt") +
          "\n[conference 2]\nName = CHAT\nMaxLinesCode = 131\nUserFile = C:\\LARK\\CHATU.DEF\n"
          "MsgFile = C:\\LARK\\CHATM.DEF\nReadSecurity = 1\nPostSecurity = 1\n"
          "BaseType = N\nJoinAllowed = Y\nAliasFile = NONE\n");
  MustRun(Program("larkcfg") + " compile larkspur.cfg.txt LKSP.CFG");
  MustRun(Program("rbbstool") + " create-msgs " + Quoted(home() + "/CHATM.DEF"));
  MustRun(Program("rbbstool") + " create-users " + Quoted(home() + "/CHATU.DEF") + " 32");

  // The sysop's local /A call packs with the shipped LKSP.ARL, through the
  // installed DOS-command programs found beside the door.
  const std::string local = Installed(Program("larkspur") + " /A </dev/null", &status);
  EXPECT_EQ(status, 0) << local;
  const std::string log = dir_.Read("bbs/LARK/LKSP.LOG");
  EXPECT_THAT(log, HasSubstr("Conf 1    MAIN   :    1 Message(s)")) << log;
  EXPECT_THAT(log, HasSubstr("Downloaded LARKSPUR.QWK")) << log;
  ASSERT_TRUE(fs::exists(home() + "/LOCAL/LARKSPUR.QWK")) << log;
  const std::string contents = Capture("unzip -l " + Quoted(home() + "/LOCAL/LARKSPUR.QWK"));
  EXPECT_THAT(contents, HasSubstr("MESSAGES.DAT"));
  EXPECT_THAT(contents, HasSubstr("CONTROL.DAT"));

  // A new caller's remote call: the new caller's screens, then "?" at the
  // main menu shows the shipped help file.
  dir_.Write("bbs/LARK/DORINFO1.DEF",
             "MY LARKSPUR BBS\r\nBOARD\r\nSYSOP\r\nCOM1\r\n38400 BAUD,N,8,1\r\n0\r\nJOHN\r\n"
             "CALLER\r\nSOMEWHERE\r\n0\r\n5\r\n60\r\n0\r\n");
  int caller_fd = -1;
  const pid_t door = StartRemoteCall(&caller_fd);
  ASSERT_GT(door, 0);
  {
    e2e::CallerLine caller(caller_fd);
    auto step = [&](const std::string& prompt, const std::string& keys) {
      if (!caller.WaitFor(prompt)) return false;
      caller.Type(keys);
      return true;
    };
    ASSERT_TRUE(step("Press any key to continue...", " ")) << caller.Unmatched();
    ASSERT_TRUE(step("Display conference descriptions ([Y]/N)? ", "N\r")) << caller.Unmatched();
    ASSERT_TRUE(step("or Q to quit -> ", "Q\r")) << caller.Unmatched();
    ASSERT_TRUE(step("Enter your choice(s), John", "Q\r")) << caller.Unmatched();
    ASSERT_TRUE(step("Your choice, John", "?\r")) << caller.Unmatched();
    ASSERT_TRUE(caller.WaitFor("End of file.  Press any key to continue...")) << caller.Unmatched();
    EXPECT_THAT(caller.seen(), HasSubstr("LARKSPUR help: the main menu"));
    EXPECT_THAT(caller.seen(), HasSubstr("D  Download: collects your new mail, packs it"));
    EXPECT_THAT(caller.seen(), Not(HasSubstr("help appears to be unavailable")));
    caller.Type(" ");
    ASSERT_TRUE(step("Your choice, John", "Q\r")) << caller.Unmatched();
    EXPECT_TRUE(caller.ReadToEnd()) << caller.Tail();
  }
  close(caller_fd);
  int wait_status = 0;
  waitpid(door, &wait_status, 0);
  EXPECT_TRUE(WIFEXITED(wait_status) && WEXITSTATUS(wait_status) == 0);
  EXPECT_EQ(dir_.Read("remote.err"), "");

  // --help answers from the installed tree and leaves the home as it was.
  const std::vector<std::string> before = Listing(home());
  const std::string help = Installed(Program("larkspur") + " --help", &status);
  EXPECT_EQ(status, 0);
  EXPECT_THAT(help, HasSubstr("usage: larkspur [NODE]"));
  EXPECT_EQ(Listing(home()), before);
}

}  // namespace
}  // namespace lark::testing
