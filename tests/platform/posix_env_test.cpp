/*
 * Runs the POSIX Env against real files in a temporary folder and checks that it behaves like DOS:
 * drive letters, names matched in any letter case, BASIC open modes and DOS error numbers. The
 * tests change the disk directly through dir_ and look at it through env_, or the other way round,
 * so that neither side vouches for itself. Permissions, descriptor limits and locks are tried in
 * forked children, which report through their exit status. The last tests cover the folder listing
 * that the Env keeps between lookups, which has to follow both its own changes and those of other
 * processes.
 */
#include "platform/posix_env.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

#include <gtest/gtest.h>

#include "platform/dos_stamp.h"
#include "platform/temp_dir.h"

namespace lark {
namespace {

using Names = std::vector<std::string>;

// Gives tests a parsed map in one call. A parse failure is recorded but does not stop the caller,
// so the text passed here has to be valid.
DriveMap Drives(const std::string& text) {
  DriveMap map;
  std::string message;
  EXPECT_EQ(ParseDriveMap(text, &map, &message), kOk) << message;
  return map;
}

// The error starts at -1 so that kOk can only come from the call itself. The result may be null
// after a failure, since the check here does not stop the test.
std::unique_ptr<Env> MakeEnv(const std::string& drives, const std::string& cwd) {
  int error = -1;
  std::unique_ptr<Env> env = NewPosixEnv(Drives(drives), cwd, &error);
  EXPECT_EQ(error, kOk);
  return env;
}

// Returns the first 65536 bytes at most, which is ample for these tests. A failed open gives the
// text "<error>", so a missing file can be told from an empty one.
std::string ReadFile(Env* env, const std::string& path) {
  std::unique_ptr<File> file;
  if (env->OpenFile(path, OpenMode::kInput, &file) != kOk) return "<error>";
  std::string data;
  EXPECT_EQ(file->ReadAt(0, 1 << 16, &data), kOk);
  return data;
}

// Maps C: to the temporary folder and also starts there, so "C:\X" and "X" name the same file
// until a test changes directory. A failed ASSERT in SetUp keeps the test body from running
// without a folder.
class PosixEnvTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(dir_.path().empty());
    env_ = MakeEnv("C=" + dir_.path(), dir_.path());
  }

  // Declared before env_, so the Env is destroyed first and the folder is still there while it
  // goes.
  TempDir dir_;
  std::unique_ptr<Env> env_;
};

TEST_F(PosixEnvTest, MatchesExistingNamesIgnoringCase) {
  dir_.Write("Msgs/Main.Txt", "hello");
  EXPECT_EQ(ReadFile(env_.get(), "C:\\MSGS\\MAIN.TXT"), "hello");
  EXPECT_EQ(ReadFile(env_.get(), "msgs/main.txt"), "hello");
  EXPECT_TRUE(env_->FileExists("MSGS\\MAIN.TXT"));
  EXPECT_TRUE(env_->DirectoryExists("C:\\MSGS"));
  std::string host;
  ASSERT_EQ(env_->HostPath("C:\\MSGS\\MAIN.TXT", &host), kOk);
  // The host path carries the spelling found on disk, not the one asked for.
  EXPECT_EQ(host, dir_.Sub("Msgs/Main.Txt"));
}

TEST_F(PosixEnvTest, ExactMatchWins) {
  // Three files that differ only in letter case need a case-sensitive file system below. In byte
  // order upper case sorts first: DATA, Data, data.
  dir_.Write("data", "lower");
  dir_.Write("DATA", "upper");
  dir_.Write("Data", "mixed");
  EXPECT_EQ(ReadFile(env_.get(), "data"), "lower");
  EXPECT_EQ(ReadFile(env_.get(), "DATA"), "upper");
  EXPECT_EQ(ReadFile(env_.get(), "Data"), "mixed");
  // No exact match: the first in byte order.
  EXPECT_EQ(ReadFile(env_.get(), "dATA"), "upper");
}

// Each step takes the exact name when there is one, in folders as in files:
// a folder named as written is looked in even when its twin in another
// letter case holds the file.
TEST_F(PosixEnvTest, ExactFoldersWinAtEveryStep) {
  dir_.Write("MSGS/ONLY.TXT", "upper only");
  dir_.Write("MSGS/Main.Txt", "upper main");
  dir_.Write("msgs/main.txt", "lower main");
  dir_.Write("msgs/Lower.Txt", "lower only");
  dir_.Write("Deep/Sub/Leaf.Txt", "deep");
  // The folder is settled before the file is looked for, and the choice is never revisited.
  // "mSGS\lower.txt" has no exact folder, takes MSGS as the first in byte order, and fails there
  // although msgs holds Lower.Txt. "Msgs\main.txt" takes MSGS in the same way and then finds
  // Main.Txt.
  struct Case {
    const char* path;
    const char* host;  // empty: the file is not there
  } cases[] = {
      {"MSGS\\MAIN.TXT", "MSGS/Main.Txt"},
      {"msgs\\MAIN.TXT", "msgs/main.txt"},
      {"msgs\\main.txt", "msgs/main.txt"},
      {"Msgs\\main.txt", "MSGS/Main.Txt"},
      {"MSGS\\LOWER.TXT", ""},
      {"mSGS\\lower.txt", ""},
      {"msgs\\ONLY.TXT", ""},
      {"DEEP\\SUB\\LEAF.TXT", "Deep/Sub/Leaf.Txt"},
      {"Deep\\Sub\\LEAF.TXT", "Deep/Sub/Leaf.Txt"},
  };
  for (const Case& c : cases) {
    std::string host;
    // HostPath succeeds for a missing file too, so whether the file exists has to be asked
    // separately, and the host path is compared only where one is expected.
    ASSERT_EQ(env_->HostPath(c.path, &host), kOk) << c.path;
    EXPECT_EQ(env_->FileExists(c.path), *c.host != '\0') << c.path;
    if (*c.host != '\0') {
      EXPECT_EQ(host, dir_.Sub(c.host)) << c.path;
    }
  }
  // A new name goes into the folder named as written, under the name as written.
  std::unique_ptr<File> file;
  ASSERT_EQ(env_->OpenFile("msgs\\NEW.TXT", OpenMode::kOutput, &file), kOk);
  file.reset();
  EXPECT_TRUE(dir_.Exists("msgs/NEW.TXT"));
  EXPECT_FALSE(dir_.Exists("MSGS/NEW.TXT"));
  EXPECT_FALSE(env_->FileExists("MSGS\\new.txt"));
  EXPECT_TRUE(env_->FileExists("msgs\\new.txt"));
}

