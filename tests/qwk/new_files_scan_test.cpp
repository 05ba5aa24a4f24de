/*
 * Writes file directories, a directory list and user records to the test host, scans for files
 * dated on or after the caller's check date, and compares NEWFILES.DAT, the screen and the log.
 * ScanNewFiles reads the list in DOOR/LKSP.FMS and picks the directories the caller may see, while
 * ScanFmsDirectory handles a single directory and is also called directly. The check date comes
 * from the caller's record in the conference's user file, so the fixture sets up that file before
 * a scan can run. Sections list the newest entry first, the reverse of the directory's own order.
 */
#include "qwk/new_files_scan.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "extras_test_support.h"
#include "platform/text.h"
#include "qwk/fms_directory_scan.h"
#include "rbbs/rbbs_user_record.h"

namespace lark::testing {
namespace {

const std::string kRule = std::string(79, '-') + "\r\n";
const std::string kColumns = "  FILE NAME      SIZE    DATE    DESCRIPTION\r\n";

// A directory entry line: name 1-12, size 13-21, date column 22-31 (the
// date in 24-31), description from 32, then the download count when given
// and the 3-character category.
std::string Entry(const std::string& name, const std::string& size, const std::string& date,
                  const std::string& description, const std::string& category = "GEN",
                  int downloads = -1) {
  std::string line =
      PadRight(name, 12) + PadLeft(size, 8) + " " + "  " + date + PadRight(" " + description, 34);
  // The default of -1 means that the directory has no count column, while a count of 0 would still
  // be written.
  if (downloads >= 0) line += PadLeft(std::to_string(downloads), 5);
  return line + category;
}

// A continuation line of the same length.
std::string More(const std::string& description, bool with_counts = false) {
  // The lengths agree: 31 + 34 + 3 = 68 characters, or 73 with the five blanks that stand where an
  // entry has its count.
  return std::string(31, ' ') + PadRight(" " + description, 34) + (with_counts ? "     " : "") +
         "  .";
}

std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

class NewFilesTest : public ExtrasTest {
 protected:
  // The record number set here must match the place of the caller's record in the file that
  // UserFile writes.
  NewFilesTest() {
    Conferences().Call(1).ConfUserRec = 2;
    Stand(1, {2});
    // The caller's record (2) in conference 1's user file: new files last
    // sent on 12-10-26.
    UserFile("BBS/USERS", 26, 12, 10);
  }

  // An RBBS-PC user file whose record 2 carries this new-files date.
  void UserFile(const std::string& relative, int yy, int mm, int dd) {
    // The first record belongs to someone else and has a much earlier date, so reading the wrong
    // record would bring OLD.ZIP into the listings.
    RbbsUserRecord other, mine;
    other.SetName("SOMEBODY ELSE");
    other.SetNewFilesDate(1, 1, 1);
    mine.SetName("JOHN SMITH");
    mine.SetNewFilesDate(yy, mm, dd);
    h.WriteFile(relative, other.record().bytes() + mine.record().bytes());
  }
  void RawNewFilesDate(const std::string& bytes) {
    std::string file = h.ReadFile("BBS/USERS");
    // Skips the first 128-byte record and replaces the three date bytes at offset 119 of the
    // second. They are year, month and day as plain numbers: 1A 0C 0A is 26, 12, 10.
    file.replace(128 + 119, 3, bytes);
    h.WriteFile("BBS/USERS", file);
  }

  void List(const std::string& text) { h.WriteFile("DOOR/LKSP.FMS", text); }
  void Directory(const std::string& relative, const std::vector<std::string>& lines) {
    h.WriteFile(relative, Lines(lines));
  }

  std::string NewFiles() const { return h.ReadFile("DOOR/NEWFILES.DAT"); }

