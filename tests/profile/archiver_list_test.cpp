/*
 * Checks the path from an archiver list to a command ready to run: the text is parsed into
 * entries, an entry is found by its type, and the macros in its commands are replaced. The first
 * tests take these steps one at a time on plain strings. The last one runs them together through
 * FindArchiver, which takes the list's path and the node number from the session and hands back
 * both commands.
 */
#include "profile/archiver_list.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "qwk/qwk_temp_door.h"
#include "session/door_context.h"

namespace lark {
namespace {

using testing::QwkFixture;
using testing::QwkTempDoor;

TEST(ArchiverListTest, ReadsTheSampleListUpToTheEmptyName) {
  std::vector<ArchiverEntry> entries = ParseArchiverList(QwkFixture("LKSP.ARL"));
  // The checks below index up to entries[3], so a wrong count has to stop the test here.
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_EQ(entries[0].Name, "PKZip 2.04g");
  EXPECT_EQ(entries[0].Type, "ZIP");
  EXPECT_EQ(entries[0].PackCommand, "PKZIP -m [FILE] [INC]");
  EXPECT_EQ(entries[0].UnpackCommand, "PKUNZIP -O [FILE] [REPLY]");
  // Leading blanks of every field go; the type loses trailing ones too.
  EXPECT_EQ(entries[1].Name, "ARJ 2.41");
  EXPECT_EQ(entries[1].Type, "arj");
  EXPECT_EQ(entries[1].PackCommand, "ARJ a -y [FILE] [INC]");
  EXPECT_EQ(entries[2].PackCommand, "LHA a -m NODE[NODE]\\[FILE] [INC]");
  // A line with three fields has no unpack command.
  EXPECT_EQ(entries[3].Type, "ARC");
  EXPECT_EQ(entries[3].UnpackCommand, "");
}

TEST(ArchiverListTest, LineEndsAndFieldSplitting) {
  // The text mixes LF, CR and CR LF endings. A fifth field is dropped and does not join the
  // fourth, a line with two fields leaves both commands empty, and the line starting with a
  // semicolon gives no entry, so C is the third.
  std::vector<ArchiverEntry> entries = ParseArchiverList(
      "A,ZIP,p1,u1,extra\nB,ARJ\r;comment,X,y,z\r\nC,LZH,p3,u3\x1a"
      "D,ARC,p,u");
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].UnpackCommand, "u1");
  EXPECT_EQ(entries[1].Type, "ARJ");
  EXPECT_EQ(entries[1].PackCommand, "");
  EXPECT_EQ(entries[2].Name, "C");  // Ctrl-Z ends the text
}

TEST(ArchiverListTest, FindsTheFirstEntryOfTheTypeInAnyCase) {
  std::vector<ArchiverEntry> entries =
      ParseArchiverList("One,zip,first,u\nTwo,ZIP,second,u\nThree,ARJ,third,u\n");
  ASSERT_NE(FindArchiverEntry(entries, "ZIP"), nullptr);
  EXPECT_EQ(FindArchiverEntry(entries, "ZIP")->PackCommand, "first");
  EXPECT_EQ(FindArchiverEntry(entries, "arj")->PackCommand, "third");
  // A trailing blank in the type asked for does not prevent a match.
  EXPECT_EQ(FindArchiverEntry(entries, "ARJ ")->PackCommand, "third");
  EXPECT_EQ(FindArchiverEntry(entries, "LZH"), nullptr);
  EXPECT_EQ(FindArchiverEntry(entries, ""), nullptr);
}

TEST(ArchiverListTest, MacrosAreReplacedEverywhereInOrder) {
  // The values stand in the order [FILE], [INC], [NODE], [REPLY], which is also the order of
  // replacement that the last case relies on.
  ArchiverMacroValues values{"MYBBS.QWK", "*.DAT DOOR.ID", "3", "MYBBS.MSG"};
  struct Case {
    const char* command;
    const char* expanded;
  } cases[] = {
      {"PKZIP -m [FILE] [INC]", "PKZIP -m MYBBS.QWK *.DAT DOOR.ID"},
      {"COPY [FILE] B:[FILE]", "COPY MYBBS.QWK B:MYBBS.QWK"},
      {"LHA e [FILE] N[NODE] [REPLY]", "LHA e MYBBS.QWK N3 MYBBS.MSG"},
      {"zip [file] [Inc]", "zip [file] [Inc]"},  // case sensitive
      {"[FILE[FILE]]", "[FILEMYBBS.QWK]"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ExpandArchiverMacros(c.command, values), c.expanded);

  // Text put in for a macro is not searched again for that macro, so nothing
  // runs away; the macros after it still apply to it, in their order.
  ArchiverMacroValues tricky{"[FILE].QWK", "[NODE]", "7", ""};
  // [FILE] becomes "[FILE].QWK" and is left alone, [INC] becomes "[NODE]", and the later pass for
  // [NODE] turns that into 7.
  EXPECT_EQ(ExpandArchiverMacros("a [FILE] [INC]", tricky), "a [FILE].QWK 7");
}

TEST(ArchiverListTest, FindArchiverUsesTheDoorsListFile) {
  QwkTempDoor door;
  door.dir.Write("DOOR/LKSP.ARL", QwkFixture("LKSP.ARL"));
  // The DOS path names the file just written under DOOR in the temporary directory.
  Session().ArlFilePath = "C:\\DOOR\\LKSP.ARL";
  Session().NodeId = "2";
  Config().PacketId = "MYBBS";

  // Both strings start with a marker, so that a failed lookup that cleared or overwrote them would
  // be noticed.
  std::string pack = "unchanged", unpack = "unchanged";
  ASSERT_TRUE(FindArchiver("lzh", "*.DAT NEWS", "MYBBS.QWK", &pack, &unpack));
  EXPECT_EQ(pack, "LHA a -m NODE2\\MYBBS.QWK *.DAT NEWS");
  EXPECT_EQ(unpack, "LHA e -c -m MYBBS.QWK MYBBS.MSG");

  // The successful lookup replaced both markers, so they are set again before the failing ones.
  pack = unpack = "unchanged";
  EXPECT_FALSE(FindArchiver("HID", "x", "y", &pack, &unpack));  // after the end of the list
  EXPECT_EQ(pack, "unchanged");
  EXPECT_EQ(unpack, "unchanged");

  // No such file was written: a list that cannot be found counts as no match, and the pack command
  // keeps its old value.
  Session().ArlFilePath = "C:\\DOOR\\NONE.ARL";
  EXPECT_FALSE(FindArchiver("ZIP", "x", "y", &pack, &unpack));
  EXPECT_EQ(pack, "unchanged");
}

}  // namespace
}  // namespace lark
