/*
 * Checks how DOS archiver and DSZ command lines become commands for the host's tools, without
 * running any of those tools. A line is split into words, translated against an Env on a temporary
 * drive, and flattened into one string that a table can hold. DSZ lines take two steps, first
 * parsed into a DszRequest and then built into an lrzsz command, and each step has its own tests.
 * The files on the drive matter, because wildcards and file names are resolved against them. The
 * last test hands formatted log lines to the door's own success check.
 */
#include <memory>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "archiver_translation.h"
#include "dos_command_line.h"
#include "dsz_translation.h"
#include "platform/posix_env.h"
#include "platform/temp_dir.h"
#include "qwk/transfer_result.h"

namespace lark::doscmds {
namespace {

using ::testing::HasSubstr;

// Splits at spaces only, with no quoting, and a run of spaces gives no empty words: "port 1  sz"
// yields three. An empty line yields an empty list.
std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> words;
  size_t pos = 0;
  while ((pos = line.find_first_not_of(' ', pos)) != std::string::npos) {
    size_t end = line.find(' ', pos);
    if (end == std::string::npos) end = line.size();
    words.push_back(line.substr(pos, end - pos));
    pos = end;
  }
  return words;
}

// Drive C is a temporary directory holding a node's work files; the door's
// current directory is C:\WORK.
class DosCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The expected command lines depend on exactly this set: another .DAT file would show up in
    // each *.DAT expansion. MESSAGES.DAT is written first, yet the tables expect CONTROL.DAT
    // before it, so expansion does not follow the order of creation.
    for (const char* name : {"MESSAGES.DAT", "CONTROL.DAT", "DOOR.ID", "001.NDX", "SESLOG",
                             "BLT-1.1", "MYBBS.REP", "MYBBS.RBX"}) {
      dir_.Write(std::string("WORK/") + name, name);
    }
    dir_.MakeDir("WORK/OUT");
    DriveMap map;
    std::string message;
    ASSERT_EQ(ParseDriveMap("C=" + dir_.path(), &map, &message), 0) << message;
    int error = 0;
    // The starting directory is given as a host path; the drive map above makes it C:\WORK for DOS
    // names.
    env_ = NewPosixEnv(map, dir_.Sub("WORK"), &error);
    ASSERT_NE(env_, nullptr);
  }

  // The translated command with the host root written as "{C}", or
  // "error: " + the reason.
  std::string Translate(Translator translate, const std::string& line) {
    ToolCommand command;
    std::string error;
    // On a refusal only the reason is returned, so one table can hold good and bad lines side by
    // side.
    if (translate(Words(line), env_.get(), &command, &error) != 0) return "error: " + error;
    std::string text;
    for (const std::string& arg : command.argv) text += (text.empty() ? "" : " ") + arg;
    // Some tools are run from a certain directory instead of being told it in an argument. The
    // suffix makes that part of the comparison.
    if (!command.directory.empty()) text += " (in " + command.directory + ")";
    // The temporary root differs from run to run, so each occurrence is replaced to keep the
    // expected text constant. The loop ends because "{C}" does not contain the root.
    for (size_t at; (at = text.find(dir_.path())) != std::string::npos;) {
      text.replace(at, dir_.path().size(), "{C}");
    }
    return text;
  }

  TempDir dir_;
  std::unique_ptr<Env> env_;
};