// What a name is, files and folders alike, is what its links lead to.
TEST_F(PosixEnvTest, LinksAreWhatTheyLeadTo) {
  dir_.Write("real/Data.Txt", "x");
  // A relative link target is resolved from the folder that holds the link, so these targets are
  // written without the temporary folder's path.
  symlink("real", dir_.Sub("Linked").c_str());
  symlink("Data.Txt", dir_.Sub("real/ALIAS.TXT").c_str());
  symlink("gone", dir_.Sub("real/DANGLING.TXT").c_str());
  // A dangling link is neither a file nor a folder, and so is a path that goes on below a file.
  // The drive root counts as a folder.
  struct Case {
    const char* path;
    bool file, directory;
  } cases[] = {
      {"C:\\LINKED\\DATA.TXT", true, false},     {"linked\\alias.txt", true, false},
      {"C:\\REAL\\DANGLING.TXT", false, false},  {"C:\\LINKED", false, true},
      {"C:\\LINKED\\DATA.TXT\\X", false, false}, {"C:\\", false, true},
      {"C:\\REAL\\MISSING.TXT", false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(env_->FileExists(c.path), c.file) << c.path;
    EXPECT_EQ(env_->DirectoryExists(c.path), c.directory) << c.path;
  }
  EXPECT_EQ(ReadFile(env_.get(), "C:\\LINKED\\ALIAS.TXT"), "x");
}

TEST_F(PosixEnvTest, CreatesNewNamesAsWritten) {
  dir_.MakeDir("msgs");
  std::unique_ptr<File> file;
  // MSGS is matched to the existing msgs, and only the last part, which is new, is made with the
  // spelling given.
  ASSERT_EQ(env_->OpenFile("C:\\MSGS\\NewFile.DAT", OpenMode::kOutput, &file), kOk);
  ASSERT_EQ(file->Append("x"), kOk);
  file.reset();
  EXPECT_EQ(dir_.Read("msgs/NewFile.DAT"), "x");
  EXPECT_FALSE(dir_.Exists("MSGS"));

  ASSERT_EQ(env_->MakeDirectory("WORK"), kOk);
  // The first part finds the WORK just made, so no second folder named work appears.
  ASSERT_EQ(env_->MakeDirectory("work\\Node1"), kOk);
  EXPECT_TRUE(std::filesystem::is_directory(dir_.Sub("WORK/Node1")));
}

TEST_F(PosixEnvTest, OpenModesBehaveAsBasicOpen) {
  std::unique_ptr<File> file;
  std::string data;
  EXPECT_EQ(env_->OpenFile("MISSING.TXT", OpenMode::kInput, &file), kFileNotFound);
  // A failed open leaves the pointer null, whatever it held before.
  EXPECT_EQ(file, nullptr);

  dir_.Write("OUT.TXT", "old contents");
  ASSERT_EQ(env_->OpenFile("OUT.TXT", OpenMode::kOutput, &file), kOk);
  EXPECT_EQ(dir_.Read("OUT.TXT"), "");  // truncated
  EXPECT_EQ(file->Append("ab"), kOk);
  // Output mode is for writing only, so even bytes just written cannot be read back through this
  // handle.
  EXPECT_EQ(file->ReadAt(0, 2, &data), kBadFileMode);

  ASSERT_EQ(env_->OpenFile("LOG.TXT", OpenMode::kAppend, &file), kOk);  // created
  EXPECT_EQ(file->Append("one\r\n"), kOk);
  // The second open puts the new handle in place of the old one and adds to the file instead of
  // cutting it.
  ASSERT_EQ(env_->OpenFile("LOG.TXT", OpenMode::kAppend, &file), kOk);
  EXPECT_EQ(file->Append("two\r\n"), kOk);
  EXPECT_EQ(file->WriteAt(0, "X"), kBadFileMode);
  EXPECT_EQ(dir_.Read("LOG.TXT"), "one\r\ntwo\r\n");

  for (OpenMode mode : {OpenMode::kBinary, OpenMode::kRandom}) {
    dir_.Write("REC.DAT", "");
    // Each pass must start without the file, or the second mode would find the three bytes that
    // the first one left.
    std::filesystem::remove(dir_.Sub("REC.DAT"));
    ASSERT_EQ(env_->OpenFile("REC.DAT", mode, &file), kOk);  // a missing file is made
    // Written out of order on purpose. After the write at 0 the last offset is 4, so an append
    // that followed it would overwrite "EF" and give "ABCDGH"; at the end of the file it gives
    // "ABCDEFGH".
    EXPECT_EQ(file->WriteAt(4, "EF"), kOk);
    EXPECT_EQ(file->WriteAt(0, "ABCD"), kOk);
    EXPECT_EQ(file->Append("GH"), kOk);     // at the end, not at the last offset
    EXPECT_EQ(file->WriteAt(1, "b"), kOk);  // positioned writes still land in place
    ASSERT_EQ(file->ReadAt(0, 100, &data), kOk);
    EXPECT_EQ(data, "AbCDEFGH");
    ASSERT_EQ(file->ReadAt(6, 100, &data), kOk);
    EXPECT_EQ(data, "GH");  // short read: end of file
    // Reading wholly past the end succeeds with no bytes, and the data left from the read before
    // is cleared.
    ASSERT_EQ(file->ReadAt(50, 10, &data), kOk);
    EXPECT_EQ(data, "");
    int64_t size = 0;
    ASSERT_EQ(file->Size(&size), kOk);
    EXPECT_EQ(size, 8);
    EXPECT_EQ(file->Truncate(3), kOk);
    ASSERT_EQ(file->Size(&size), kOk);
    EXPECT_EQ(size, 3);
    EXPECT_EQ(file->Sync(), kOk);
  }

  // The file still holds "AbC" from the last pass above, and the refused calls below must leave it
  // so.
  ASSERT_EQ(env_->OpenFile("REC.DAT", OpenMode::kInput, &file), kOk);
  EXPECT_EQ(file->WriteAt(0, "X"), kBadFileMode);
  EXPECT_EQ(file->Append("X"), kBadFileMode);
  EXPECT_EQ(file->Truncate(0), kBadFileMode);
  EXPECT_EQ(dir_.Read("REC.DAT"), "AbC");
}

TEST_F(PosixEnvTest, UpdateModeReadsAndWritesOnlyAnExistingFile) {
  dir_.MakeDir("msgs");
  dir_.MakeDir("msgs/Sub");
  dir_.Write("msgs/Main.Def", "ABCDEF");
  std::filesystem::create_symlink("Main.Def", dir_.Sub("msgs/LINKED.DEF"));
  std::filesystem::create_symlink("Sub", dir_.Sub("msgs/FOLDER.LNK"));
  std::filesystem::create_symlink("NOWHERE", dir_.Sub("msgs/DANGLING.DEF"));
  std::unique_ptr<File> file;
  std::string data;

  // Found whatever the letter case, read and written in place, never cut.
  ASSERT_EQ(env_->OpenFile("C:\\MSGS\\MAIN.DEF", OpenMode::kUpdate, &file), kOk);
  ASSERT_EQ(file->ReadAt(0, 2, &data), kOk);
  EXPECT_EQ(data, "AB");
  EXPECT_EQ(file->WriteAt(2, "cd"), kOk);
  EXPECT_EQ(file->Append("GH"), kOk);
  file.reset();
  EXPECT_EQ(dir_.Read("msgs/Main.Def"), "ABcdEFGH");
  // A link to a file is accepted for update, and the write lands in the file it leads to.
  ASSERT_EQ(env_->OpenFile("msgs\\linked.def", OpenMode::kUpdate, &file), kOk);
  EXPECT_EQ(file->WriteAt(0, "a"), kOk);
  file.reset();
  EXPECT_EQ(dir_.Read("msgs/Main.Def"), "aBcdEFGH");

  // The answer depends on where the path fails. A last part that is missing or is no file gives
  // kFileNotFound, a missing or non-folder part before it gives kPathNotFound, the bare root gives
  // kPathFileAccess, and a letter that is not mapped gives kDeviceUnavailable.
  struct Case {
    const char* path;
    int expected;
  } cases[] = {
      {"MSGS\\NEW.DEF", kFileNotFound},    {"MSGS\\SUB", kFileNotFound},
      {"MSGS\\FOLDER.LNK", kFileNotFound}, {"MSGS\\DANGLING.DEF", kFileNotFound},
      {"NODIR\\NEW.DEF", kPathNotFound},   {"MSGS\\MAIN.DEF\\X", kPathNotFound},
      {"C:\\", kPathFileAccess},           {"Q:\\X", kDeviceUnavailable},
  };
  for (const Case& c : cases) {
    // Puts a live file in the pointer before each failing open, so that the null check below
    // proves the open cleared it.
    ASSERT_EQ(env_->OpenFile("MSGS\\MAIN.DEF", OpenMode::kInput, &file), kOk);
    EXPECT_EQ(env_->OpenFile(c.path, OpenMode::kUpdate, &file), c.expected) << c.path;
    EXPECT_EQ(file, nullptr) << c.path;
  }
  // Nothing was made: not the file, not what the dangling link names.
  EXPECT_FALSE(dir_.Exists("msgs/NEW.DEF"));
  EXPECT_FALSE(dir_.Exists("msgs/NOWHERE"));
  std::vector<std::string> names;
  // The listing follows links as the opens do: the link to a file is named, while the folder, the
  // link to it and the dangling link are left out.
  ASSERT_EQ(env_->ListMatching("MSGS\\*.*", &names), kOk);
  EXPECT_EQ(names, (std::vector<std::string>{"LINKED.DEF", "Main.Def"}));
}

// Names on disk exactly as written are opened without resolving first; what
// such an open must not take gets the same answer as through the walk.
TEST_F(PosixEnvTest, NamesAsWrittenOpenOnlyWhatTheModeTakes) {
  dir_.MakeDir("EXACT");
  dir_.MakeDir("EXACT/SUB");
  dir_.Write("EXACT/FILE.DEF", "ABC");
  // A FIFO has a name on disk but is no plain file, so an update open must answer as if no file
  // were there.
  ASSERT_EQ(mkfifo(dir_.Sub("EXACT/PIPE.DEF").c_str(), 0644), 0);
  std::filesystem::create_symlink("SUB", dir_.Sub("EXACT/FOLDER.LNK"));
  std::filesystem::create_symlink("NOWHERE", dir_.Sub("EXACT/DANGLING.DEF"));
  // The same folder gets different answers by mode: update says kFileNotFound, because it takes
  // only an existing file, while input, random and append say kPathFileAccess.
  struct Case {
    const char* path;
    OpenMode mode;
    int expected;
  } cases[] = {
      {"EXACT\\FILE.DEF", OpenMode::kUpdate, kOk},
      {"EXACT\\FILE.DEF", OpenMode::kInput, kOk},
      {"EXACT\\SUB", OpenMode::kUpdate, kFileNotFound},
      {"EXACT\\PIPE.DEF", OpenMode::kUpdate, kFileNotFound},
      {"EXACT\\FOLDER.LNK", OpenMode::kUpdate, kFileNotFound},
      {"EXACT\\DANGLING.DEF", OpenMode::kUpdate, kFileNotFound},
      {"EXACT\\SUB", OpenMode::kInput, kPathFileAccess},
      {"EXACT\\FOLDER.LNK", OpenMode::kInput, kPathFileAccess},
      {"EXACT\\SUB", OpenMode::kRandom, kPathFileAccess},
      {"EXACT\\SUB", OpenMode::kAppend, kPathFileAccess},
      {"EXACT\\FILE.DEF\\X", OpenMode::kUpdate, kPathNotFound},
  };
  for (const Case& c : cases) {
    std::unique_ptr<File> file;
    EXPECT_EQ(env_->OpenFile(c.path, c.mode, &file), c.expected) << c.path;
    // A file is handed out exactly when the result is kOk.
    EXPECT_EQ(file != nullptr, c.expected == kOk) << c.path;
  }
  EXPECT_FALSE(dir_.Exists("EXACT/NOWHERE"));
  // Opened as written for appending, a file keeps what it had.
  std::unique_ptr<File> file;
  ASSERT_EQ(env_->OpenFile("EXACT\\FILE.DEF", OpenMode::kAppend, &file), kOk);
  EXPECT_EQ(file->Append("D"), kOk);
  file.reset();
  EXPECT_EQ(dir_.Read("EXACT/FILE.DEF"), "ABCD");
}

// Reads and lengths follow the file as it is now, whatever another program
// or the file's own writes did since the open.
TEST_F(PosixEnvTest, ReadsAndLengthsFollowTheFile) {
  // Input mode goes through the reads only; the two writable modes also check that the handle's
  // own write moves the length.
  for (OpenMode mode : {OpenMode::kUpdate, OpenMode::kRandom, OpenMode::kInput}) {
    dir_.Write("GROW.DAT", "ABC");
    std::unique_ptr<File> file;
    ASSERT_EQ(env_->OpenFile("GROW.DAT", mode, &file), kOk);
    int64_t size = 0;
    // The length is asked before the file grows, so a remembered 3 would show up as a wrong answer
    // below.
    ASSERT_EQ(file->Size(&size), kOk);
    EXPECT_EQ(size, 3);
    std::string data;
    ASSERT_EQ(file->ReadAt(1, 100, &data), kOk);
    EXPECT_EQ(data, "BC");
    {
      // The inner scope closes the stream, which flushes "DE" to the file before the next length
      // is asked.
      std::ofstream other(dir_.Sub("GROW.DAT"), std::ios::binary | std::ios::app);
      other << "DE";
    }
    ASSERT_EQ(file->Size(&size), kOk);
    EXPECT_EQ(size, 5);
    ASSERT_EQ(file->ReadAt(0, 100, &data), kOk);
    EXPECT_EQ(data, "ABCDE");
    if (mode == OpenMode::kInput) continue;
    // Offset 5 is the end of "ABCDE" after the other writer's two bytes, so the length becomes 6.
    ASSERT_EQ(file->WriteAt(5, "F"), kOk);
    ASSERT_EQ(file->Size(&size), kOk);
    EXPECT_EQ(size, 6);
  }
  // Written before its length is first asked, a file tells the new length.
  dir_.Write("GROW.DAT", "ABC");
  std::unique_ptr<File> file;
  ASSERT_EQ(env_->OpenFile("GROW.DAT", OpenMode::kUpdate, &file), kOk);
  // No Size call comes before this append; 3 bytes plus 4 must give 7.
  ASSERT_EQ(file->Append("DEFG"), kOk);
  int64_t size = 0;
  ASSERT_EQ(file->Size(&size), kOk);
  EXPECT_EQ(size, 7);
}

TEST_F(PosixEnvTest, ReportsDosErrorNumbers) {
  dir_.Write("FILE.TXT", "x");
  dir_.MakeDir("SUB");
  std::unique_ptr<File> file;
  FileInfo info;
  std::vector<std::string> names;
  int64_t bytes = 0;
  // The calls run while the table is being built, from top to bottom, and the results are compared
  // only afterwards. They share one folder, so a new row must not change FILE.TXT, SUB or the
  // current directory for the rows below it.
  struct Case {
    const char* what;
    int got;
    // Plain numbers are used here instead of the named constants, so that the values themselves
    // are checked and not just the names.
    int expected;
  } cases[] = {
      {"open missing file", env_->OpenFile("NOPE.TXT", OpenMode::kInput, &file), 53},
      {"open in missing directory", env_->OpenFile("NODIR\\X.TXT", OpenMode::kInput, &file), 76},
      {"create in missing directory", env_->OpenFile("NODIR\\X.TXT", OpenMode::kOutput, &file), 76},
      {"file used as directory", env_->OpenFile("FILE.TXT\\X", OpenMode::kInput, &file), 76},
      {"read a directory", env_->OpenFile("SUB", OpenMode::kInput, &file), 75},
      {"write a directory", env_->OpenFile("SUB", OpenMode::kOutput, &file), 75},
      {"binary on a directory", env_->OpenFile("sub", OpenMode::kBinary, &file), 75},
      {"open the drive root", env_->OpenFile("C:\\", OpenMode::kInput, &file), 75},
      {"unmapped drive", env_->OpenFile("Q:\\X", OpenMode::kInput, &file), 68},
      {"wildcard in a file name", env_->OpenFile("*.DAT", OpenMode::kOutput, &file), 52},
      {"bad open mode", env_->OpenFile("FILE.TXT", static_cast<OpenMode>(99), &file), 54},
      {"info of missing file", env_->GetFileInfo("NOPE", &info), 53},
      {"info in missing directory", env_->GetFileInfo("NODIR\\X", &info), 76},
      {"stamp missing file", env_->SetFileStamp("NOPE", DosStamp{}), 53},
      {"delete missing file", env_->DeleteFile("NOPE"), 53},
      {"delete in missing directory", env_->DeleteFile("NODIR\\NOPE"), 76},
      {"delete a directory", env_->DeleteFile("SUB"), 75},
      {"make existing directory", env_->MakeDirectory("SUB"), 75},
      {"make over a file", env_->MakeDirectory("FILE.TXT"), 75},
      {"make in missing directory", env_->MakeDirectory("NODIR\\X"), 76},
      {"change to missing directory", env_->ChangeDirectory("NOPE"), 76},
      {"change to a file", env_->ChangeDirectory("FILE.TXT"), 76},
      {"change to unmapped drive", env_->ChangeDirectory("Q:"), 68},
      {"list missing directory", env_->ListMatching("NODIR\\*.*", &names), 76},
      {"list unmapped drive", env_->ListMatching("Q:*.*", &names), 68},
      {"delete matching nothing", env_->DeleteMatching("*.XYZ"), 53},
      {"free space unmapped", env_->FreeSpace('Q', &bytes), 68},
      {"rename missing file", env_->RenameFile("NOPE", "OTHER"), 53},
      {"rename onto existing file", env_->RenameFile("FILE.TXT", "sub"), 58},
      {"rename to unmapped drive", env_->RenameFile("FILE.TXT", "Q:\\X"), 68},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.expected) << c.what;
  // None of the refused calls may have cut, renamed or removed what was there.
  EXPECT_EQ(dir_.Read("FILE.TXT"), "x");
  EXPECT_TRUE(std::filesystem::is_directory(dir_.Sub("SUB")));
}

TEST_F(PosixEnvTest, NoPermissionIs75) {
  dir_.Write("LOCKED.TXT", "x");
  // Lets other users enter the folder, so that the refusal comes from the file's own mode and not
  // from the way to it.
  ASSERT_EQ(chmod(dir_.path().c_str(), 0755), 0);
  ASSERT_EQ(chmod(dir_.Sub("LOCKED.TXT").c_str(), 0), 0);
  // Root ignores file permissions, so the opens run in a child that gives
  // them up first.  The exit status packs the two results.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The status 99 marks a child that could not give up root, and it cannot be mistaken for the
    // packed results, which stay between 0 and 3.
    if (geteuid() == 0 && setuid(65534) != 0) _exit(99);
    std::unique_ptr<File> file;
    int read_rc = env_->OpenFile("LOCKED.TXT", OpenMode::kInput, &file);
    int write_rc = env_->OpenFile("LOCKED.TXT", OpenMode::kBinary, &file);
    // Bit 0 stands for the refused read and bit 1 for the refused write, so 3 means both. _exit
    // ends the child without running the fixture's destructors or the test runner's exit work,
    // which belong to the parent.
    _exit((read_rc == kPathFileAccess ? 1 : 0) | (write_rc == kPathFileAccess ? 2 : 0));
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 3);
}

