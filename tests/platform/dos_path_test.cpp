/*
 * Checks DOS path handling on plain text: a path is parsed into a drive, a rooted flag and
 * components, the components are resolved against a current directory, and a drive and directory
 * are formatted as text. Parsing keeps ".." as an ordinary component; normalizing is the step that
 * resolves it. Splitting off the last component works on the raw text and needs no parsing first.
 */
#include "platform/dos_path.h"

#include <gtest/gtest.h>

namespace lark {
namespace {

using Parts = std::vector<std::string>;

TEST(DosPathTest, ParsesDriveRootAndComponents) {
  // Both slashes separate, and doubled or trailing ones add no empty component. C:WORK\A has a
  // drive but is not rooted, so the two facts are held apart.
  struct Case {
    const char* text;
    char drive;
    bool rooted;
    Parts parts;
  } cases[] = {
      {"C:\\BBS\\MAIN.DEF", 'C', true, {"BBS", "MAIN.DEF"}},
      {"d:/files/x", 'D', true, {"files", "x"}},
      {"LKSP.CFG", 0, false, {"LKSP.CFG"}},
      {"..\\X", 0, false, {"..", "X"}},
      {"C:WORK\\A", 'C', false, {"WORK", "A"}},
      {"C:", 'C', false, {}},
      {"\\", 0, true, {}},
      {"C:\\\\BBS//NODE1\\", 'C', true, {"BBS", "NODE1"}},
      {"", 0, false, {}},
      {"1:\\X", 0, false, {"1:", "X"}},  // not a drive letter
  };
  for (const Case& c : cases) {
    DosPath path = ParseDosPath(c.text);
    EXPECT_EQ(path.drive, c.drive) << c.text;
    EXPECT_EQ(path.rooted, c.rooted) << c.text;
    EXPECT_EQ(path.parts, c.parts) << c.text;
  }
}

TEST(DosPathTest, NormalizesAgainstTheCurrentDirectory) {
  // The base counts for unrooted paths alone: \QWK ignores it, while ..\..\TEMP removes NODE1 and
  // BBS before adding TEMP.
  const Parts base = {"BBS", "NODE1"};
  struct Case {
    const char* text;
    Parts expected;
  } cases[] = {
      {"X", {"BBS", "NODE1", "X"}},
      {".\\X", {"BBS", "NODE1", "X"}},
      {"..", {"BBS"}},
      {"..\\..\\TEMP", {"TEMP"}},
      {"\\QWK", {"QWK"}},
      {"C:\\A\\.\\B\\..\\C", {"A", "C"}},
      {"", {"BBS", "NODE1"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NormalizeDosParts(ParseDosPath(c.text), base), c.expected) << c.text;
  }
}

TEST(DosPathTest, NeverClimbsAboveTheDriveRoot) {
  // The first ".." removes BBS; the other three find nothing left to remove and are dropped.
  EXPECT_EQ(NormalizeDosParts(ParseDosPath("..\\..\\..\\..\\ETC\\PASSWD"), {"BBS"}),
            (Parts{"ETC", "PASSWD"}));
  EXPECT_EQ(NormalizeDosParts(ParseDosPath("C:\\..\\..\\X"), {}), (Parts{"X"}));
  EXPECT_EQ(NormalizeDosParts(ParseDosPath("\\A\\..\\..\\.."), {"BBS"}), Parts{});
}

TEST(DosPathTest, FormatsDriveAndDirectory) {
  EXPECT_EQ(DosPathText('C', {}), "C:\\");
  EXPECT_EQ(DosPathText('D', {"BBS", "NODE1"}), "D:\\BBS\\NODE1");
}

TEST(DosPathTest, SplitsBeforeTheLastComponent) {
  struct Case {
    const char* path;
    const char* directory;
    const char* leaf;
  } cases[] = {
      {"C:\\BBS\\*.NDX", "C:\\BBS\\", "*.NDX"},
      {"C:*.NDX", "C:", "*.NDX"},
      {"BLT-*.*", "", "BLT-*.*"},
      {"\\???LOG", "\\", "???LOG"},
      {"A/B\\C", "A/B\\", "C"},
      {"C:\\BBS\\", "C:\\BBS\\", ""},
  };
  for (const Case& c : cases) {
    std::string_view directory, leaf;
    SplitDosLeaf(c.path, &directory, &leaf);
    EXPECT_EQ(directory, c.directory) << c.path;
    EXPECT_EQ(leaf, c.leaf) << c.path;
  }
}

}  // namespace
}  // namespace lark
