#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "doscmds_test_util.h"
#include "platform/posix_env.h"
#include "platform/temp_dir.h"
#include "qwk/archive_type.h"
#include "qwk/transfer_commands.h"

namespace lark {
namespace {

using testing::HaveProgram;
using testing::RunDoorChild;

struct Archiver {
  const char* type;
  const char* tool;      // the real program behind the DOS command
  const char* check;     // the real tool's own test of the archive
  const char* detected;  // what the door sees in its first bytes
};

const Archiver kArchivers[] = {
    {"ZIP", "zip", "unzip -tq", "ZIP"},
    {"ARJ", "arj", "arj t -y", "ARJ"},
    {"LZH", "jlha", "jlha t", "LZH"},
    {"ARC", "arc", "arc t", ""},
};

class ArchiverRoundTripTest : public ::testing::TestWithParam<Archiver> {};

// Packs the door's packet files with the door's own built-in pack line, checks
// the archive with the real tool, then takes the reply file back out with
// the built-in unpack line.
TEST_P(ArchiverRoundTripTest, PacksAndUnpacksWithTheDoorsCommandLines) {
  const Archiver& a = GetParam();
  if (!HaveProgram(a.tool)) GTEST_SKIP() << a.tool << " is not installed";
  TempDir dir;
  const std::string messages(3000, 'M');
  dir.Write("NODE1/MESSAGES.DAT", messages);
  dir.Write("NODE1/CONTROL.DAT", "MY BBS\r\n");
  dir.Write("NODE1/DOOR.ID", "DOOR = LARKSPUR\r\n");
  dir.Write("NODE1/001.NDX", std::string(5, '\x01'));
  dir.Write("NODE1/MYBBS.MSG", "the reply file\r\n");
  const std::vector<std::string> vars = {"LARKSPUR_DRIVES=C=" + dir.path()};
  const std::string work = dir.Sub("NODE1");

  std::string archive = std::string("MYBBS.") + a.type;
  std::string pack;
  ASSERT_TRUE(BuiltInPackCommand(a.type, archive, "*.DAT DOOR.ID *.NDX MYBBS.MSG", &pack));
  ASSERT_EQ(RunDoorChild(pack, work, vars), 0) << pack;
  ASSERT_TRUE(dir.Exists("NODE1/" + archive)) << pack;
  EXPECT_EQ(RunDoorChild(std::string(a.check) + " " + archive + " >&2", work, {}), 0);

  std::unique_ptr<Env> env;
  {
    DriveMap map;
    std::string message;
    ASSERT_EQ(ParseDriveMap("C=" + dir.path(), &map, &message), 0);
    int error = 0;
    env = NewPosixEnv(map, work, &error);
  }
  EXPECT_EQ(DetectArchiveType(env.get(), archive), a.detected);

  // The reply packet: the archive under its reply name, the reply file gone
  // from the disk (PKZIP -m moved everything in already).
  std::filesystem::rename(dir.Sub("NODE1/" + archive), dir.Sub("NODE1/MYBBS.REP"));
  std::filesystem::remove(dir.Sub("NODE1/MYBBS.MSG"));
  std::filesystem::remove(dir.Sub("NODE1/MESSAGES.DAT"));
  std::string unpack = BuiltInUnpackCommand(a.type, "MYBBS.REP", "MYBBS.MSG");
  ASSERT_EQ(RunDoorChild(unpack, work, vars), 0) << unpack;
  EXPECT_EQ(dir.Read("NODE1/MYBBS.MSG"), "the reply file\r\n") << unpack;
  EXPECT_FALSE(dir.Exists("NODE1/MESSAGES.DAT")) << "only the reply file is taken out";

  // Unpacking over an existing reply file replaces it.
  dir.Write("NODE1/MYBBS.MSG", "stale");
  ASSERT_EQ(RunDoorChild(unpack, work, vars), 0) << unpack;
  EXPECT_EQ(dir.Read("NODE1/MYBBS.MSG"), "the reply file\r\n") << unpack;
}

INSTANTIATE_TEST_SUITE_P(EachType, ArchiverRoundTripTest, ::testing::ValuesIn(kArchivers),
                         [](const auto& info) { return std::string(info.param.type); });

TEST(ArchiverCommandTest, PkzipMovesTheFilesAndStoresNoPaths) {
  if (!HaveProgram("zip")) GTEST_SKIP() << "zip is not installed";
  TempDir dir;
  dir.Write("BBS/NODE1/MESSAGES.DAT", "m");
  dir.Write("BBS/NODE1/BLT-1.1", "b");
  dir.MakeDir("BBS/OUT");
  const std::vector<std::string> vars = {"LARKSPUR_DRIVES=C=/;D=" + dir.Sub("BBS")};
  // Quoted for the shell, which would take the backslashes away.
  ASSERT_EQ(RunDoorChild("PKZIP -m 'D:\\OUT\\MYBBS.QWK' 'D:\\NODE1\\*.dat' 'D:\\NODE1\\blt-*.*'",
                         dir.path(), vars),
            0);
  EXPECT_FALSE(dir.Exists("BBS/NODE1/MESSAGES.DAT"));
  ASSERT_EQ(RunDoorChild("unzip -Z1 MYBBS.QWK > LIST", dir.Sub("BBS/OUT"), {}), 0);
  EXPECT_EQ(dir.Read("BBS/OUT/LIST"), "MESSAGES.DAT\nBLT-1.1\n");
}

TEST(ArchiverCommandTest, AnUnknownOptionFailsAndTouchesNothing) {
  TempDir dir;
  dir.Write("DOOR.ID", "x");
  const std::vector<std::string> vars = {"LARKSPUR_DRIVES=C=" + dir.path()};
  for (const char* line :
       {"PKZIP -z X.ZIP DOOR.ID", "PKUNZIP -t X.ZIP", "ARJ a -r X DOOR.ID", "LHA a -r X DOOR.ID",
        "PKARC -b a X DOOR.ID", "PKXARC -v X", "DSZ port 1 ymodem X", "VER /R"}) {
    EXPECT_NE(RunDoorChild(std::string(line) + " 2>ERR", dir.path(), vars), 0) << line;
    EXPECT_NE(dir.Read("ERR").find("unknown"), std::string::npos)
        << line << ": " << dir.Read("ERR");
  }
  EXPECT_EQ(dir.Read("DOOR.ID"), "x");
  EXPECT_EQ(RunDoorChild("VER 2>ERR", dir.path(), vars), 0);
  EXPECT_NE(dir.Read("ERR").find("Version"), std::string::npos);
}

}  // namespace
}  // namespace lark
