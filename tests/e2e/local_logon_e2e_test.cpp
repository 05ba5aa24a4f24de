// RBBS-PC starts a local logon with a node number and COM0 in the door
// information file: the door shows the call on its own terminal and reads
// its keyboard, as in a call without a node number.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "caller_line.h"
#include "e2e_board.h"

namespace lark::e2e {
namespace {

TEST(LocalLogonE2eTest, Com0WithANodeNumberIsShownAndTypedOnTheDoorsTerminal) {
  ASSERT_EQ(MissingBuiltPrograms(), "")
      << "build the larkspur, rbbstool, larkcfg and doscmds targets first";
  Board board;
  std::string info = board.dir.Read("LARK/DORINFO1.DEF");
  info.replace(info.find("COM1"), 4, "COM0");
  board.dir.Write("LARK/DORINFO1.DEF", info);

  const int terminal = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(terminal, 0);
  ASSERT_EQ(grantpt(terminal), 0);
  ASSERT_EQ(unlockpt(terminal), 0);
  const std::string slave = ptsname(terminal);
  fcntl(terminal, F_SETFD, FD_CLOEXEC);
  const pid_t door = fork();
  if (door == 0) {
    setsid();
    const int tty = open(slave.c_str(), O_RDWR);
    if (tty < 0 || chdir(board.dir.Sub("LARK").c_str()) != 0) _exit(126);
    dup2(tty, 0);
    dup2(tty, 1);
    setenv("LARKSPUR_DRIVES", ("C=" + board.dir.path()).c_str(), 1);
    setenv("TERM", "xterm", 1);
    unsetenv("LARKSPUR_CONSOLE");
    const std::string program = BuiltProgram("larkspur");
    execl(program.c_str(), "larkspur", "1", static_cast<char*>(nullptr));
    _exit(127);
  }
  CallerLine sysop(terminal);
  EXPECT_TRUE(sysop.WaitFor("Your choice, John", 20)) << sysop.Tail();
  sysop.Type("Q\r");
  EXPECT_TRUE(sysop.WaitFor("Thank you for using Larkspur!", 20)) << sysop.Tail();
  sysop.ReadToEnd(20);
  int status = -1;
  EXPECT_EQ(waitpid(door, &status, 0), door);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  close(terminal);
  EXPECT_NE(board.dir.Read("LARK/LKSP1.LOG").find("John Smith online locally - "),
            std::string::npos)
      << board.dir.Read("LARK/LKSP1.LOG");
}

}  // namespace
}  // namespace lark::e2e