TEST(PosixEnvErrorsTest, DiskFullIs61) {
  if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
  // Linux answers a write to /dev/full with "no space left", which gives a full disk without
  // filling one. Mapping C: to /dev lets the name FULL find it in any letter case.
  std::unique_ptr<Env> env = MakeEnv("C=/dev", "/dev");
  std::unique_ptr<File> file;
  ASSERT_EQ(env->OpenFile("C:\\FULL", OpenMode::kBinary, &file), kOk);
  EXPECT_EQ(file->Append("data"), kDiskFull);
  EXPECT_EQ(file->WriteAt(0, "data"), kDiskFull);
}

TEST_F(PosixEnvTest, TooManyOpenFilesIs67) {
  dir_.Write("A.TXT", "x");
  // The limit is lowered in a child so that the test runner keeps its own descriptors.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    struct rlimit limit {};
    getrlimit(RLIMIT_NOFILE, &limit);
    // Only the soft limit changes. With 32 descriptors at most, the 64 opens below must fail
    // before the loop ends.
    limit.rlim_cur = 32;
    setrlimit(RLIMIT_NOFILE, &limit);
    std::vector<std::unique_ptr<File>> files;
    for (int i = 0; i < 64; ++i) {
      std::unique_ptr<File> file;
      int rc = env_->OpenFile("A.TXT", OpenMode::kInput, &file);
      // The DOS error number is itself the exit status, which works because 67 fits in the eight
      // bits a status has. Reaching the end of the loop gives 0 instead.
      if (rc != kOk) _exit(rc);
      // Keeps the file open. Without this each pass would close its descriptor and the limit would
      // never be reached.
      files.push_back(std::move(file));
    }
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), kTooManyFiles);
}

