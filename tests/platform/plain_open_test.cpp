// Opening files in folders that other programs write too: exclusive
// creates, and opens of plain files only (no links, no FIFOs, no waiting).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include <gtest/gtest.h>

#include "platform/env.h"
#include "platform/plain_file.h"
#include "platform/posix_env.h"
#include "platform/temp_dir.h"
#include "support/fifo_watchdog.h"

namespace lark {
namespace {

std::unique_ptr<Env> MakeEnv(const std::string& root) {
  DriveMap map;
  std::string message;
  EXPECT_EQ(ParseDriveMap("C=" + root, &map, &message), kOk) << message;
  int error = -1;
  std::unique_ptr<Env> env = NewPosixEnv(map, root, &error);
  EXPECT_EQ(error, kOk);
  return env;
}

std::string ReadFileOf(Env* env, const std::string& path) {
  std::string contents;
  return ReadWholeFile(env, path, &contents) == kOk ? contents : "<error>";
}

// The result of `open`, which must not wait on the FIFO.
int WithinSeconds(const std::function<int()>& open, const std::string& fifo) {
  int result = -1;
  testing::ReturnsDespiteFifo([&] { result = open(); }, fifo);
  return result;
}

class PlainOpenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(dir_.path().empty());
    dir_.MakeDir("AREA");
    dir_.Write("outside.txt", "outside");
    env_ = MakeEnv(dir_.path());
  }
  void Link(const std::string& name, const std::string& target) {
    ASSERT_EQ(symlink(dir_.Sub(target).c_str(), dir_.Sub(name).c_str()), 0);
  }
  void Fifo(const std::string& name) { ASSERT_EQ(mkfifo(dir_.Sub(name).c_str(), 0666), 0); }

  TempDir dir_;
  std::unique_ptr<Env> env_;
};

TEST_F(PlainOpenTest, AnExclusiveCreateNeverTouchesWhatIsThere) {
  std::unique_ptr<File> file;
  ASSERT_EQ(env_->OpenFile("AREA\\2.MSG", OpenMode::kCreateNew, &file), kOk);
  ASSERT_EQ(file->Append("mine"), kOk);
  std::string read;
  ASSERT_EQ(file->ReadAt(0, 10, &read), kOk);  // opened for reading too
  EXPECT_EQ(read, "mine");
  file.reset();

  dir_.Write("AREA/3.msg", "the tosser's");
  dir_.MakeDir("AREA/4.MSG");
  Link("AREA/5.MSG", "nowhere.txt");  // dangling
  Link("AREA/6.MSG", "outside.txt");
  for (const char* name : {"2.MSG", "3.MSG", "4.MSG", "5.MSG", "6.MSG"}) {
    SCOPED_TRACE(name);
    for (bool plain : {false, true}) {
      const std::string path = std::string("AREA\\") + name;
      EXPECT_EQ(plain ? env_->OpenPlainFile(path, OpenMode::kCreateNew, &file)
                      : env_->OpenFile(path, OpenMode::kCreateNew, &file),
                kFileAlreadyExists);
      EXPECT_EQ(file, nullptr);
    }
  }
  EXPECT_EQ(dir_.Read("AREA/2.MSG"), "mine");
  EXPECT_EQ(dir_.Read("AREA/3.msg"), "the tosser's");
  EXPECT_FALSE(dir_.Exists("nowhere.txt"));
  EXPECT_EQ(dir_.Read("outside.txt"), "outside");
}

// Another program's file made while the door's kept listing of the folder
// still looks current (its stamp put back, as when both changes fall in one
// tick of the file system's clock) stays visible through a create of the
// door's in that folder, and an exclusive create of its name, or a rename
// to it (a new message taking its number), sees it.
TEST_F(PlainOpenTest, ACreateNeverHidesANameTheKeptListingMissed) {
  struct Case {
    const char* door_creates;
    OpenMode mode;
    int result;
    bool renamed = false;  // from a file of the door's, not opened
  } cases[] = {
      {"AREA\\3.MSG", OpenMode::kCreateNew, kFileAlreadyExists},
      {"AREA\\AREAU.NDX", OpenMode::kOutput, kOk},
      {"AREA\\4.MSG", OpenMode::kCreateNew, kOk},
      {"AREA\\3.MSG", OpenMode::kCreateNew, kFileAlreadyExists, true},
      {"AREA\\4.MSG", OpenMode::kCreateNew, kOk, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.door_creates);
    std::filesystem::remove_all(dir_.Sub("AREA"));
    dir_.Write("AREA/2.MSG", "x");
    dir_.Write("AREA/SPARE", "");
    dir_.Write("AREA/NEW.TMP", "the door's");
    EXPECT_FALSE(env_->FileExists("AREA\\3.MSG"));  // the listing is read and kept
    struct stat before {};
    ASSERT_EQ(stat(dir_.Sub("AREA").c_str(), &before), 0);
    dir_.Write("AREA/3.msg", "the tosser's");
    std::filesystem::remove(dir_.Sub("AREA/SPARE"));  // the folder's size stays
    const struct timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(utimensat(AT_FDCWD, dir_.Sub("AREA").c_str(), times, 0), 0);

    std::unique_ptr<File> file;
    EXPECT_EQ(c.renamed ? env_->RenameFile("AREA\\NEW.TMP", c.door_creates)
                        : env_->OpenPlainFile(c.door_creates, c.mode, &file),
              c.result);
    file.reset();
    EXPECT_FALSE(dir_.Exists("AREA/3.MSG"));
    EXPECT_EQ(dir_.Read("AREA/3.msg"), "the tosser's");
    EXPECT_TRUE(env_->FileExists("AREA\\3.MSG"));
  }
}

