/*
 * Runs the sysop's drop to a shell with a real child process. The fixture points the door's
 * terminal hooks at two pipes and SHELL at a small script, so a test can type a line in advance
 * and read the answer afterwards. One test enters through F2 with a remote caller and compares
 * what the caller, the sysop's screen and the log show; the other calls SysopShell directly in a
 * local call.
 */
#include "session/sysop_shell.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/keyboard.h"
#include "session/caller_input.h"
#include "session/door_context.h"
#include "session/session_test_support.h"
#include "session/sysop_test_support.h"
#include "support/drain.h"
#include "support/scoped_env.h"

namespace lark::testing {
namespace {

// The sysop's terminal is a pair of pipes, and the sysop's shell ($SHELL) a
// script that reads one line from it and answers.
class SysopShellTest : public ::testing::Test {
 protected:
  SysopShellTest() {
    // Close-on-exec keeps the test's own pipe ends from being inherited by the program that is
    // run. A write end left open in a child would keep a reader from seeing end of file.
    EXPECT_EQ(pipe2(terminal_in_, O_CLOEXEC), 0);
    EXPECT_EQ(pipe2(terminal_out_, O_CLOEXEC), 0);
    DoorHooks& hooks = Door().hooks;
    hooks.sysop_terminal_input = terminal_in_[0];
    hooks.sysop_terminal_output = terminal_out_[1];
    // The two hooks only count, so a test can check that the terminal was given up and taken back
    // once each.
    hooks.release_sysop_terminal = [this] { ++releases_; };
    hooks.reclaim_sysop_terminal = [this] { ++reclaims_; };
    // The script proves two things: the echoed line shows that its input and output are the pipes,
    // and SHELLCWD.TXT records the directory it was started in, since that name is relative.
    call.door.WriteFile("SHELL.SH",
                        "#!/bin/sh\n"
                        "read typed\n"
                        "echo \"shell read: $typed\"\n"
                        "pwd -P > SHELLCWD.TXT\n");
    script_ = call.door.HostPath("SHELL.SH");
    // The script is written as an ordinary file and needs execute permission before it can serve
    // as SHELL.
    std::filesystem::permissions(script_, std::filesystem::perms::owner_all);
    shell_.emplace("SHELL", script_);
  }
  ~SysopShellTest() override {
    for (int fd : {terminal_in_[0], terminal_in_[1], terminal_out_[0], terminal_out_[1]}) close(fd);
  }

  // The text waits in the pipe's buffer until the shell reads it, so it can be written before the
  // shell exists. It needs its newline, because the script reads a whole line.
  void TypeOnTerminal(const std::string& text) {
    ASSERT_EQ(write(terminal_in_[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
  }

  MemoryCall call;
  int terminal_in_[2] = {-1, -1};
  int terminal_out_[2] = {-1, -1};
  int releases_ = 0, reclaims_ = 0;
  std::string script_;
  // Optional because the script's path is known only in the constructor's body. Being declared
  // last, it is destroyed first, before call removes the directory that holds the script.
  std::optional<ScopedEnv> shell_;
};

TEST_F(SysopShellTest, F2RunsTheShellOnTheSysopsTerminalAndTheCallerWaits) {
  call.ConnectRemoteCaller();
  TypeOnTerminal("exit\n");
  call.keys.Press(kKeyF2);

  EXPECT_EQ(GetKey(), kKeyF2);
  EXPECT_TRUE(Session().Redisplay);
  EXPECT_EQ(Drain(terminal_out_[0]), "shell read: exit\n");
  EXPECT_EQ(releases_, 1);
  EXPECT_EQ(reclaims_, 1);
  // The script uses pwd -P, which resolves symbolic links, so the expected path must be resolved
  // as well; the temporary directory may be reached through a link.
  std::string door_dir = std::filesystem::canonical(call.door.HostPath("DOOR")).string();
  EXPECT_EQ(call.door.ReadFile("DOOR/SHELLCWD.TXT"), door_dir + "\n");

  const std::string& sent = call.door.line->output;
  size_t out = sent.find("\r\nSysop exiting to DOS - Please wait...\r\n");
  ASSERT_NE(out, std::string::npos) << sent;
  EXPECT_NE(sent.find("Sysop back from DOS.  Returning control to you.\r\n", out),
            std::string::npos);
  // These two notices belong on the sysop's screen alone, where they are looked for below.
  EXPECT_EQ(sent.find("Type EXIT"), std::string::npos);
  EXPECT_EQ(sent.find("SHELL NOT SEEN"), std::string::npos);

  const std::string rule(79, static_cast<char>(205));
  std::string screen = call.door.screen.Text();
  EXPECT_NE(screen.find(rule + "\n" + std::string(25, ' ') + "SHELL NOT SEEN BY ONLINE USER\n" +
                        std::string(21, ' ') + "Type EXIT to return to LARKSPUR...\n" + rule),
            std::string::npos)
      << screen;
  EXPECT_NE(screen.find("Sysop back from DOS.  Returning control to you."), std::string::npos);

  std::string log = call.Log();
  size_t exited = log.find("     Sysop exited to DOS 14:00:00\r\n");
  ASSERT_NE(exited, std::string::npos) << log;
  EXPECT_NE(log.find("     Sysop back from DOS 14:00:", exited), std::string::npos) << log;
}

TEST_F(SysopShellTest, ALocalCallHasNoHiddenShellNoticeAndKeepsItsDirectory) {
  // Writing a file is how the harness creates C:\WORK, which must exist before the door can change
  // to it.
  call.door.WriteFile("WORK/.keep", "");
  ASSERT_EQ(Files().ChangeDirectory("C:\\WORK"), kOk);
  TypeOnTerminal("dir\n");
  SysopShell();
  EXPECT_EQ(call.door.screen.Text().find("SHELL NOT SEEN"), std::string::npos);
  EXPECT_NE(call.door.screen.Text().find("Type EXIT to return to LARKSPUR..."), std::string::npos);
  EXPECT_EQ(Drain(terminal_out_[0]), "shell read: dir\n");
  EXPECT_EQ(Files().CurrentDirectory(), "C:\\WORK");
}

}  // namespace
}  // namespace lark::testing