TEST_F(PosixEnvTest, RenamesWithinADrive) {
  dir_.Write("OLD.TXT", "x");
  // The old name is found in any letter case, while the new one is written as given.
  ASSERT_EQ(env_->RenameFile("old.txt", "NEW.TXT"), kOk);
  EXPECT_EQ(dir_.Read("NEW.TXT"), "x");
  EXPECT_FALSE(dir_.Exists("OLD.TXT"));
  // Another letter case of the same name renames the entry itself.
  ASSERT_EQ(env_->RenameFile("NEW.TXT", "New.Txt"), kOk);
  EXPECT_EQ(dir_.Read("New.Txt"), "x");
  EXPECT_FALSE(dir_.Exists("NEW.TXT"));
}

TEST_F(PosixEnvTest, RefusesRenameAcrossDrives) {
  dir_.Write("c/A.TXT", "x");
  dir_.MakeDir("d");
  // Both roots lie in one temporary folder, where the host could move the file, so the refusal has
  // to come from the drive letters.
  std::unique_ptr<Env> env = MakeEnv("C=" + dir_.Sub("c") + ";D=" + dir_.Sub("d"), dir_.Sub("c"));
  EXPECT_EQ(env->RenameFile("C:\\A.TXT", "D:\\A.TXT"), 74);
  EXPECT_EQ(dir_.Read("c/A.TXT"), "x");
  EXPECT_FALSE(dir_.Exists("d/A.TXT"));
}