  // The usual directory: file order is oldest first; a continuation line
  // stands before the entry it belongs to.
  std::vector<std::string> UsualDirectory() const {
    // The category *** marks an entry for the sysop. Its continuation line has the ordinary
    // ending, so hiding that line has to follow from the entry below it.
    return {
        Entry("OLD.ZIP", "1000", "11-30-26", "Older than the check date"),
        Entry("ONE.ZIP", "2000", "12-10-26", "Same day as the check date"),
        More("| a second line about TWO"),
        Entry("TWO.ZIP", "30000", "12-15-26", "Second newest"),
        More("| secret detail"),
        Entry("SECRET.ZIP", "400", "12-16-26", "For the sysop", "***"),
        Entry("THREE.ZIP", "1234", "12-20-26", "Newest"),
    };
  }
};

TEST_F(NewFilesTest, PlainSectionNewestFirst) {
  List("1,C:\\FILES\\UPLOADS.DIR,New uploads,1,A\r\n");
  Directory("FILES/UPLOADS.DIR", UsualDirectory());
  std::vector<int> marked;
  caller.mark_new_files_sent = [&](int n) { marked.push_back(n); };

  // The scan runs from the end of the directory: THREE, then SECRET, which this caller does not
  // see, then TWO with its continuation and ONE. ONE has the check date itself and still counts,
  // and OLD is left out.
  EXPECT_TRUE(ScanNewFiles(caller));
  EXPECT_EQ(NewFiles(), "New uploads\r\n" + kRule + kColumns + kRule +
                            "THREE.ZIP       1234   12-20-26 Newest\r\n"
                            "TWO.ZIP        30000   12-15-26 Second newest\r\n"
                            "                                | a second line about TWO\r\n"
                            "ONE.ZIP         2000   12-10-26 Same day as the check date\r\n"
                            "\r\n");
  EXPECT_EQ(marked, std::vector<int>{1});
  // The count is of entries, so the continuation line under TWO.ZIP does not add to it.
  EXPECT_EQ(Sent(), "Checking recent uploads... 3 new file(s) found.\r\n");
  EXPECT_NE(Log().find("     Found 3 new files in C:\\FILES\\UPLOADS.DIR\r\n"), std::string::npos)
      << Log();
}

TEST_F(NewFilesTest, SysopSeesSysopOnlyEntriesAndTheirContinuations) {
  // The changed name is the one difference from the test before, and it is what brings the hidden
  // entry into view.
  Session().UserName = "JANE DOE";
  List("1,C:\\FILES\\UPLOADS.DIR,New uploads,1,A\r\n");
  Directory("FILES/UPLOADS.DIR", UsualDirectory());
  EXPECT_TRUE(ScanNewFiles(caller));
  EXPECT_EQ(NewFiles(), "New uploads\r\n" + kRule + kColumns + kRule +
                            "THREE.ZIP       1234   12-20-26 Newest\r\n"
                            "SECRET.ZIP       400   12-16-26 For the sysop\r\n"
                            "                                | secret detail\r\n"
                            "TWO.ZIP        30000   12-15-26 Second newest\r\n"
                            "                                | a second line about TWO\r\n"
                            "ONE.ZIP         2000   12-10-26 Same day as the check date\r\n"
                            "\r\n");
}

TEST_F(NewFilesTest, HiddenNewestEntryIsNotCounted) {
  List("1,C:\\FILES\\UPLOADS.DIR,New uploads,1,A\r\n");
  Directory("FILES/UPLOADS.DIR", {Entry("OLD.ZIP", "1000", "11-30-26", "Old"), More("| hidden too"),
                                  Entry("SECRET.ZIP", "400", "12-16-26", "For the sysop", "***")});
  // The newest entry is late enough to be listed but hidden, and the next one is too old. With
  // nothing to show, the result is false and no output file is left behind.
  EXPECT_FALSE(ScanNewFiles(caller));
  EXPECT_FALSE(h.Exists("DOOR/NEWFILES.DAT"));
  EXPECT_EQ(Sent(), "Checking recent uploads... 0 new file(s) found.\r\n");

  // Its continuation lines stay hidden too.
  Directory("FILES/UPLOADS.DIR",
            {Entry("ONE.ZIP", "1000", "12-11-26", "Seen"), More("| hidden too"),
             Entry("SECRET.ZIP", "400", "12-16-26", "For the sysop", "***")});
  FmsDirectoryScan scan{"C:\\FILES\\UPLOADS.DIR", "New uploads", 1, 5, 1};
  // The newest entry is hidden and a visible one follows. The line between them belongs to
  // SECRET.ZIP, so it must not turn up under ONE.ZIP.
  EXPECT_EQ(ScanFmsDirectory(scan, caller), 1);
  EXPECT_EQ(NewFiles(), "New uploads\r\n" + kRule + kColumns + kRule +
                            "ONE.ZIP         1000   12-11-26 Seen\r\n"
                            "\r\n");
}

TEST_F(NewFilesTest, ColourSection) {
  Session().GraphicsMode = kGraphicsAnsi;
  List("1,C:\\FILES\\UPLOADS.DIR,New uploads,1,A\r\n");
  Directory("FILES/UPLOADS.DIR", {More("| more"), Entry("TWO.ZIP", "30000", "12-15-26", "Second")});
  EXPECT_TRUE(ScanNewFiles(caller));
  // The colours change at the column borders: the name takes 12 characters, the size with its
  // blank 9 and the date column 10, as in the plain form. The reset at the end of the section
  // keeps the colour from running on.
  EXPECT_EQ(NewFiles(),
            "\x1b[1;37mNew uploads\r\n"
            "\x1b[0;40;36m" +
                kRule + "\x1b[1;33m" + kColumns + "\x1b[0;40;36m" + kRule +
                "\x1b[1;32mTWO.ZIP     \x1b[1;33m   30000 \x1b[1;35m  12-15-26\x1b[1;36m Second\r\n"
                "\x1b[0;40;36m                                | more\r\n"
                "\x1b[0m\r\n"
                "\r\n");
}

TEST_F(NewFilesTest, DownloadCountsFollowEachEntry) {
  // This setting tells the scan that the lines have a count column. The count is printed without
  // padding on a line of its own, after the entry's continuation lines.
  Config().NewFilesFormat = "Y";
  List("1,C:\\FILES\\UPLOADS.DIR,New uploads,1,A\r\n");
  Directory("FILES/UPLOADS.DIR", {
                                     Entry("OLD.ZIP", "1000", "11-30-26", "Old", "GEN", 99),
                                     Entry("ONE.ZIP", "2000", "12-11-26", "First", "GEN", 7),
                                     More("| more about two", true),
                                     Entry("TWO.ZIP", "3000", "12-12-26", "Second", "UTL", 12345),
                                 });
  EXPECT_TRUE(ScanNewFiles(caller));
  EXPECT_EQ(NewFiles(), "New uploads\r\n" + kRule + kColumns + kRule +
                            "TWO.ZIP         3000   12-12-26 Second\r\n"
                            "                                | more about two\r\n"
                            "  Times Downloaded: 12345\r\n"
                            "ONE.ZIP         2000   12-11-26 First\r\n"
                            "  Times Downloaded: 7\r\n"
                            "\r\n");
}

TEST_F(NewFilesTest, MaxNewFilesCapsTheListing) {
  Config().MaxNewFiles = 2;
  List(
      "1,C:\\FILES\\UPLOADS.DIR,New uploads,1,A\r\n"
      "1,C:\\FILES\\MORE.DIR,More uploads,1,A\r\n");
  std::vector<std::string> five;
  // The dates run from 12-11 to 12-15, so all five are new and the cap alone decides. From the
  // newest back, F15 and F14 use it up.
  for (int day = 11; day <= 15; ++day) {
    five.push_back(Entry("F" + std::to_string(day) + ".ZIP", "10",
                         "12-" + std::to_string(day) + "-26", "File"));
  }
  Directory("FILES/UPLOADS.DIR", five);
  Directory("FILES/MORE.DIR", five);
  FmsDirectoryScan scan{"C:\\FILES\\UPLOADS.DIR", "New uploads", 1, 5, 1};
  EXPECT_EQ(ScanFmsDirectory(scan, caller), 2);
  std::string listed = NewFiles();
  EXPECT_NE(listed.find("F15.ZIP"), std::string::npos);
  EXPECT_NE(listed.find("F14.ZIP"), std::string::npos);
  EXPECT_EQ(listed.find("F13.ZIP"), std::string::npos);

  // The whole scan stops reading the list once the cap is reached.
  EXPECT_TRUE(ScanNewFiles(caller));
  // The cap covers the whole scan and not a single directory: UPLOADS.DIR reaches it, so MORE.DIR
  // does not even get its title.
  EXPECT_EQ(NewFiles().find("More uploads"), std::string::npos);
  EXPECT_NE(Sent().find("2 new file(s) found."), std::string::npos);
}

TEST_F(NewFilesTest, CheckDateComesFromTheUserRecordOrTheLastLogon) {
  const std::vector<std::string> dir = {
      Entry("A.ZIP", "1", "12-02-26", "After the last logon"),
      Entry("B.ZIP", "1", "12-12-26", "After the new-files date"),
  };
  // Zero bytes or blanks in the record mean that no date was set, and the last logon takes over.
  // With 261202 the entry of 12-02 still counts; with 261203 only B.ZIP is left. The stored year
  // 0x63 is 99 and is read as 1999, so both files are later.
  struct Case {
    std::string raw_date;  // the three stored bytes
    std::string last_logon;
    int expected;
  } cases[] = {
      {std::string("\x1a\x0c\x0a", 3), "261201", 1},  // 12-10-26 is set: only B
      {std::string("\0\0\0", 3), "261201", 2},        // never set: the last logon
      {"   ", "261201", 2},                           // never set (blanks)
      {std::string("\0\0\0", 3), "261202", 2},        // the same day counts
      {std::string("\0\0\0", 3), "261203", 1},
      {std::string("\x63\x0c\x1f", 3), "", 2},  // 12-31-99 is before 2026
  };
  for (const Case& c : cases) {
    RawNewFilesDate(c.raw_date);
    caller.LastLogon = c.last_logon;
    Directory("FILES/D.DIR", dir);
    // Empties the output so that a case does not start with the section the one before it wrote.
    h.WriteFile("DOOR/NEWFILES.DAT", "");
    FmsDirectoryScan scan{"C:\\FILES\\D.DIR", "T", 1, 5, 1};
    EXPECT_EQ(ScanFmsDirectory(scan, caller), c.expected) << c.last_logon;
  }
}

TEST_F(NewFilesTest, NewestEntryOlderThanTheCheckDateAddsNothing) {
  List("1,C:\\FILES\\UPLOADS.DIR,New uploads,1,A\r\n");
  Directory("FILES/UPLOADS.DIR", {Entry("OLD.ZIP", "1000", "11-30-26", "Old")});
  // A file from an earlier packet must not survive a scan without results, or old news would be
  // sent again.
  h.WriteFile("DOOR/NEWFILES.DAT", "left from the last packet\r\n");
  EXPECT_FALSE(ScanNewFiles(caller));
  EXPECT_FALSE(h.Exists("DOOR/NEWFILES.DAT"));
  EXPECT_NE(Log().find("     No new files in C:\\FILES\\UPLOADS.DIR\r\n"), std::string::npos)
      << Log();
}

TEST_F(NewFilesTest, WhichEntriesAreScanned) {
  // 2 is a conference the caller is in, 3 one he is not in.
  LoadConfig(TestConfigText("",
                            "\n[conference 2]\nName = GAMES\nUserFile = C:\\BBS\\GAMESU\n"
                            "\n[conference 3]\nName = ELITE\nUserFile = C:\\BBS\\ELITEU\n"));
  UserFile("BBS/GAMESU", 26, 12, 10);
  Stand(2, {2, 2, 20});  // security 20 in GAMES
  Stand(3, {-1});
  // Three levels are set apart on purpose: 5 for the session, 8 for the main board and 20 in
  // GAMES. Kind A is measured against the first, M against the second and S against the level in
  // the entry's own conference.
  Session().Security = 5;
  Conferences().MainSecurity = 8;
  for (const char* dir : {"A", "M", "S", "T", "U", "V", "N"}) {
    Directory(std::string("FILES/") + dir + ".DIR",
              {Entry(std::string(dir) + ".ZIP", "1", "12-20-26", "New")});
  }
  // The A and M entries come in pairs, one at the caller's level and one just above it. V fails
  // because the caller is no member of conference 3. The unknown kind Q ends the list, so N.DIR is
  // not scanned.
  List(
      "1,C:\\FILES\\A.DIR,Level A 5,5,A\r\n"
      "1,C:\\FILES\\T.DIR,Level A 6,6,A\r\n"
      "1,C:\\FILES\\M.DIR,Level M 8,8,M\r\n"
      "1,C:\\FILES\\U.DIR,Level M 9,9,M\r\n"
      "2,C:\\FILES\\S.DIR,Level S 20,20,S\r\n"
      "3,C:\\FILES\\V.DIR,Not a member,1,S\r\n"
      "1,NONE,Nothing,1,A\r\n"
      "1,C:\\FILES\\MISSING.DIR,Missing,1,A\r\n"
      "1,C:\\FILES\\N.DIR,Bad kind,1,Q\r\n");
  std::vector<int> marked;
  caller.mark_new_files_sent = [&](int n) { marked.push_back(n); };

  EXPECT_TRUE(ScanNewFiles(caller));
  std::string listed = NewFiles();
  for (const char* shown : {"A.ZIP", "M.ZIP", "S.ZIP"}) {
    EXPECT_NE(listed.find(shown), std::string::npos) << shown;
  }
  for (const char* hidden : {"T.ZIP", "U.ZIP", "V.ZIP", "N.ZIP"}) {
    EXPECT_EQ(listed.find(hidden), std::string::npos) << hidden;
  }
  // Every existing directory marks its conference, listed or not.
  EXPECT_EQ(marked, (std::vector<int>{1, 1, 1, 1, 2, 3}));
  EXPECT_EQ(CurrentConf().CurrentConference, 1) << "the entry's conference is current again";
}

TEST_F(NewFilesTest, UserFileThatCannotBeOpened) {
  // Takes away the file the constructor wrote. Without it there is no check date, so the new entry
  // is not listed and the result is 0.
  std::filesystem::remove(h.HostPath("BBS/USERS"));
  Directory("FILES/D.DIR", {Entry("A.ZIP", "1", "12-20-26", "New")});
  FmsDirectoryScan scan{"C:\\FILES\\D.DIR", "T", 1, 5, 1};
  EXPECT_EQ(ScanFmsDirectory(scan, caller), 0);
  EXPECT_NE(Sent().find("     Error opening user file\r\n"), std::string::npos) << Sent();
  // The log names the file and the purpose, while the caller's screen gets the short form without
  // a path.
  EXPECT_NE(
      Log().find("     Error opening user file C:\\BBS\\USERS for updating file check date.\r\n"),
      std::string::npos)
      << Log();
}

}  // namespace
}  // namespace lark::testing
