/*
 * Runs real programs through RunChildProcess and looks at them from outside: the exit status, and
 * what they wrote to a pipe or socket that the test holds. The call's own result says whether the
 * run worked, and the status argument says how the child ended. Input has to be written before the
 * call, because the call returns only once the child is done. The last two tests start no child
 * and check which folder is chosen for the DOS commands.
 */
#include "platform/child_process.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/dos_commands_dir.h"
#include "platform/temp_dir.h"
#include "support/drain.h"
#include "support/scoped_env.h"

namespace lark {
namespace {

// Owns both ends and closes them on leaving the scope. Close-on-exec keeps these numbers out of
// the child, which sees a pipe only as the standard descriptor it was assigned to.
struct Pipe {
  Pipe() { EXPECT_EQ(pipe2(fds, O_CLOEXEC), 0); }
  ~Pipe() {
    for (int fd : fds) close(fd);
  }
  int fds[2] = {-1, -1};
  int read_end() const { return fds[0]; }
  int write_end() const { return fds[1]; }
};

TEST(ChildProcess, ExitStatusAndSignals) {
  struct Case {
    const char* command;
    int status;
  };
  // A child that fails is still a successful run, so the call answers 0 for these rows too. Death
  // by signal 15 shows as kChildSignalBase + 15, and 127 is the shell's own answer for an unknown
  // command.
  const Case cases[] = {
      {"exit 0", 0},
      {"exit 7", 7},
      {"kill -TERM $$", kChildSignalBase + 15},
      {"no-such-command-anywhere 2>/dev/null", 127},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    ChildProgram child;
    child.command = c.command;
    int status = -1;
    EXPECT_EQ(RunChildProcess(child, &status), 0);
    EXPECT_EQ(status, c.status);
  }
}

TEST(ChildProcess, StandardDescriptorsDirectoryAndEnvironment) {
  TempDir dir;
  Pipe in, out;
  // Nine bytes fit in the pipe's buffer, so this write cannot block although nobody reads yet.
  ASSERT_EQ(write(in.write_end(), "line one\n", 9), 9);
  ChildProgram child;
  child.command = "read x; echo \"$x|$LARK_A|$LARK_B|$(pwd -P)\"; echo oops >&2";
  child.working_directory = dir.path();
  // LARK_A is given twice and the later entry wins, hence "again" in the expected output.
  child.environment = {"LARK_A=first", "LARK_B=second", "LARK_A=again"};
  child.stdin_fd = in.read_end();
  child.stdout_fd = child.stderr_fd = out.write_end();
  int status = -1;
  ASSERT_EQ(RunChildProcess(child, &status), 0);
  EXPECT_EQ(status, 0);
  // pwd -P prints the path with symbolic links resolved, so the expected path must be resolved as
  // well.
  std::string real = std::filesystem::canonical(dir.path()).string();
  EXPECT_EQ(Drain(out.read_end()), "line one|again|second|" + real + "\noops\n");
}

TEST(ChildProcess, AnAdditionReplacesTheDoorsOwnVariable) {
  std::vector<std::string> env;
  {
    // The variable is set only inside this block; env holds its own strings and outlives it.
    ScopedEnv door_value("LARK_CHILD_TEST", "door");
    env = ChildEnvironment({"LARK_CHILD_TEST=child"});
  }
  // Entries are counted because a leftover second one would make the value depend on which of them
  // a reader finds first.
  int found = 0;
  for (const std::string& entry : env) {
    if (entry.rfind("LARK_CHILD_TEST=", 0) == 0) {
      ++found;
      EXPECT_EQ(entry, "LARK_CHILD_TEST=child");
    }
  }
  EXPECT_EQ(found, 1);
}

TEST(ChildProcess, TheDoorsOtherDescriptorsAreNotInherited) {
  // Even one without close-on-exec (as a socket handed down by a BBS).
  int inherited = open("/dev/null", O_RDONLY);
  // Numbers 0 to 2 are the child's standard descriptors and would be open there anyway.
  ASSERT_GE(inherited, 3);
  Pipe out;
  ChildProgram child;
  std::string fd = std::to_string(inherited);
  child.command = "if [ -e /proc/self/fd/" + fd + " ]; then echo open; else echo closed; fi";
  child.stdout_fd = out.write_end();
  int status = -1;
  ASSERT_EQ(RunChildProcess(child, &status), 0);
  close(inherited);
  EXPECT_EQ(Drain(out.read_end()), "closed\n");
}

TEST(ChildProcess, OneDescriptorServesAsInputAndOutput) {
  int pair[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
  ASSERT_EQ(write(pair[1], "ping\n", 5), 5);
  ChildProgram child;
  child.command = "read x; echo \"$x pong\"";
  // The same number is given for both directions; the reply on pair[1] shows that setting up one
  // did not take the descriptor from the other.
  child.stdin_fd = child.stdout_fd = pair[0];
  int status = -1;
  ASSERT_EQ(RunChildProcess(child, &status), 0);
  EXPECT_EQ(Drain(pair[1]), "ping pong\n");
  close(pair[0]);
  close(pair[1]);
}

// A program run directly: found on the PATH the child gets, its arguments
// passed as they are (no shell sees them), 127 when there is no such program.
TEST(ChildProcess, ArgumentsRunTheProgramDirectly) {
  TempDir dir;
  // Prints a bar after each argument it gets, so "a b" arriving as one argument gives "a b|" and
  // not "a|b|".
  dir.Write("bin/lark-echo", "#!/bin/sh\nprintf '%s|' \"$@\"\n");
  dir.Write("bin/not-executable", "#!/bin/sh\necho ran\n");
  dir.MakeDir("bin/lark-dir");
  ASSERT_EQ(chmod(dir.Sub("bin/lark-echo").c_str(), 0755), 0);
  struct Case {
    std::vector<std::string> arguments;
    std::string output;
    int status;
  };
  const Case cases[] = {
      {{"lark-echo", "a b", "$HOME", "*"}, "a b|$HOME|*|", 0},
      {{dir.Sub("bin/lark-echo"), "by path"}, "by path|", 0},
      {{"not-executable"}, "", 127},
      {{"lark-dir"}, "", 127},
      {{"no-such-program-anywhere"}, "", 127},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments[0]);
    Pipe out;
    ChildProgram child;
    child.arguments = c.arguments;
    // The program is in the second folder of this PATH, so the search must go on past one that
    // does not exist.
    child.environment = {"PATH=/nowhere:" + dir.Sub("bin")};
    child.stdout_fd = out.write_end();
    int status = -1;
    ASSERT_EQ(RunChildProcess(child, &status), 0);
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(Drain(out.read_end()), c.output);
  }
}

TEST(DosCommandsDirectory, OverrideThenBesideTheDoorThenInstalledThenTheBuildTree) {
  TempDir dir;
  dir.MakeDir("bin");
  const std::string door_dir = dir.Sub("bin");
  const std::string installed = door_dir + "/../libexec/larkspur/doscmds";
  EXPECT_EQ(ChooseDosCommandsDirectory("/opt/cmds", door_dir), "/opt/cmds");
  // None exists: the installed place is named.
  EXPECT_EQ(ChooseDosCommandsDirectory("", door_dir), installed);
  // The folders are created from the lowest rank to the highest, so each new one must displace the
  // answer before it.
  dir.MakeDir("bin/tools/doscmds");
  EXPECT_EQ(ChooseDosCommandsDirectory("", door_dir), door_dir + "/tools/doscmds");
  dir.MakeDir("libexec/larkspur/doscmds");
  EXPECT_EQ(ChooseDosCommandsDirectory("", door_dir), installed);
  dir.MakeDir("bin/doscmds");
  EXPECT_EQ(ChooseDosCommandsDirectory("", door_dir), door_dir + "/doscmds");
}

TEST(DosCommandsDirectory, TheEnvironmentOverrides) {
  {
    ScopedEnv override_dir("LARKSPUR_DOSCMDS", "/srv/doscmds");
    EXPECT_EQ(DosCommandsDirectory(), "/srv/doscmds");
  }
  // Removes the variable for the rest of the test, so a value set in the developer's shell cannot
  // change the answer.
  ScopedEnv no_override("LARKSPUR_DOSCMDS", std::nullopt);
  // This test runs from the build tree, beside tools/doscmds.
  EXPECT_EQ(DosCommandsDirectory(), std::string(LARK_BINARY_DIR) + "/tools/doscmds");
}

}  // namespace
}  // namespace lark