// Names found on the drive take their spelling from the disk, so mybbs.rep comes out as MYBBS.REP.
// A new archive keeps the case it was typed in and gets the default extension if it has none:
// mybbs becomes mybbs.ZIP. Unpacking into a directory differs by tool: unzip gets -d, jlha gets w=
// inside its command word, arj gets a path ending in a slash, and arc is run from the directory.
TEST_F(DosCommandsTest, ArchiverCommandLines) {
  struct Case {
    Translator translate;
    const char* line;
    const char* expected;
  } cases[] = {
      // The door's own lines.
      {TranslatePkzip, "-m MYBBS.QWK *.DAT DOOR.ID *.NDX ???LOG BLT-*.*",
       "zip -j -D -m {C}/WORK/MYBBS.QWK CONTROL.DAT MESSAGES.DAT DOOR.ID 001.NDX SESLOG BLT-1.1"},
      {TranslatePkunzip, "-O MYBBS.REP MYBBS.MSG", "unzip -C -o -j {C}/WORK/MYBBS.REP MYBBS.MSG"},
      {TranslateArj, "a MYBBS.ARJ MYBBS.RBX *.DAT",
       "arj a -y {C}/WORK/MYBBS.ARJ MYBBS.RBX CONTROL.DAT MESSAGES.DAT"},
      {TranslateArj, "e -y MYBBS.REP MYBBS.MSG", "arj e -y {C}/WORK/MYBBS.REP MYBBS.MSG"},
      {TranslateLha, "a -m MYBBS.LZH MYBBS.RBX", "jlha a {C}/WORK/MYBBS.LZH MYBBS.RBX"},
      {TranslateLha, "e -c -m MYBBS.REP MYBBS.MSG", "jlha eif {C}/WORK/MYBBS.REP MYBBS.MSG"},
      {TranslatePkarc, "-oct a MYBBS.ARC MYBBS.RBX *.DAT",
       "arc a {C}/WORK/MYBBS.ARC MYBBS.RBX CONTROL.DAT MESSAGES.DAT"},
      {TranslatePkxarc, "-r MYBBS.REP MYBBS.MSG", "arc xo {C}/WORK/MYBBS.REP MYBBS.MSG"},
      // DOS names: any letter case, drive paths, default extensions.
      {TranslatePkzip, "-m mybbs *.dat",
       "zip -j -D -m {C}/WORK/mybbs.ZIP CONTROL.DAT MESSAGES.DAT"},
      {TranslatePkzip, "-m C:\\WORK\\X.QWK C:\\work\\*.ndx",
       "zip -j -D -m {C}/WORK/X.QWK {C}/WORK/001.NDX"},
      {TranslateArj, "A ..\\PACK door.id", "arj a -y {C}/PACK.ARJ DOOR.ID"},
      {TranslatePkunzip, "mybbs.rep OUT\\ *.*",
       "unzip -C -n -j {C}/WORK/MYBBS.REP * -d {C}/WORK/OUT"},
      {TranslateLha, "e MYBBS.REP OUT\\ MYBBS.MSG",
       "jlha eiw={C}/WORK/OUT {C}/WORK/MYBBS.REP MYBBS.MSG"},
      {TranslatePkxarc, "MYBBS.REP C:\\WORK\\OUT\\ MYBBS.MSG",
       "arc x {C}/WORK/MYBBS.REP MYBBS.MSG (in {C}/WORK/OUT)"},
      {TranslateArj, "x MYBBS.REP OUT\\", "arj x -y {C}/WORK/MYBBS.REP {C}/WORK/OUT/"},
      // Options not known are refused, never passed on or guessed at.
      {TranslatePkzip, "-x MYBBS.QWK DOOR.ID", "error: PKZIP: unknown option -X"},
      {TranslatePkunzip, "-v MYBBS.REP", "error: PKUNZIP: unknown option -V"},
      {TranslateArj, "a -v5 X.ARJ DOOR.ID", "error: ARJ: unknown option -V5"},
      {TranslateArj, "l X.ARJ", "error: ARJ: unknown command l"},
      {TranslateLha, "a -x X.LZH DOOR.ID", "error: LHA: unknown option -X"},
      {TranslatePkarc, "-oct -q a X.ARC DOOR.ID", "error: PKARC: unknown option -Q"},
      {TranslatePkxarc, "-o X.ARC", "error: PKXARC: unknown option -O"},
      // Command lines that cannot be carried out.
      {TranslatePkzip, "-m X.QWK *.ZZZ", "error: PKZIP: no files to add"},
      {TranslatePkzip, "-m", "error: PKZIP: no archive named"},
      {TranslateArj, "a", "error: ARJ: no archive named"},
      {TranslatePkunzip, "X.ZIP NOWHERE\\ A", "error: PKUNZIP: no such directory NOWHERE\\"},
  };
  // A mismatch does not stop the loop, so one run reports each line that translates differently.
  for (const Case& c : cases) EXPECT_EQ(Translate(c.translate, c.line), c.expected) << c.line;
}