TEST_F(PosixEnvTest, PathsNeverLeaveTheDriveRoot) {
  // Placed one level above the drive root, so a path that climbed out would find it and read
  // "outside".
  dir_.Write("SECRET", "outside");
  dir_.MakeDir("c");
  std::unique_ptr<Env> env = MakeEnv("C=" + dir_.Sub("c"), dir_.Sub("c"));
  std::string host;
  // A ".." at the root stays at the root: "C:\..\..\SECRET" becomes "C:\SECRET", which is c/SECRET
  // on the host. No such file exists there, so the read below gives "<error>".
  ASSERT_EQ(env->HostPath("C:\\..\\..\\SECRET", &host), kOk);
  EXPECT_EQ(host, dir_.Sub("c/SECRET"));
  ASSERT_EQ(env->HostPath("..\\SECRET", &host), kOk);
  EXPECT_EQ(host, dir_.Sub("c/SECRET"));
  EXPECT_EQ(ReadFile(env.get(), "..\\SECRET"), "<error>");
  EXPECT_FALSE(env->FileExists("/../SECRET"));

  // Going up from the root succeeds and changes nothing.
  EXPECT_EQ(env->ChangeDirectory(".."), kOk);
  EXPECT_EQ(env->CurrentDirectory(), "C:\\");
}

TEST_F(PosixEnvTest, ChangesDriveAndDirectory) {
  dir_.MakeDir("bbs/Node1");
  dir_.MakeDir("files/Up");
  std::unique_ptr<Env> env =
      MakeEnv("C=" + dir_.Sub("bbs") + ";D=" + dir_.Sub("files"), dir_.Sub("bbs"));
  EXPECT_EQ(env->CurrentDrive(), 'C');
  EXPECT_EQ(env->CurrentDirectory(), "C:\\");

  ASSERT_EQ(env->ChangeDirectory("NODE1"), kOk);
  EXPECT_EQ(env->CurrentDirectory(), "C:\\Node1");  // names as on disk
  // A letter alone switches drives and goes to that drive's own current directory, which is still
  // the root for D:.
  ASSERT_EQ(env->ChangeDirectory("d:"), kOk);
  EXPECT_EQ(env->CurrentDrive(), 'D');
  EXPECT_EQ(env->CurrentDirectory(), "D:\\");
  ASSERT_EQ(env->ChangeDirectory("UP"), kOk);
  EXPECT_EQ(env->CurrentDirectory(), "D:\\Up");

  // Each drive keeps its own current directory.
  std::string host;
  // Without a backslash after the colon the path starts at C's current directory, Node1, even
  // though D: is the current drive.
  ASSERT_EQ(env->HostPath("C:X.TXT", &host), kOk);
  EXPECT_EQ(host, dir_.Sub("bbs/Node1/X.TXT"));
  ASSERT_EQ(env->HostPath("X.TXT", &host), kOk);
  EXPECT_EQ(host, dir_.Sub("files/Up/X.TXT"));
  ASSERT_EQ(env->ChangeDirectory("C:"), kOk);
  EXPECT_EQ(env->CurrentDirectory(), "C:\\Node1");

  ASSERT_EQ(env->ChangeDirectory(".."), kOk);
  EXPECT_EQ(env->CurrentDirectory(), "C:\\");
  // A full path changes the drive along with the directory.
  ASSERT_EQ(env->ChangeDirectory("D:\\UP"), kOk);
  EXPECT_EQ(env->CurrentDirectory(), "D:\\Up");
  EXPECT_EQ(env->ChangeDirectory("D:\\NOPE"), kPathNotFound);
  EXPECT_EQ(env->CurrentDirectory(), "D:\\Up");  // unchanged after a failure
}

