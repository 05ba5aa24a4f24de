// The door and its companion programs on their own command lines: --help,
// -h and --version answer on standard output and touch no file; a command
// line they cannot use gets the usage on standard error and status 2.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/temp_dir.h"
#include "tools/doscmds_test_util.h"

namespace lark::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

struct Answer {
  int status = -1;
  std::string out, err;
};

std::vector<std::string> Listing(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir))
    names.push_back(entry.path().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Runs the program in `dir`, its standard error kept elsewhere.
Answer RunIn(const TempDir& dir, const std::string& program, const std::string& args) {
  TempDir elsewhere;
  const std::string command = "cd " + Quoted(dir.path()) + " && " +
                              Quoted(std::string(LARK_BINARY_DIR) + "/" + program) + " " + args +
                              " 2>" + Quoted(elsewhere.Sub("err"));
  Answer answer;
  int wait_status = 0;
  answer.out = Capture(command, &wait_status);
  answer.status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1;
  answer.err = elsewhere.Read("err");
  return answer;
}

struct ProgramCase {
  const char* program;
  const char* name;
  const char* usage;  // how its usage begins
};

const ProgramCase kPrograms[] = {
    {"larkspur", "larkspur", "usage: larkspur [NODE]"},
    {"tools/larkcfg/larkcfg", "larkcfg", "usage: larkcfg compile"},
    {"tools/larknode/larknode", "larknode", "usage: larknode compile"},
    {"tools/rbbstool/rbbstool", "rbbstool", "usage: rbbstool COMMAND"},
};

TEST(ProgramUsage, HelpAndVersionOnStandardOutputTouchNoFile) {
  for (const ProgramCase& p : kPrograms) {
    SCOPED_TRACE(p.name);
    TempDir dir;
    for (const char* help : {"--help", "-h"}) {
      const Answer a = RunIn(dir, p.program, help);
      EXPECT_EQ(a.status, 0) << help;
      EXPECT_THAT(a.out, StartsWith(p.usage)) << help;
      EXPECT_THAT(a.out, HasSubstr("Exit status")) << help;
      EXPECT_EQ(a.err, "") << help;
    }
    const Answer version = RunIn(dir, p.program, "--version");
    EXPECT_EQ(version.status, 0);
    EXPECT_THAT(version.out, StartsWith(std::string(p.name) + " "));
    EXPECT_THAT(version.out, HasSubstr("4.00a"));
    EXPECT_EQ(Listing(dir.path()), std::vector<std::string>{});
  }
}

TEST(ProgramUsage, AnUnusableCommandLineGetsTheUsageOnStandardErrorAndStatus2) {
  const struct {
    const char* program;
    const char* args;
    const char* usage;
  } cases[] = {
      {"larkspur", "--frobnicate", "usage: larkspur [NODE]"},
      {"larkspur", "1 -x", "usage: larkspur [NODE]"},
      {"tools/larkcfg/larkcfg", "", "usage: larkcfg compile"},
      {"tools/larkcfg/larkcfg", "init", "usage: larkcfg compile"},
      {"tools/larknode/larknode", "", "usage: larknode compile"},
      {"tools/larknode/larknode", "frob a b", "usage: larknode compile"},
      {"tools/rbbstool/rbbstool", "", "usage: rbbstool COMMAND"},
      {"tools/rbbstool/rbbstool", "frob", "usage: rbbstool COMMAND"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.program) + " " + c.args);
    TempDir dir;
    const Answer a = RunIn(dir, c.program, c.args);
    EXPECT_EQ(a.status, 2);
    EXPECT_EQ(a.out, "");
    EXPECT_THAT(a.err, HasSubstr(c.usage));
    EXPECT_EQ(Listing(dir.path()), std::vector<std::string>{});
  }
}

// The door's "/?" is its help too, as DOS programs answer it.
TEST(ProgramUsage, TheDoorAnswersSlashQuestionMarkWithItsHelp) {
  TempDir dir;
  const Answer a = RunIn(dir, "larkspur", "/?");
  EXPECT_EQ(a.status, 0);
  EXPECT_THAT(a.out, StartsWith("usage: larkspur [NODE]"));
  EXPECT_EQ(Listing(dir.path()), std::vector<std::string>{});
}

// A start-up failure of a call leaves its one-line reason on standard error,
// where a BBS's door runner catches it.
TEST(ProgramUsage, AStartUpFailureSaysWhyOnStandardError) {
  TempDir dir;
  const Answer a = RunIn(dir, "larkspur", "1");
  EXPECT_EQ(a.status, 1);
  EXPECT_THAT(a.err, HasSubstr("larkspur: configuration file "));
  EXPECT_THAT(a.err, HasSubstr("LKSP.CFG not found (host folder searched: '" + dir.path() + "')"));
}

}  // namespace
}  // namespace lark::testing