TEST_F(PlainOpenTest, LinksAreNeverFollowedOrCreatedThrough) {
  Link("AREA/DANGLING", "made-outside.txt");
  Link("AREA/TOFILE", "outside.txt");
  for (OpenMode mode : {OpenMode::kInput, OpenMode::kOutput, OpenMode::kAppend, OpenMode::kBinary,
                        OpenMode::kRandom, OpenMode::kUpdate}) {
    SCOPED_TRACE(static_cast<int>(mode));
    std::unique_ptr<File> file;
    EXPECT_NE(env_->OpenPlainFile("AREA\\DANGLING", mode, &file), kOk);
    EXPECT_EQ(env_->OpenPlainFile("AREA\\TOFILE", mode, &file), kPathFileAccess);
    EXPECT_EQ(file, nullptr);
  }
  EXPECT_FALSE(dir_.Exists("made-outside.txt"));
  EXPECT_EQ(dir_.Read("outside.txt"), "outside");
  EXPECT_TRUE(IsOtherThanPlainFile(env_.get(), "AREA\\DANGLING"));
  EXPECT_TRUE(IsOtherThanPlainFile(env_.get(), "AREA\\TOFILE"));
  EXPECT_FALSE(IsOtherThanPlainFile(env_.get(), "OUTSIDE.TXT"));
  EXPECT_FALSE(IsOtherThanPlainFile(env_.get(), "AREA\\NONE"));
  // Ordinary opens still follow links.
  EXPECT_EQ(ReadFileOf(env_.get(), "AREA\\TOFILE"), "outside");
}

TEST_F(PlainOpenTest, AFifoOrAFolderIsRefusedWithoutWaiting) {
  Fifo("AREA/7.MSG");
  dir_.MakeDir("AREA/8.MSG");
  for (OpenMode mode : {OpenMode::kInput, OpenMode::kOutput, OpenMode::kAppend, OpenMode::kBinary,
                        OpenMode::kUpdate}) {
    SCOPED_TRACE(static_cast<int>(mode));
    std::unique_ptr<File> file;
    // An update names no file there at all, as for anything but a file.
    EXPECT_EQ(WithinSeconds([&] { return env_->OpenPlainFile("AREA\\7.MSG", mode, &file); },
                            dir_.Sub("AREA/7.MSG")),
              mode == OpenMode::kUpdate ? kFileNotFound : kPathFileAccess);
    EXPECT_NE(env_->OpenPlainFile("AREA\\8.MSG", mode, &file), kOk);
  }
  std::string contents;
  EXPECT_EQ(WithinSeconds([&] { return ReadWholePlainFile(env_.get(), "AREA\\7.MSG", &contents); },
                          dir_.Sub("AREA/7.MSG")),
            kPathFileAccess);
  EXPECT_TRUE(IsOtherThanPlainFile(env_.get(), "AREA\\7.MSG"));
}

TEST_F(PlainOpenTest, APlainFileOpensAsUsual) {
  dir_.Write("AREA/2.MSG", "hello");
  std::string contents;
  ASSERT_EQ(ReadWholePlainFile(env_.get(), "area\\2.msg", &contents), kOk);
  EXPECT_EQ(contents, "hello");
  std::unique_ptr<File> file;
  ASSERT_EQ(env_->OpenPlainFile("AREA\\2.MSG", OpenMode::kAppend, &file), kOk);
  ASSERT_EQ(file->Append(" there"), kOk);
  file.reset();
  EXPECT_EQ(dir_.Read("AREA/2.MSG"), "hello there");
  ASSERT_EQ(env_->OpenPlainFile("AREA\\NEW.DAT", OpenMode::kOutput, &file), kOk);
  ASSERT_EQ(file->WriteAt(0, "new"), kOk);
  file.reset();
  EXPECT_EQ(dir_.Read("AREA/NEW.DAT"), "new");
}

}  // namespace
}  // namespace lark
