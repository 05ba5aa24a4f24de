/*
 * Runs the larknode program on a small nodelist and compares its index and data files with ones
 * built separately by the fidotest helper. The fixture writes the text into a temporary directory,
 * runs the program through the shell and hands back its output and status. A good list must
 * compile, list and compile again to the same data, while bad text or damaged files must end in an
 * error that names the problem.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "doscmds_test_util.h"
#include "fidonet/nodelist_bytes.h"
#include "platform/temp_dir.h"

namespace lark {
namespace {

using fidotest::Build;
using testing::Capture;
using testing::Quoted;

// Five nets (zone 1, region 10, net 234, zone 2, net 345) with twelve nodes, counting each head
// line and the hub as a node. The last entry has a name and phone number too long for their
// fields, and the list ends with the DOS end-of-file byte.
const std::string kNodelist =
    ";A FidoNet nodelist for testing\r\n"
    ";\r\n"
    "Zone,1,North_America,Somewhere,Zone_Coord,1-555-0100,9600,CM\r\n"
    ",5,Zone_Node,Town,Node_Five,1-555-0105,9600,\r\n"
    "Region,10,Region_Ten,Place,Reg_Coord,1-555-1000,9600,\r\n"
    "Host,234,Net_234,City,Host_Two,1-555-2340,9600,CM\r\n"
    "Hub,10,Hub_Ten,City,Hub_Sysop,1-555-2310,9600,\r\n"
    ",56,Bobs_BBS,City,Bob_Node,1-555-2356,9600,CM,XA\r\n"
    "Pvt,57,Private,City,Pat_Private,-Unpublished-,300,\r\n"
    "Hold,58,Held,City,Hal_Hold,1-555-2358,9600,\r\n"
    "Down,59,Down_BBS,City,Dan_Down,1-555-2359,9600,\r\n"
    "Zone,2,Europe,Somewhere,Zone_Two,49-555-0200,9600,\r\n"
    "Host,345,Net_345,Stadt,Ann_Zwei,49-555-3450,9600,\r\n"
    ",6,Node_Six,Stadt,Sixth_Sysop_With_A_Very_Long_Name,49-555-3456-99999,9600,\r\n"
    "\x1A";

// The same nodelist as the door's files, built from their documented layout.
fidotest::NodelistFiles Expected() {
  // Node entries read name, zone, net, node, phone. Underscores become blanks, and a hub stays in
  // its host's net as an ordinary node. The long name is cut to 25 characters and the long phone
  // number to 14.
  return Build({
      {'Z', 1, {{"Zone Coord", 1, 1, 0, "1-555-0100"}, {"Node Five", 1, 1, 5, "1-555-0105"}}},
      {'R', 10, {{"Reg Coord", 1, 10, 0, "1-555-1000"}}},
      {'N',
       234,
       {{"Host Two", 1, 234, 0, "1-555-2340"},
        {"Hub Sysop", 1, 234, 10, "1-555-2310"},
        {"Bob Node", 1, 234, 56, "1-555-2356"},
        {"Pat Private", 1, 234, 57, "-Unpublished-"},
        {"Hal Hold", 1, 234, 58, "1-555-2358"},
        {"Dan Down", 1, 234, 59, "1-555-2359"}}},
      {'Z', 2, {{"Zone Two", 2, 2, 0, "49-555-0200"}}},
      {'N',
       345,
       {{"Ann Zwei", 2, 345, 0, "49-555-3450"},
        {"Sixth Sysop With A Very L", 2, 345, 6, "49-555-3456-99"}}},
  });
}

class LarknodeTest : public ::testing::Test {
 protected:
  // Standard error is joined to the output, so tests find error messages in the returned string.
  // The args go to the shell as they are, so callers quote their paths.
  std::string Run(const std::string& args, int* status) {
    return Capture(
        Quoted(std::string(LARK_BINARY_DIR) + "/tools/larknode/larknode") + " " + args + " 2>&1",
        status);
  }
  // Replaces NODELIST.TXT on each call but does not remove old output files; a test that checks
  // for their absence must do that first.
  std::string Compile(const std::string& text, int* status) {
    dir.Write("NODELIST.TXT", text);
    return Run("compile " + Quoted(dir.Sub("NODELIST.TXT")) + " " +
                   Quoted(dir.Sub("LKSPNODE.DIX")) + " " + Quoted(dir.Sub("LKSPNODE.DAT")),
               status);
  }
  TempDir dir;
};

TEST_F(LarknodeTest, CompilesANodelistIntoTheDoorsFilesAndListsThemBack) {
  int status = -1;
  EXPECT_EQ(Compile(kNodelist, &status), "5 nets, 12 nodes\n");
  ASSERT_EQ(status, 0);
  const fidotest::NodelistFiles want = Expected();
  EXPECT_EQ(dir.Read("LKSPNODE.DIX"), want.index);
  EXPECT_EQ(dir.Read("LKSPNODE.DAT"), want.data);

  const std::string listing = Run(
      "list " + Quoted(dir.Sub("LKSPNODE.DIX")) + " " + Quoted(dir.Sub("LKSPNODE.DAT")), &status);
  ASSERT_EQ(status, 0);
  // Only the stored fields come back; place and flags are empty but keep their commas. Blanks in
  // names are underscores again.
  EXPECT_NE(listing.find("Zone,1,,,Zone_Coord,1-555-0100,,\n,5,,,Node_Five,1-555-0105,,\n"
                         "Region,10,,,Reg_Coord,1-555-1000,,\nHost,234,,,Host_Two,1-555-2340,,\n"),
            std::string::npos)
      << listing;
  // The listing compiles to the same files.
  std::filesystem::rename(dir.Sub("LKSPNODE.DAT"), dir.Sub("FIRST.DAT"));
  // The first data file was moved aside above, so this compares a newly written file with it.
  // Names already cut to fit do not change the second time.
  EXPECT_EQ(Compile(listing, &status), "5 nets, 12 nodes\n");
  EXPECT_EQ(dir.Read("LKSPNODE.DAT"), dir.Read("FIRST.DAT"));
  EXPECT_EQ(dir.Read("LKSPNODE.DIX"), want.index);
}

TEST_F(LarknodeTest, BadLinesAreRefusedWithTheirNumberAndNothingIsWritten) {
  struct Case {
    std::string text;
    std::string message;
  } cases[] = {
      {",5,a,b,c,d\r\n", "line 1: a node before the first Zone line"},
      {"Zone,1,a,b,c,d\r\nHost,x,a,b,c,d\r\n", "line 2: the number 'x' is not 0 to 32767"},
      {"Zone,1,a,b,c,d\r\n;\r\nBoss,1:2/3,a,b,c,d\r\n",
       "line 3: the number '1:2/3' is not 0 to 32767"},
      {"Zone,1,a,b,c,d\r\nPoint,1,a,b,c,d\r\n", "line 2: unknown kind 'Point'"},
      {"Zone,1,a,b\r\n", "line 1: expected at least 6 fields"},
      {"Zone,1,a,b,c,d\r\nHost,7,a,b,c,d\r\nHost,7,a,b,c,d\r\n",
       "line 3: net 7 listed twice in zone 1"},
      {"Zone,1,a,b,c,d\r\nZone,1,a,b,c,d\r\n", "line 2: zone 1 listed twice"},
      {"Zone,1,a,b,c,d\r\nHost,1,a,b,c,d\r\n", "line 2: net 1 listed twice in zone 1"},
      {"; nothing\r\n", "no Zone line"},
      {"Zone,99999,a,b,c,d\r\n", "line 1: the number '99999' is not 0 to 32767"},
  };
  for (const Case& c : cases) {
    // Clears both outputs so that a file found after the run can only come from this case.
    std::filesystem::remove(dir.Sub("LKSPNODE.DIX"));
    std::filesystem::remove(dir.Sub("LKSPNODE.DAT"));
    // Starts at success, so the failure checked below must come from the run.
    int status = 0;
    const std::string out = Compile(c.text, &status);
    EXPECT_NE(status, 0) << c.message;
    EXPECT_NE(out.find(c.message), std::string::npos) << out;
    EXPECT_FALSE(dir.Exists("LKSPNODE.DIX")) << c.message;
    EXPECT_FALSE(dir.Exists("LKSPNODE.DAT")) << c.message;
  }
}

TEST_F(LarknodeTest, DamagedFilesAreNotListed) {
  // One 7-byte index entry: the kind Z, the number 1 and the position 100, low bytes first. The
  // length is passed because of the NULs.
  dir.Write("A.DIX", std::string("Z\x01\x00\x64\x00\x00\x00", 7));  // position 100 of 45 bytes
  // Exactly one whole record, so only the position in the index is wrong.
  dir.Write("A.DAT", std::string(45, ' '));
  int status = 0;
  EXPECT_NE(Run("list " + Quoted(dir.Sub("A.DIX")) + " " + Quoted(dir.Sub("A.DAT")), &status)
                .find("index entry 1 points outside the data"),
            std::string::npos);
  EXPECT_NE(status, 0);
  // One byte short of a record; now the length of the data is what gets reported.
  dir.Write("A.DAT", std::string(44, ' '));
  EXPECT_NE(Run("list " + Quoted(dir.Sub("A.DIX")) + " " + Quoted(dir.Sub("A.DAT")), &status)
                .find("not whole records"),
            std::string::npos);
}

}  // namespace
}  // namespace lark