// The host directory decides the starting drive. Inside files/Sub/Deep both roots match, and D:
// wins because its root is the longer one. filesX shares only letters with files and not a whole
// path part, so it falls to C:.
TEST(PosixEnvStartTest, StartsOnTheDriveWithTheLongestRootPrefix) {
  TempDir dir;
  dir.MakeDir("files/Sub/Deep");
  dir.MakeDir("filesX");
  dir.MakeDir("other");
  std::string c = "C=" + dir.path();
  std::string d = "D=" + dir.Sub("files");
  struct Case {
    std::string drives;
    std::string cwd;
    std::string expected;
  } cases[] = {
      {c + ";" + d, dir.Sub("files/Sub/Deep"), "D:\\Sub\\Deep"},
      {d + ";" + c, dir.Sub("files/Sub"), "D:\\Sub"},  // order does not matter
      {c + ";" + d, dir.Sub("files"), "D:\\"},
      {c + ";" + d, dir.Sub("filesX"), "C:\\filesX"},  // only whole components
      {c + ";" + d, dir.Sub("other") + "/", "C:\\other"},
      {d + ";E=" + dir.Sub("other"), "/proc", "D:\\"},  // no drive holds it: the first
      {"C=/;D=" + dir.path(), dir.Sub("other"), "D:\\other"},
      {"", "/usr", "C:\\usr"},  // the default map, C=/
  };
  for (const Case& k : cases) {
    std::unique_ptr<Env> env = MakeEnv(k.drives, k.cwd);
    // Stops here on a null Env, since MakeEnv only records the failure.
    ASSERT_NE(env, nullptr);
    EXPECT_EQ(env->CurrentDirectory(), k.expected) << k.drives << " at " << k.cwd;
  }
}

TEST(PosixEnvStartTest, RefusesAnEmptyMapOrRelativeDirectory) {
  int error = kOk;
  // A DriveMap without drives is refused, whereas empty text is not the same thing: ParseDriveMap
  // turns that into C=/.
  EXPECT_EQ(NewPosixEnv(DriveMap{}, "/", &error), nullptr);
  EXPECT_EQ(error, kDeviceUnavailable);
  EXPECT_EQ(NewPosixEnv(Drives("C=/"), "relative/dir", &error), nullptr);
  EXPECT_EQ(error, kBadFileName);
}

TEST(DriveMapTest, ParsesLettersAndRoots) {
  DriveMap map;
  std::string message;
  // Spaces around the parts are dropped, the letter is made upper case, the trailing slash goes,
  // and the empty entry after the last semicolon is ignored.
  ASSERT_EQ(ParseDriveMap("C=/srv/bbs; d = /srv/files/ ;", &map, &message), kOk);
  ASSERT_EQ(map.drives.size(), 2u);
  EXPECT_EQ(map.drives[0].letter, 'C');
  EXPECT_EQ(map.drives[0].root, "/srv/bbs");
  EXPECT_EQ(map.drives[1].letter, 'D');
  EXPECT_EQ(map.drives[1].root, "/srv/files");
  ASSERT_NE(map.Find('d'), nullptr);
  EXPECT_EQ(map.Find('d')->root, "/srv/files");
  EXPECT_EQ(map.Find('E'), nullptr);

  // Blank text gives the default drive. The map is replaced and not added to, so one drive is left
  // out of the earlier two.
  ASSERT_EQ(ParseDriveMap("  ", &map, &message), kOk);
  ASSERT_EQ(map.drives.size(), 1u);
  EXPECT_EQ(map.drives[0].letter, 'C');
  EXPECT_EQ(map.drives[0].root, "/");

  // Doubled slashes and "." parts are removed from the root, which gives "/srv/x".
  ASSERT_EQ(ParseDriveMap("E=//srv//./x//", &map, &message), kOk);
  EXPECT_EQ(map.drives[0].root, "/srv/x");
}

TEST(DriveMapTest, RejectsBadTextWithAReason) {
  struct Case {
    const char* text;
    // Only a part of the message, so the rest of its wording can change without touching the
    // table. Text with nothing but semicolons is an error, unlike blank text.
    const char* reason;
  } cases[] = {
      {"C:/srv", "expected <letter>=<directory>"},
      {"CD=/srv", "not a drive letter"},
      {"1=/srv", "not a drive letter"},
      {"=/srv", "not a drive letter"},
      {"C=srv/bbs", "absolute path"},
      {"C=", "absolute path"},
      {"C=/a;c=/b", "given twice"},
      {";;", "names no drive"},
  };
  for (const Case& c : cases) {
    // Starts with a drive in the map, so that the empty map at the end shows a failed parse clears
    // it.
    DriveMap map = Drives("C=/keep");
    std::string message;
    EXPECT_EQ(ParseDriveMap(c.text, &map, &message), kBadFileName) << c.text;
    EXPECT_NE(message.find(c.reason), std::string::npos) << c.text << ": " << message;
    EXPECT_NE(message.find("LARKSPUR_DRIVES"), std::string::npos) << message;
    EXPECT_TRUE(map.drives.empty());
  }
}

TEST_F(PosixEnvTest, ListsAndDeletesByWildcard) {
  for (const char* name : {"MESSAGES.DAT", "control.dat", "001.NDX", "PERSONAL.NDX", "SESLOG",
                           "BLT-1.1", "BLT-2.10", "NEWS", "DOOR.ID", "KEEP.TXT"}) {
    dir_.Write(std::string("work/") + name, "x");
  }
  dir_.MakeDir("work/DIR.DAT");  // directories never match
  // A link to a file is listed under its own name, which brings the ten files written above to
  // eleven names.
  symlink("MESSAGES.DAT", dir_.Sub("work/LINK.DAT").c_str());

  // Names come back in byte order, so control.dat follows the upper-case ones. A pattern that
  // matches nothing, or that ends at the backslash, is still kOk with an empty list.
  struct Case {
    const char* pattern;
    Names names;
  } cases[] = {
      {"C:\\WORK\\*.DAT", {"LINK.DAT", "MESSAGES.DAT", "control.dat"}},
      {"work/*.ndx", {"001.NDX", "PERSONAL.NDX"}},
      {"\\WORK\\BLT-*.*", {"BLT-1.1", "BLT-2.10"}},
      {"C:\\WORK\\???LOG", {"SESLOG"}},
      {"C:\\WORK\\NEWS", {"NEWS"}},
      {"C:\\WORK\\*.XYZ", {}},
      {"C:\\WORK\\", {}},
  };
  std::vector<std::string> names;
  for (const Case& c : cases) {
    ASSERT_EQ(env_->ListMatching(c.pattern, &names), kOk) << c.pattern;
    EXPECT_EQ(names, c.names) << c.pattern;
  }

  ASSERT_EQ(env_->ChangeDirectory("WORK"), kOk);
  ASSERT_EQ(env_->ListMatching("*.*", &names), kOk);
  // "*.*" also takes names without a dot, such as NEWS and SESLOG; only the folder DIR.DAT is left
  // out.
  EXPECT_EQ(names.size(), 11u);

  ASSERT_EQ(env_->DeleteMatching("BLT-*.*"), kOk);
  ASSERT_EQ(env_->DeleteMatching("???LOG"), kOk);
  ASSERT_EQ(env_->DeleteMatching("C:\\WORK\\*.NDX"), kOk);
  // Deleting with no match is an error, unlike listing with no match.
  EXPECT_EQ(env_->DeleteMatching("BLT-*.*"), kFileNotFound);
  ASSERT_EQ(env_->ListMatching("*.*", &names), kOk);
  // Five of the eleven names are gone: two BLT files, SESLOG and two NDX files.
  EXPECT_EQ(names,
            (Names{"DOOR.ID", "KEEP.TXT", "LINK.DAT", "MESSAGES.DAT", "NEWS", "control.dat"}));
  EXPECT_TRUE(std::filesystem::is_directory(dir_.Sub("work/DIR.DAT")));
}

