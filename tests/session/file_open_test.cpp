/*
 * Opens files by a one-letter mode and checks both the returned error number and what happens to
 * the file on disk. Results come back as 0 or an error number, with the open file in a pointer the
 * caller passes in. A refused argument leaves that pointer alone, while a failed open clears it,
 * and several tests put an open file there first to tell the two apart.
 */
#include "session/file_open.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "support/door_harness.h"

namespace lark {
namespace {

using testing::DoorHarness;

class OpenByModeTest : public ::testing::Test {
 protected:
  // Contents of a file after writing `data` through a file opened in `mode`.
  std::string WriteThrough(std::string_view mode, std::string_view data) {
    std::unique_ptr<File> file;
    EXPECT_EQ(OpenByMode("DATA.TXT", mode, &file), 0) << mode;
    // The check above does not stop the test, so a failed open must not lead to a write through
    // null.
    if (file) {
      EXPECT_EQ(file->WriteAt(0, data), 0);
    }
    // The file is closed before its content is read back.
    file.reset();
    return h.ReadFile("DOOR/DATA.TXT");
  }

  DoorHarness h;
};

TEST_F(OpenByModeTest, InputReadsAndRefusesAMissingFile) {
  std::unique_ptr<File> file;
  EXPECT_EQ(OpenByMode("DATA.TXT", "I", &file), 53);
  EXPECT_EQ(file, nullptr);
  EXPECT_FALSE(h.Exists("DOOR/DATA.TXT"));

  h.WriteFile("DOOR/DATA.TXT", "stored");
  // The first letter of the mode counts in either case, and the file name is matched without
  // regard to case too.
  ASSERT_EQ(OpenByMode("data.txt", "i", &file), 0);
  std::string bytes;
  // Asking for 100 bytes of a six-byte file is no error; it returns the six.
  ASSERT_EQ(file->ReadAt(0, 100, &bytes), 0);
  EXPECT_EQ(bytes, "stored");
}

TEST_F(OpenByModeTest, OutputTruncatesAnExistingFile) {
  h.WriteFile("DOOR/DATA.TXT", "a much longer old content");
  EXPECT_EQ(WriteThrough("O", "new"), "new");
}

TEST_F(OpenByModeTest, AppendKeepsTheOldContent) {
  h.WriteFile("DOOR/DATA.TXT", "old|");
  std::unique_ptr<File> file;
  ASSERT_EQ(OpenByMode("DATA.TXT", "Append", &file), 0);
  ASSERT_EQ(file->Append("new"), 0);
  file.reset();
  EXPECT_EQ(h.ReadFile("DOOR/DATA.TXT"), "old|new");
}

TEST_F(OpenByModeTest, ReadWriteModesCreateAMissingFileAndKeepAnExistingOne) {
  for (std::string_view mode : {"B", "b", "R", "r"}) {
    // Each mode starts without the file, so the first write proves it is created. The second puts
    // "1" over "xy" and must leave "1y", which a truncating open would turn into "1".
    std::filesystem::remove(h.HostPath("DOOR/DATA.TXT"));
    EXPECT_EQ(WriteThrough(mode, "xy"), "xy") << mode;
    EXPECT_EQ(WriteThrough(mode, "1"), "1y") << mode;
  }
}

TEST_F(OpenByModeTest, UpdateOpensOnlyAnExistingFileAndMakesNone) {
  h.WriteFile("DOOR/DATA.TXT", "abc");
  std::unique_ptr<File> file;
  ASSERT_EQ(OpenExistingForUpdate("data.txt", &file), 0);
  std::string bytes;
  ASSERT_EQ(file->ReadAt(0, 100, &bytes), 0);
  EXPECT_EQ(bytes, "abc");
  ASSERT_EQ(file->WriteAt(1, "B"), 0);
  file.reset();
  EXPECT_EQ(h.ReadFile("DOOR/DATA.TXT"), "aBc") << "written in place, not cut";

  struct Case {
    std::string_view path;
    int error;
  };
  for (Case c : {Case{"NEW.TXT", 53}, Case{"C:\\DOOR", 53}, Case{"", 53},
                 Case{"C:\\NOWHERE\\NEW.TXT", 76}}) {
    // A file is opened first, so that a null pointer afterwards shows the failed call cleared it.
    ASSERT_EQ(OpenByMode("DATA.TXT", "I", &file), 0);
    EXPECT_EQ(OpenExistingForUpdate(c.path, &file), c.error) << c.path;
    EXPECT_EQ(file, nullptr) << c.path;
  }
  EXPECT_FALSE(h.Exists("DOOR/NEW.TXT"));
}

TEST_F(OpenByModeTest, BadArgumentsReturnMinusOneAndTouchNothing) {
  h.WriteFile("DOOR/DATA.TXT", "keep me");
  struct Case {
    std::string_view path, mode;
  };
  for (Case c : {Case{"DATA.TXT", "x"}, Case{"DATA.TXT", "Z"}, Case{"DATA.TXT", ""}, Case{"", "O"},
                 Case{"", ""}}) {
    std::unique_ptr<File> file;
    ASSERT_EQ(OpenByMode("OTHER.TXT", "O", &file), 0);
    // The address is compared because a reopened file would also be non-null.
    File* before = file.get();
    EXPECT_EQ(OpenByMode(c.path, c.mode, &file), kNoPathOrMode) << c.path << "/" << c.mode;
    EXPECT_EQ(file.get(), before) << "the file handed in stays as it was";
  }
  EXPECT_EQ(h.ReadFile("DOOR/DATA.TXT"), "keep me");
}

TEST_F(OpenByModeTest, AFailedOpenLeavesNoFileOpen) {
  std::unique_ptr<File> file;
  ASSERT_EQ(OpenByMode("DATA.TXT", "O", &file), 0);
  // 76 is returned for a missing directory on the path, 53 elsewhere for a missing file.
  EXPECT_EQ(OpenByMode("C:\\NOWHERE\\DATA.TXT", "O", &file), 76);
  EXPECT_EQ(file, nullptr);
  EXPECT_EQ(OpenByMode("C:\\DOOR", "I", &file), 75) << "a directory is no file";
  EXPECT_EQ(file, nullptr);
}

}  // namespace
}  // namespace lark