TEST_F(DosCommandsTest, DirectoryWords) {
  EXPECT_EQ(DirectoryOfWord("OUT\\"), "OUT");
  EXPECT_EQ(DirectoryOfWord("\\"), "\\");
  EXPECT_EQ(DirectoryOfWord("C:\\"), "C:\\");
  EXPECT_EQ(DirectoryOfWord("D:"), "D:.");
  EXPECT_TRUE(IsDirectoryWord(env_.get(), "out"));
  EXPECT_TRUE(IsDirectoryWord(env_.get(), "NEW\\"));
  EXPECT_FALSE(IsDirectoryWord(env_.get(), "MYBBS.MSG"));
  // Only a dot in the last part counts as an extension. The one in WORK.D belongs to the
  // directory, so PACK still gets .ZIP.
  EXPECT_EQ(WithDefaultExtension("C:\\WORK.D\\PACK", ".ZIP"), "C:\\WORK.D\\PACK.ZIP");
  EXPECT_EQ(WithDefaultExtension("PACK.QWK", ".ZIP"), "PACK.QWK");
}

// One DSZ line with the request it should parse into, followed by the log letter and block size
// derived from that request.
struct DszCase {
  const char* line;
  int port;
  long speed;
  const char* transfer;
  bool one_k;
  size_t names;
  // Lower case for a send and upper case for a receive. With -k, sx and rx are logged as y and Y
  // instead of x and X, and their blocks grow from 128 to 1024 bytes.
  char letter;
  int block;
};

// The last two rows pin the defaults: without a port word the port is 1, and without a speed word
// the speed is 0. Keywords may be in any case, and SB is stored as sb.
TEST(DszCommandLineTest, TheDoorsLinesAndBatchTransfers) {
  const DszCase cases[] = {
      {"port 2 speed 2400 sx MYBBS.QWK", 2, 2400, "sx", false, 1, 'x', 128},
      {"port 2 speed 2400 rx MYBBS.REP", 2, 2400, "rx", false, 1, 'X', 128},
      {"port 1 speed 19200 sx -k MYBBS.QWK", 1, 19200, "sx", true, 1, 'y', 1024},
      {"port 1 speed 19200 rx -k MYBBS.REP", 1, 19200, "rx", true, 1, 'Y', 1024},
      {"handshake slow port 4 speed 38400 sz MYBBS.QWK", 4, 38400, "sz", false, 1, 'z', 1024},
      {"handshake slow port 4 speed 38400 rz MYBBS.REP", 4, 38400, "rz", false, 1, 'Z', 1024},
      {"PORT 3 SB -k A.QWK B.QWK", 3, 0, "sb", true, 2, 'y', 1024},
      {"rb", 1, 0, "rb", false, 0, 'Y', 1024},
  };
  for (const DszCase& c : cases) {
    DszRequest request;
    std::string error;
    // Stops at the first line that fails to parse, since the fields checked below mean something
    // only after a successful parse.
    ASSERT_EQ(ParseDszCommandLine(Words(c.line), &request, &error), 0) << c.line << error;
    EXPECT_EQ(request.port, c.port) << c.line;
    EXPECT_EQ(request.speed, c.speed) << c.line;
    EXPECT_EQ(request.transfer, c.transfer) << c.line;
    EXPECT_EQ(request.one_k_blocks, c.one_k) << c.line;
    EXPECT_EQ(request.names.size(), c.names) << c.line;
    EXPECT_EQ(DszLogLetter(request), c.letter) << c.line;
    EXPECT_EQ(DszBlockSize(request), c.block) << c.line;
  }
}