TEST_F(PosixEnvTest, FileInfoAndStamps) {
  dir_.Write("F.TXT", "12345");
  dir_.MakeDir("SUB");
  // DOS times count in steps of two seconds, so an even second is used here and survives the
  // conversion unchanged.
  DosStamp stamp = DosStampFromDateTime({2001, 9, 8, 12, 34, 56});
  ASSERT_EQ(env_->SetFileStamp("f.txt", stamp), kOk);
  FileInfo info;
  ASSERT_EQ(env_->GetFileInfo("F.TXT", &info), kOk);
  EXPECT_EQ(info.size, 5);
  EXPECT_FALSE(info.is_directory);
  EXPECT_EQ(info.stamp.date, stamp.date);
  EXPECT_EQ(info.stamp.time, stamp.time);
  struct stat st {};
  ASSERT_EQ(stat(dir_.Sub("F.TXT").c_str(), &st), 0);
  // The stamp is also compared with the host's own file time, because a shared error in setting
  // and reading it back would go unnoticed.
  EXPECT_EQ(st.st_mtime, TimeFromDosStamp(stamp));

  ASSERT_EQ(env_->GetFileInfo("SUB", &info), kOk);
  EXPECT_TRUE(info.is_directory);
  EXPECT_FALSE(env_->FileExists("SUB"));
  EXPECT_FALSE(env_->DirectoryExists("F.TXT"));
}

TEST_F(PosixEnvTest, FreeSpaceComesFromTheFileSystem) {
  int64_t bytes = -1;
  // The drive letter is taken in lower case too.
  ASSERT_EQ(env_->FreeSpace('c', &bytes), kOk);
  EXPECT_GT(bytes, 0);
}

TEST_F(PosixEnvTest, ReadsEnvironmentVariables) {
  setenv("LARK_ENV_TEST_VALUE", "C:\\DSZ.LOG", 1);
  EXPECT_EQ(env_->GetEnvVar("LARK_ENV_TEST_VALUE"), "C:\\DSZ.LOG");
  unsetenv("LARK_ENV_TEST_VALUE");
  // A variable that is not set reads as empty text.
  EXPECT_EQ(env_->GetEnvVar("LARK_ENV_TEST_VALUE"), "");
}

TEST_F(PosixEnvTest, DescriptorsAreCloseOnExec) {
  dir_.Write("A.TXT", "x");
  for (OpenMode mode : {OpenMode::kInput, OpenMode::kOutput, OpenMode::kAppend, OpenMode::kBinary,
                        OpenMode::kRandom, OpenMode::kUpdate}) {
    std::unique_ptr<File> file;
    // The file exists before the loop, so update and input modes can open it like the rest.
    ASSERT_EQ(env_->OpenFile("A.TXT", mode, &file), kOk);
    int found = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
      std::error_code ec;
      // Each entry in /proc/self/fd is a link to what the descriptor has open, which is how the
      // descriptor behind a File is found. With an error_code an unreadable entry gives an empty
      // path and is passed over instead of throwing.
      if (std::filesystem::read_symlink(entry.path(), ec) != dir_.Sub("A.TXT")) continue;
      int fd = std::stoi(entry.path().filename().string());
      EXPECT_TRUE(fcntl(fd, F_GETFD) & FD_CLOEXEC);
      ++found;
    }
    // Without this count the loop could pass having checked no descriptor at all.
    EXPECT_EQ(found, 1);
  }
}

// The child's exit status: 1 when it took the range, 0 when it could not.
int ChildTakesLock(const std::string& drives, const std::string& path, int64_t offset,
                   int64_t length) {
  pid_t child = fork();
  if (child == 0) {
    int error = 0;
    // The child opens the file afresh instead of using the handle it inherited, so it asks for the
    // lock as an unrelated program would.
    std::unique_ptr<Env> env = NewPosixEnv(Drives(drives), "/", &error);
    std::unique_ptr<File> file;
    // Neither this 2 nor the -1 below can pass for an answer about the lock, so a broken probe
    // fails the test that called it.
    if (!env || env->OpenFile(path, OpenMode::kBinary, &file) != kOk) _exit(2);
    // The lock ends with the child, so a probe that succeeds leaves nothing locked behind it.
    _exit(file->TryLock(offset, length) ? 1 : 0);
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

TEST_F(PosixEnvTest, TryLockExcludesAnotherProcess) {
  const std::string drives = "C=" + dir_.path();
  std::unique_ptr<File> file;
  ASSERT_EQ(env_->OpenFile("IBMFLAGS", OpenMode::kBinary, &file), kOk);
  // The file is new and empty, so the locked range, bytes 10 to 14, lies past its end. A lock does
  // not need the bytes to exist.
  ASSERT_TRUE(file->TryLock(10, 5));

  EXPECT_EQ(ChildTakesLock(drives, "C:\\IBMFLAGS", 10, 5), 0);
  EXPECT_EQ(ChildTakesLock(drives, "C:\\IBMFLAGS", 14, 1), 0);  // overlaps
  EXPECT_EQ(ChildTakesLock(drives, "C:\\IBMFLAGS", 15, 5), 1);  // beside it

  // Closing another descriptor of the same file keeps the lock.
  std::unique_ptr<File> other;
  ASSERT_EQ(env_->OpenFile("IBMFLAGS", OpenMode::kBinary, &other), kOk);
  // Refused even inside the same process: the lock belongs to the File that took it, not to the
  // process as a whole.
  EXPECT_FALSE(other->TryLock(10, 5));
  other.reset();
  EXPECT_EQ(ChildTakesLock(drives, "C:\\IBMFLAGS", 10, 5), 0);

  file->Unlock(10, 5);
  EXPECT_EQ(ChildTakesLock(drives, "C:\\IBMFLAGS", 10, 5), 1);
  // Taken again so that closing the file, and not Unlock, is what frees it this time.
  ASSERT_TRUE(file->TryLock(10, 5));
  file.reset();  // closing the holder releases it
  EXPECT_EQ(ChildTakesLock(drives, "C:\\IBMFLAGS", 10, 5), 1);
}

}  // namespace
}  // namespace lark

