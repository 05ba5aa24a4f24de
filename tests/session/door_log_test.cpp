/*
 * Checks the two logs a node writes: the door log, opened anew for each line, and the troubleshoot
 * log, which stays open between lines. Tests set the node and the log directory, write through the
 * session functions, and read the files back from the harness's host folders. Where a log goes
 * depends on Config().LogDir and the node, and troubleshoot lines also need the session's switch
 * and a successful open. The last test runs a whole local call and compares both files in full.
 */
#include "session/door_log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/serial_line.h"
#include "session/door_context.h"
#include "support/door_harness.h"

namespace lark {
namespace {

using testing::DoorHarness;

class DoorLogTest : public ::testing::Test {
 protected:
  // The node number becomes part of the file names, LKSP3.LOG and TSHT3.LOG. The directory has to
  // be made first, because writing a log line does not create it.
  void SetUp() override {
    Session().NodeId = '3';
    Config().LogDir = "C:\\LOGS\\";
    std::filesystem::create_directories(h.HostPath("LOGS"));
  }

  // A remote call, so that anything sent to the caller shows on the line.
  void UseRemoteLine() {
    Session().LocalMode = false;
    Door().line = std::make_unique<FossilDriver>(std::make_unique<FakeTransport>(h.line));
  }

  // Gives the tests a clock, a screen and a file tree of their own. DOS paths such as C:\LOGS map
  // to folders below its host root, which is why the same file has two spellings in these tests.
  DoorHarness h;
};

// Text already in the file stays, and blanks at the start of a line are kept. An empty line still
// writes its CR LF.
TEST_F(DoorLogTest, LinesAreAppendedAsGivenWithCrLf) {
  h.WriteFile("LOGS/LKSP3.LOG", "earlier call\r\n");
  EXPECT_EQ(LogFilePath(), "C:\\LOGS\\LKSP3.LOG");
  WriteLog("Door opened 12-23-2026 at 14:00:00     LKSP+ 4.00a");
  WriteLog("     [Auto mode]");
  WriteLog("");
  EXPECT_EQ(h.ReadFile("LOGS/LKSP3.LOG"),
            "earlier call\r\n"
            "Door opened 12-23-2026 at 14:00:00     LKSP+ 4.00a\r\n"
            "     [Auto mode]\r\n"
            "\r\n");
}

TEST_F(DoorLogTest, ControlBytesAreWrittenAsVisibleEscapes) {
  // Control bytes become a caret and the character 0x40 away: 0x1B gives ^[, 0x0D gives ^M and
  // 0x7F gives ^?. Text from a caller can therefore neither start a new log line nor send a
  // terminal sequence when the log is displayed. The literal is split before EVIL because the E
  // would otherwise be read as another digit of the \x07 escape. The byte 0x82 is above 127 and
  // stays as it is.
  WriteLog(
      "     Conf: MAIN  To: \x1B[2J\x1B]0;owned\x07"
      "EVIL\rFAKE\nLINE\x7F\x01 Caf\x82");
  EXPECT_EQ(h.ReadFile("LOGS/LKSP3.LOG"),
            "     Conf: MAIN  To: ^[[2J^[]0;owned^GEVIL^MFAKE^JLINE^?^A Caf\x82\r\n");
}

TEST_F(DoorLogTest, ARootedLogDirIsKeptAndARelativeOneIsTakenFromTheHomeDirectory) {
  Session().HomeDir = "C:\\DOOR";
  std::filesystem::create_directories(h.HostPath("DOOR/LOGS"));
  struct Case {
    const char* log_dir;
    const char* path;
    const char* host_file;
  } cases[] = {
      {"C:\\LOGS\\", "C:\\LOGS\\LKSP3.LOG", "LOGS/LKSP3.LOG"},
      // Rooted on the current drive, without a drive letter.
      {"\\LOGS\\", "\\LOGS\\LKSP3.LOG", "LOGS/LKSP3.LOG"},
      {"LOGS\\", "C:\\DOOR\\LOGS\\LKSP3.LOG", "DOOR/LOGS/LKSP3.LOG"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.log_dir);
    Config().LogDir = c.log_dir;
    // The first two cases lead to the same host file, and lines are appended, so the line from the
    // case before has to go first.
    std::filesystem::remove(h.HostPath(c.host_file));
    EXPECT_EQ(LogFilePath(), c.path);
    WriteLog("a line");
    EXPECT_EQ(h.ReadFile(c.host_file), "a line\r\n");
  }
}

// An empty directory gives a bare file name, which DOS resolves against the current directory,
// here DOOR. Lines written this early end up there and not in the log directory set later.
TEST_F(DoorLogTest, BeforeTheConfigurationTheLogIsInTheCurrentDirectory) {
  Config().LogDir.clear();
  EXPECT_EQ(LogFilePath(), "LKSP3.LOG");
  WriteLog("first");
  EXPECT_EQ(h.ReadFile("DOOR/LKSP3.LOG"), "first\r\n");
}

TEST_F(DoorLogTest, EachLineIsWrittenThroughItsOwnOpen) {
  WriteLog("one");
  // The sysop moves the log away between two lines: the next line starts a
  // new file instead of following the old one.
  std::filesystem::rename(h.HostPath("LOGS/LKSP3.LOG"), h.HostPath("LOGS/OLD.LOG"));
  WriteLog("two");
  EXPECT_EQ(h.ReadFile("LOGS/OLD.LOG"), "one\r\n");
  EXPECT_EQ(h.ReadFile("LOGS/LKSP3.LOG"), "two\r\n");
}

// The remote line is needed to prove that the message stays off it. The failed line is dropped and
// not kept for later: once the directory is right again, the file holds the next line alone.
TEST_F(DoorLogTest, AFailedWriteIsShownLocallyOnlyAndTheCallGoesOn) {
  UseRemoteLine();
  Config().LogDir = "C:\\NOSUCH\\";
  WriteLog("lost line");
  EXPECT_NE(h.screen.Text().find("Error writing logfile!"), std::string::npos) << h.screen.Text();
  EXPECT_EQ(h.line->output.find("Error"), std::string::npos) << "the caller sees nothing";

  Config().LogDir = "C:\\LOGS\\";
  WriteLog("next line");
  EXPECT_EQ(h.ReadFile("LOGS/LKSP3.LOG"), "next line\r\n");
}

TEST_F(DoorLogTest, TroubleshootLogStartsWithItsHeaderAndStaysOpen) {
  Session().TroubleshootLog = true;
  // Single-digit hours, minutes and seconds show that the header pads them with zeros, 09:05:07.
  h.clock.Set(LocalDateTime{2026, 12, 23, 9, 5, 7});
  h.WriteFile("LOGS/TSHT3.LOG", "previous call\r\n");
  // True asks for the header: a rule of 79 equals signs, then the file name, version, date and
  // time. It is added after what an earlier call left in the file.
  OpenTroubleshootLog(true);
  WriteTroubleshootLine("FINDING <JOHN SMITH> in C:\\BBS\\USERS");
  // Kept open: lines follow the file even when it is renamed meanwhile.
  std::filesystem::rename(h.HostPath("LOGS/TSHT3.LOG"), h.HostPath("LOGS/MOVED.LOG"));
  WriteTroubleshootLine("match");
  EXPECT_FALSE(h.Exists("LOGS/TSHT3.LOG"));
  EXPECT_EQ(h.ReadFile("LOGS/MOVED.LOG"), "previous call\r\n" + std::string(79, '=') +
                                              "\r\n"
                                              "TSHT3.LOG   LARKSPR 4.00a - 12-23-2026  09:05:07\r\n"
                                              "FINDING <JOHN SMITH> in C:\\BBS\\USERS\r\n"
                                              "match\r\n");
}

// A line written between close and open is dropped without an error. False on the second open
// leaves out the header, so both parts read as one call.
TEST_F(DoorLogTest, TroubleshootLogReopenedAfterAShellHasNoNewHeader) {
  Session().TroubleshootLog = true;
  OpenTroubleshootLog(true);
  WriteTroubleshootLine("before the shell");
  CloseTroubleshootLog();
  WriteTroubleshootLine("while closed");
  OpenTroubleshootLog(false);
  WriteTroubleshootLine("after the shell");
  EXPECT_EQ(h.ReadFile("LOGS/TSHT3.LOG"), std::string(79, '=') +
                                              "\r\n"
                                              "TSHT3.LOG   LARKSPR 4.00a - 12-23-2026  14:00:00\r\n"
                                              "before the shell\r\n"
                                              "after the shell\r\n");
}

// With the switch off, opening the log and writing a line leave no text behind, so callers need
// not test the switch themselves.
TEST_F(DoorLogTest, TroubleshootLinesNeedTheSwitch) {
  Session().TroubleshootLog = false;
  OpenTroubleshootLog(false);
  WriteTroubleshootLine("not wanted");
  EXPECT_EQ(h.ReadFile("LOGS/TSHT3.LOG"), "");
}

TEST_F(DoorLogTest, ATroubleshootLogThatCannotBeOpenedIsReported) {
  Session().TroubleshootLog = true;
  Config().LogDir = "C:\\NOSUCH\\";
  OpenTroubleshootLog(true);
  // The failed open leaves the log pointer null, and a line written after that has to be passed
  // over without trouble.
  WriteTroubleshootLine("nowhere to go");
  EXPECT_NE(h.screen.Text().find("Error writing logfile!"), std::string::npos);
  EXPECT_EQ(Door().resources.troubleshoot_log, nullptr);
}

// A whole local call: first lines of events in column 1, the others indented
// by five blanks, nothing else in between.
TEST(DoorLogCallTest, ACallLeavesExactlyTheEventLines) {
  DoorHarness door;
  door.WriteConfig(testing::TestConfigText());
  door.SkipNewCallerScreens();
  // The keys are queued before the call because RunCall returns only once the call is over.
  door.keyboard.Type(" Q\r");  // the new caller's pause, then Q at the menu
  // The command line gives no node number, so both file names come without a digit. /TS turns on
  // the troubleshoot log.
  ASSERT_EQ(door.RunCall("/TS"), 0);
  EXPECT_EQ(door.ReadFile("DOOR/LKSP.LOG"),
            std::string(79, '-') +
                "\r\n"
                "Door opened 12-23-2026 at 14:00:00     LKSP+ 4.00a\r\n"
                "Jane Doe online locally - 12-23-2026 - 14:00:00\r\n"
                "     NEW USER at 14:00:00\r\n"
                "     Logged off 12-23-2026 - 14:00:00\r\n");
  EXPECT_EQ(door.ReadFile("DOOR/TSHT.LOG"),
            std::string(79, '=') +
                "\r\nTSHT.LOG   LARKSPR 4.00a - 12-23-2026  14:00:00\r\n"
                // conference 1's trace: its user file does not exist here
                "Conf:1  --- Rec1:-2 Rec2:0 Active:0 LastRead:-1\r\n");
}

}  // namespace
}  // namespace lark