// A number must fill its whole word and fit its type, so 1x, -1 and a twenty-digit speed are
// refused. In "speed sz F" the word sz is taken as the missing number. Options belong to a
// transfer: -k is known for sx but not for rz. The count of names is checked as well: rx needs
// exactly one, sz at least one.
TEST(DszCommandLineTest, RefusesWhatItDoesNotKnow) {
  struct Case {
    const char* line;
    const char* reason;
  } cases[] = {
      {"port x sz F", "port needs a number"},
      {"speed sz F", "speed needs a number"},
      {"speed 99999999999999999999 sz F", "speed needs a number"},
      {"port -1 sz F", "port needs a number"},
      {"port 1x sz F", "port needs a number"},
      {"handshake both sz F", "unknown handshake both"},
      {"estimate 0 38400 sz F", "unknown option estimate"},
      {"sz -w F", "unknown option -w for sz"},
      {"rz -k", "unknown option -k for rz"},
      {"sz", "sz needs a file to send"},
      {"rx A B", "rx needs exactly one file"},
      {"rz A B", "rz takes one directory"},
      {"port 1 speed 2400", "no transfer command"},
  };
  for (const Case& c : cases) {
    DszRequest request;
    std::string error;
    EXPECT_NE(ParseDszCommandLine(Words(c.line), &request, &error), 0) << c.line;
    EXPECT_THAT(error, HasSubstr(c.reason)) << c.line;
  }
}

TEST_F(DosCommandsTest, LrzszCommands) {
  struct Case {
    const char* line;
    const char* expected;
  } cases[] = {
      {"port 1 sz MYBBS.REP", "sz MYBBS.REP"},
      {"port 1 sz *.dat", "sz CONTROL.DAT MESSAGES.DAT"},
      {"port 1 sz C:\\WORK\\DOOR.ID", "sz {C}/WORK/DOOR.ID"},
      {"port 1 sx -k DOOR.ID", "sx -k DOOR.ID"},
      {"port 1 sb -k DOOR.ID", "sb -k DOOR.ID"},
      {"port 1 rx -k NEW.REP", "rx -c NEW.REP (in {C}/WORK)"},
      {"port 1 rx C:\\NEW.REP", "rx -c NEW.REP (in {C})"},
      {"port 1 rz MYBBS.REP", "rz -R -R -u (in {C}/WORK)"},
      {"port 1 rz OUT\\", "rz -R -R -u (in {C}/WORK/OUT)"},
      {"port 1 rz C:\\WORK\\OUT\\NEW.REP", "rz -R -R -u (in {C}/WORK/OUT)"},
      {"port 1 rb", "rb -R -R -u (in {C}/WORK)"},
      {"port 1 sz NONE.QWK", "error: DSZ: cannot find NONE.QWK"},
      {"port 1 rz NOWHERE\\", "error: DSZ: no such directory NOWHERE"},
  };
  for (const Case& c : cases) {
    // Joins the two DSZ steps into one function of the shape Translate expects. A parse error
    // returns before the build step, so its reason is the one reported. The file list is an output
    // the builder asks for, and this table does not look at it.
    std::string got = Translate(
        [](const std::vector<std::string>& args, Env* env, ToolCommand* command,
           std::string* error) {
          DszRequest request;
          std::vector<std::string> files;
          if (int rc = ParseDszCommandLine(args, &request, error)) return rc;
          return BuildLrzszCommand(request, env, command, &files, error);
        },
        c.line);
    EXPECT_EQ(got, c.expected) << c.line;
  }
}

// The log line is judged by its first word here. A check of 1=E or 1=L names a letter that means
// failure, so a line starting with z passes 1=E.
TEST(DszLogLineTest, TheDoorJudgesTheLinesAsMeant) {
  std::string sent = FormatDszLogLine('z', 46532, 19200, 1892, 0, 1024, "MYBBS.QWK");
  EXPECT_EQ(sent, "z  46532 19200 bps 1892 cps   0 errors     0 1024 MYBBS.QWK -1");
  EXPECT_TRUE(TransferLogSaysSuccess(sent, ParseLogCheck("1=E")));
  // Even with an empty check, a line that starts with E is not a success.
  EXPECT_FALSE(
      TransferLogSaysSuccess(FormatDszLogLine('E', 0, 2400, 0, 0, 128, "X"), ParseLogCheck("")));
  // The 100 bytes logged do not help: the letter L matches the check, and the transfer counts as
  // failed.
  EXPECT_FALSE(TransferLogSaysSuccess(FormatDszLogLine('L', 100, 2400, 0, 0, 128, "X"),
                                      ParseLogCheck("1=L")));
}

}  // namespace
}  // namespace lark::doscmds