namespace lark {
namespace {

// Runs a shell line as another process (another node) in `dir`.
void AnotherNode(const std::string& dir, const std::string& command) {
  // On kernels whose folder times only move once per clock tick, a change
  // in the tick of the door's own last change could keep the folder's time;
  // two nodes never act within the same few milliseconds of each other.
  usleep(20 * 1000);
  // The folder is put in single quotes for the shell, so its path must not contain one. A failure
  // here ends only this helper, and the calling test goes on.
  ASSERT_EQ(std::system(("cd '" + dir + "' && " + command).c_str()), 0) << command;
}

// Lookups of names that are not there keep the folder's listing; whatever
// the door did to the folder itself before, another process's new,
// renamed or deleted file is seen by the very next lookup, in any letter
// case.
TEST_F(PosixEnvTest, AnotherProcessesChangesAreSeenRightAway) {
  // Each case changes the folder through the Env after its listing has been kept. That is the
  // moment when the Env could take its own change for the latest state and miss the next one from
  // outside.
  struct Case {
    const char* door_did;
    std::function<void(Env*)> own_change;
  };
  const std::vector<Case> cases = {
      {"nothing", [](Env*) {}},
      {"a create",
       [](Env* env) {
         std::unique_ptr<File> f;
         ASSERT_EQ(env->OpenFile("C:\\BBS\\OWN.DAT", OpenMode::kOutput, &f), kOk);
       }},
      {"a delete", [](Env* env) { ASSERT_EQ(env->DeleteFile("C:\\BBS\\old.dat"), kOk); }},
      {"a rename",
       [](Env* env) { ASSERT_EQ(env->RenameFile("C:\\BBS\\OLD.DAT", "C:\\BBS\\KEPT.DAT"), kOk); }},
      {"a new folder", [](Env* env) { ASSERT_EQ(env->MakeDirectory("C:\\BBS\\SUB"), kOk); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("the door's own change: ") + c.door_did);
    std::filesystem::remove_all(dir_.Sub("BBS"));
    dir_.Write("BBS/Old.Dat", "old");
    dir_.Write("BBS/Gone.Dat", "gone");
    // A fresh Env starts with no listing kept from the case before.
    env_ = MakeEnv("C=" + dir_.path(), dir_.path());
    // This lookup has to come before the door's own change, or there would be no kept listing for
    // that change to affect.
    EXPECT_FALSE(env_->FileExists("C:\\BBS\\NEW.DAT"));  // the listing is read and kept
    c.own_change(env_.get());

    AnotherNode(dir_.Sub("BBS"), "echo new > New.Dat");
    EXPECT_TRUE(env_->FileExists("C:\\BBS\\NEW.DAT"));
    EXPECT_EQ(ReadFile(env_.get(), "bbs\\new.dat"), "new\n");

    // The number of names stays the same here, so a check by count alone would miss the change.
    AnotherNode(dir_.Sub("BBS"), "mv Gone.Dat Moved.Dat");
    EXPECT_FALSE(env_->FileExists("C:\\BBS\\GONE.DAT"));
    EXPECT_TRUE(env_->FileExists("C:\\BBS\\MOVED.DAT"));

    AnotherNode(dir_.Sub("BBS"), "rm Moved.Dat");
    EXPECT_FALSE(env_->FileExists("C:\\BBS\\MOVED.DAT"));
  }
}

// The door's own changes keep the kept listing right: what it made is found
// in any letter case, what it removed is gone.
TEST_F(PosixEnvTest, OwnChangesKeepTheListingRight) {
  dir_.Write("BBS/First.Dat", "1");
  // Looking up a missing name makes the Env read and keep the listing that the steps below must
  // update.
  EXPECT_FALSE(env_->FileExists("C:\\BBS\\NONE.DAT"));
  std::unique_ptr<File> f;
  ASSERT_EQ(env_->OpenFile("C:\\BBS\\Made.Dat", OpenMode::kOutput, &f), kOk);
  f.reset();
  EXPECT_TRUE(env_->FileExists("C:\\BBS\\MADE.DAT"));
  ASSERT_EQ(env_->RenameFile("C:\\BBS\\MADE.DAT", "C:\\BBS\\Renamed.Dat"), kOk);
  // The old name must be gone in every spelling, not only in the one given to the rename.
  EXPECT_FALSE(env_->FileExists("C:\\BBS\\made.dat"));
  EXPECT_TRUE(env_->FileExists("C:\\BBS\\RENAMED.DAT"));
  // Both arguments are alike, yet the name changes: the source is matched to Renamed.Dat on disk,
  // and the target is written as given.
  ASSERT_EQ(env_->RenameFile("C:\\BBS\\renamed.dat", "C:\\BBS\\renamed.dat"), kOk);  // case only
  std::string host;
  ASSERT_EQ(env_->HostPath("C:\\BBS\\RENAMED.DAT", &host), kOk);
  // FileExists ignores letter case and could not show this rename, so the spelling in the host
  // path is compared.
  EXPECT_EQ(std::filesystem::path(host).filename(), "renamed.dat");
  ASSERT_EQ(env_->DeleteFile("C:\\BBS\\RENAMED.DAT"), kOk);
  EXPECT_FALSE(env_->FileExists("C:\\BBS\\Renamed.Dat"));
  // First.Dat is the only match left by now, so the call succeeds only if the listing still has
  // it.
  ASSERT_EQ(env_->DeleteMatching("C:\\BBS\\*.DAT"), kOk);
  EXPECT_FALSE(env_->FileExists("C:\\BBS\\FIRST.DAT"));
  // A new folder goes into the kept listing as a new file does, and is found in another letter
  // case.
  ASSERT_EQ(env_->MakeDirectory("C:\\BBS\\Sub"), kOk);
  EXPECT_TRUE(env_->DirectoryExists("C:\\BBS\\SUB"));
}

}  // namespace
}  // namespace lark
