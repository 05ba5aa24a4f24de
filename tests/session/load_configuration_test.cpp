/*
 * Runs whole calls through the harness to check how the door starts: finding and checking the
 * configuration file, reading the door information file, choosing the network type, opening the
 * port and loading the optional side files. A failing start must end with a nonzero status and
 * leave its reason on the screen, in the node's log or in Session().StartupFailure. A good start
 * is judged by the values left in Session(), Config() and Door() after the call. Files have to be
 * written and keys queued before RunCall, which returns when the call has ended.
 */
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "session/door_context.h"
#include "session/door_info_file.h"
#include "session/session_test_support.h"

namespace lark::testing {
namespace {

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

TEST(LoadConfigurationFailures, MissingConfigurationFile) {
  DoorHarness door;
  // Nothing is written to the door directory beforehand, so the search for the configuration
  // fails. The sysop gets the DOS path and, in the log, also the host folder that was really
  // searched.
  EXPECT_NE(door.RunCall(""), 0);
  std::string screen = door.screen.Text();
  EXPECT_TRUE(
      Contains(screen, "Configuration file C:\\DOOR\\LKSP.CFG not found in current directory."))
      << screen;
  EXPECT_TRUE(Contains(screen, "Run LarkCFG.EXE to create C:\\DOOR\\LKSP.CFG."));
  std::string log = door.ReadFile("DOOR/LKSP.LOG");
  EXPECT_TRUE(
      Contains(log,
               "** Error: Configuration file 'C:\\DOOR\\LKSP.CFG' does not exist in current\r\n"
               "          DOS subdirectory: 'C:\\DOOR'.\r\n"
               "          Host folder searched: '" +
                   door.HostPath("DOOR") + "'.\r\n"))
      << log;
  EXPECT_EQ(Config().BbsName, "RBBS-PC");
  // The same reason is kept in the session as one line of text, for a program that started the
  // door and cannot see its screen.
  EXPECT_EQ(Session().StartupFailure,
            "configuration file C:\\DOOR\\LKSP.CFG not found (host folder "
            "searched: '" +
                door.HostPath("DOOR") + "')");
}

// Runs a call in a child process that has given up root, so that a file
// without read permission really cannot be read; returns its exit status and
// leaves the child's local screen in DOOR/SCREEN.TXT.
int RunCallWithoutRoot(DoorHarness& door, const std::string& command_line) {
  // The child works on its own copy of the memory, so its local screen is lost to the parent; that
  // is why it goes out through a file. The parent can see the files and the exit status and
  // nothing else of the run.
  pid_t child = fork();
  if (child == 0) {
    // File permissions do not stop root, so a test run as root has to become an ordinary user. For
    // other users the permissions already apply and the step is skipped.
    if (geteuid() == 0) {
      // These rights must be opened while the process is still root. Afterwards the child needs to
      // pass through the harness's root and create its log and SCREEN.TXT in DOOR.
      chmod(door.root().c_str(), 0755);
      chmod(door.HostPath("DOOR").c_str(), 0777);
      // The group goes first, because after setuid the process no longer has the right to change
      // it. Status 97 tells a setup that failed from a door that failed.
      if (setgid(65534) != 0 || setuid(65534) != 0) _exit(97);
    }
    int status = door.RunCall(command_line);
    door.WriteFile("DOOR/SCREEN.TXT", door.screen.Text());
    // _exit leaves without running the exit handlers and without flushing the buffers copied from
    // the parent, which would otherwise repeat the test program's own output.
    _exit(status);
  }
  int status = 0;
  waitpid(child, &status, 0);
  // Gives 98 when the child did not end by itself, for example through a signal, so a crash is not
  // taken for a status of the door.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 98;
}

TEST(LoadConfigurationFailures, UnreadableConfigurationFile) {
  DoorHarness door;
  door.WriteConfig(TestConfigText());
  // Takes away all rights before the fork, while this process still owns the file. The file
  // exists, so the door must report that it cannot open it and not that it was not found.
  ASSERT_EQ(chmod(door.HostPath("DOOR/LKSP.CFG").c_str(), 0), 0);
  int status = RunCallWithoutRoot(door, "");
  ASSERT_NE(status, 97) << "could not give up root";
  EXPECT_EQ(status, 1);
  std::string screen = door.ReadFile("DOOR/SCREEN.TXT");
  EXPECT_TRUE(Contains(
      screen, "Unable to open configuration file C:\\DOOR\\LKSP.CFG with network type 'NB '."))
      << screen;
  EXPECT_TRUE(Contains(screen, "DOS SHARE *WAS* detected."));
  std::string log = door.ReadFile("DOOR/LKSP.LOG");
  EXPECT_TRUE(Contains(log,
                       "** Error: Unable to open configuration file 'C:\\DOOR\\LKSP.CFG'.\r\n"
                       "          Error 75\r\n"
                       "          Current DOS subdirectory: 'C:\\DOOR'.\r\n"))
      << log;
}

TEST(LoadConfigurationFailures, TruncatedConfigurationFileIsRefused) {
  DoorHarness door;
  door.WriteConfig(TestConfigText());
  std::string bytes = door.ReadFile("DOOR/LKSP.CFG");
  // Ten bytes off the end are enough: the file is refused as a whole and not used as far as it
  // goes.
  door.WriteFile("DOOR/LKSP.CFG", bytes.substr(0, bytes.size() - 10));
  EXPECT_NE(door.RunCall(""), 0);
  EXPECT_TRUE(Contains(door.ReadFile("DOOR/LKSP.LOG"), "is damaged"));
}

// Every record the header counts must be whole: one byte short of the last
// is a damaged file, bytes past the last are not a conference.
TEST(LoadConfigurationFailures, TheLastConferenceMustBeWhole) {
  DoorHarness door;
  door.WriteConfig(TestConfigText("", "\n[conference 2]\nName = LAST\nMsgFile = C:\\BBS\\L\n"));
  const std::string bytes = door.ReadFile("DOOR/LKSP.CFG");
  // Makes sure the file is exactly the header and two records long. Without that, taking off one
  // byte might hit something other than the last conference.
  ASSERT_EQ(bytes.size(), kDoorConfigSize + 2 * kConferenceRecordSize);
  door.WriteFile("DOOR/LKSP.CFG", bytes.substr(0, bytes.size() - 1));
  EXPECT_NE(door.RunCall(""), 0);
  EXPECT_TRUE(Contains(door.ReadFile("DOOR/LKSP.LOG"),
                       "is damaged: it holds fewer conferences than its header says."));

  DoorHarness whole;
  whole.WriteConfig(TestConfigText("", "\n[conference 2]\nName = LAST\nMsgFile = C:\\BBS\\L\n"));
  // Adds a full record's worth of bytes and five more behind the last conference. The number of
  // conferences comes from the header, so the table must still hold two and not three.
  whole.WriteFile("DOOR/LKSP.CFG", bytes + std::string(kConferenceRecordSize + 5, 'Z'));
  whole.keyboard.Type(" Q\r");
  ASSERT_EQ(whole.RunCall(""), 0);
  ASSERT_EQ(Door().conferences.size(), 2);
  EXPECT_EQ(Door().conferences.Get(1).Name, "MAIN");
  EXPECT_EQ(Door().conferences.Get(2).Name, "LAST");
  EXPECT_EQ(Door().conferences.Get(2).MsgFile, "C:\\BBS\\L");
}

TEST(LoadConfigurationFailures, BadDefaultArchiver) {
  DoorHarness door;
  // A default archiver outside the supported ones stops the start. The screen names the extension
  // for the caller to pass on, while the log has a wording of its own.
  door.WriteConfig(TestConfigText("DefaultArchiver = RAR\n"));
  EXPECT_NE(door.RunCall(""), 0);
  // The text is longer than a screen row: it wraps on the 80-column screen.
  EXPECT_TRUE(
      Contains(door.screen.Text(),
               "Invalid compressed file extension <RAR> in configuration file.  Please notify sy\n"
               "sop."))
      << door.screen.Text();
  EXPECT_TRUE(Contains(door.ReadFile("DOOR/LKSP.LOG"),
                       "** Error: Default file compression (RAR) is not supported.\r\n"));
}

TEST(LoadConfigurationFailures, MissingDoorInformationFile) {
  DoorHarness door;
  door.WriteConfig(TestConfigText());
  // The 4 on the command line is the node and becomes part of both file names and of the log's
  // name. The message on the screen names DINF4.DEF, the second name tried; the log gives both
  // names and both folders.
  EXPECT_NE(door.RunCall("4"), 0);
  EXPECT_TRUE(Contains(door.screen.Text(), "Unable to open DINF4.DEF... exiting."));
  const std::string looked =
      "Looked for DORINFO4.DEF and DINF4.DEF in 'C:\\DOOR', '" + door.HostPath("DOOR") + "'.";
  EXPECT_TRUE(Contains(door.ReadFile("DOOR/LKSP4.LOG"),
                       "Unable to open DINF4.DEF... exiting.\r\n     " + looked + "\r\n"))
      << door.ReadFile("DOOR/LKSP4.LOG");
  EXPECT_TRUE(Contains(Session().StartupFailure, "DORINFO4.DEF and DINF4.DEF"));
}

// A door information file without the caller's name or the minutes left
// would start a call for nobody: it is refused before the caller's files are
// looked at, with one log line saying what it lacks.
TEST(LoadConfigurationFailures, IncompleteDoorInformationFileIsRefused) {
  const std::string whole = DoorInfoText();
  // Returns the first n lines with their CR LF; 0 gives an empty text. n must not be larger than
  // the number of lines, because a failed search gives npos and adding 2 would wrap round to
  // position 1.
  auto first_lines = [&](int n) {
    size_t at = 0;
    for (int i = 0; i < n; ++i) at = whole.find("\r\n", at) + 2;
    return whole.substr(0, at);
  };
  struct Case {
    std::string text;
    const char* lacks;
  } cases[] = {
      {"", "it has 0 of its 13 lines"},
      {first_lines(4), "it has 4 of its 13 lines"},
      {first_lines(11), "it has 11 of its 13 lines"},
      {DoorInfoText("COM1", "2400 BAUD,N,8,1", "  ", "SMITH"),
       "line 7, the caller's first name, is blank"},
      {[&] {
         std::string t = whole;
         t.replace(t.find("\r\n60\r\n"), 6, "\r\n \r\n");
         return t;
       }(),
       "line 12, the minutes left, is blank"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lacks);
    // A new harness for each case, so that neither the log nor the files of the case before can
    // satisfy a check.
    DoorHarness door;
    door.WriteConfig(TestConfigText());
    door.WriteFile("DOOR/DORINFO1.DEF", c.text);
    EXPECT_EQ(door.RunCall("1"), 1);
    const std::string log = door.ReadFile("DOOR/LKSP1.LOG");
    EXPECT_TRUE(Contains(log, "** Error: Door information file 'DORINFO1.DEF' is incomplete: "))
        << log;
    EXPECT_TRUE(Contains(log, c.lacks)) << log;
    EXPECT_FALSE(Contains(log, "online at")) << log;
    EXPECT_FALSE(Contains(log, "NEW USER")) << log;
    EXPECT_TRUE(Contains(Session().StartupFailure, c.lacks)) << Session().StartupFailure;
    // No user file was made and no byte was sent, so the refusal came before the caller was
    // registered or greeted.
    EXPECT_FALSE(door.Exists("DOOR/LUSR.LKS"));
    EXPECT_TRUE(door.line->output.empty());
  }
  // The thirteenth line (FOSSIL) may be missing: a file of twelve still starts the call.
  DoorHarness door;
  door.WriteConfig(TestConfigText());
  door.WriteFile("DOOR/DORINFO1.DEF", first_lines(12));
  door.keyboard.Type(" Q\r");
  EXPECT_EQ(door.RunCall("1"), 0);
  EXPECT_TRUE(Session().StartupFailure.empty());
}

TEST(LoadConfigurationFailures, PortThatCannotBeOpened) {
  DoorHarness door;
  door.WriteConfig(TestConfigText("CommMethod = R\n"));
  door.WriteFile("DOOR/DORINFO1.DEF", DoorInfoText("COM1", "9600 BAUD,N,8,1"));
  // Makes the harness refuse the port with error 68. The speed in the message, 9600, comes from
  // the door information file, and the RTS at its end goes with the configured method R.
  door.line_open_error = 68;
  EXPECT_NE(door.RunCall("1"), 0);
  const std::string text = "Error opening communications port using 'COM1:9600,N,8,1,rb1024,RTS'.";
  EXPECT_TRUE(Contains(door.screen.Text(), text)) << door.screen.Text();
  EXPECT_TRUE(Contains(door.ReadFile("DOOR/LKSP1.LOG"), "     " + text + "\r\n"));
}

TEST(LoadConfigurationFailures, NetBiosWithoutShare) {
  DoorHarness door;
  door.WriteConfig(TestConfigText());
  door.WriteFile("DOOR/DORINFO1.DEF",
                 DoorInfoText("COM1", "2400 BAUD,N,8,1", "JOHN", "SMITH", 2, 5, 60, /*network=*/6));
  // Network type 6 relies on SHARE for file locking, so the start has to stop when SHARE is not
  // loaded. By then the line is open, and the caller is told the reason as well as the log.
  Door().platform.system.share_loaded = false;
  EXPECT_NE(door.RunCall("1"), 0);
  EXPECT_TRUE(
      Contains(door.line->output,
               "\r\nERROR!!  NetBIOS specified, but SHARE not detected!  PROGRAM TERMINATED!\r\n"));
  EXPECT_TRUE(
      Contains(door.ReadFile("DOOR/LKSP1.LOG"), "     SHARE not loaded.  Program terminated.\r\n"));
}

class LoadConfigurationTest : public ::testing::Test {
 protected:
  // Queues the keys for a complete call: the blank ends the pause, Q and Enter leave the main
  // menu. They have to be there before the call starts, as nothing else would answer it. The
  // default command line is node 1, so most tests write DORINFO1.DEF.
  int Run(const std::string& command_line = "1") {
    door.keyboard.Type(" Q\r");  // the pause, then Q at the main menu
    return door.RunCall(command_line);
  }
  DoorHarness door;
};

// Both files exist, so the general one would also have worked. The board's name in the farewell
// proves that the node's file was the one in use to the end of the call.
TEST_F(LoadConfigurationTest, NodeSpecificConfigurationWins) {
  door.WriteConfig(TestConfigText());
  door.WriteConfig(TestConfigText("BbsName = Node Three Board\n"), "DOOR/LKSP3.CFG");
  door.WriteFile("DOOR/DORINFO3.DEF", DoorInfoText());
  ASSERT_EQ(Run("3"), 0);
  EXPECT_EQ(Session().ConfigFilePath, "C:\\DOOR\\LKSP3.CFG");
  EXPECT_TRUE(Contains(door.line->output, "Returning to Node Three Board..."));
}

// The rule looks at the first two characters: 30000 begins with 30 and therefore counts as 300.
// The letters and digits after the speed are taken over as parity, data bits and stop bits.
TEST_F(LoadConfigurationTest, SpeedLinesBeginningWith30AreAlways300) {
  door.WriteConfig(TestConfigText());
  door.WriteFile("DOOR/DORINFO1.DEF", DoorInfoText("COM1", "30000 BAUD,O,7,2"));
  ASSERT_EQ(Run(), 0);
  EXPECT_EQ(Session().DorinfoBaud, 300);
  EXPECT_EQ(Session().Parity, "O");
  EXPECT_EQ(Session().DataBits, "7");
  EXPECT_EQ(Session().StopBits, "2");
}

// DINF1.DEF has the same layout as DORINFO1.DEF and is read in its place. The caller's name
// arrives in capitals and is kept as Mary.
TEST_F(LoadConfigurationTest, DinfFileIsUsedWhenDorinfoIsMissing) {
  door.WriteConfig(TestConfigText());
  door.WriteFile("DOOR/DINF1.DEF", DoorInfoText("COM1", "1200 BAUD,N,8,1", "MARY", "JONES"));
  ASSERT_EQ(Run(), 0);
  EXPECT_EQ(Session().FirstName, "Mary");
  EXPECT_EQ(Session().DorinfoBaud, 1200);
}

// The first name SYSOP decides, whatever the last name is. The caller takes on the sysop's real
// name and level: the file says 3, the session ends up with 10. Messages still go under SYSOP,
// while the user record is looked for under JANE DOE.
TEST_F(LoadConfigurationTest, CallerNamedSysopBecomesTheSysop) {
  door.WriteConfig(TestConfigText());
  door.WriteFile("DOOR/DORINFO1.DEF", DoorInfoText("COM1", "2400 BAUD,N,8,1", "SYSOP", "X", 2, 3));
  ASSERT_EQ(Run(), 0);
  EXPECT_EQ(Session().FirstName, "Jane");
  EXPECT_EQ(Session().LastName, "Doe");
  EXPECT_EQ(Session().MessageName, PadRightForTest("SYSOP"));
  EXPECT_EQ(Session().UserName, PadRightForTest("JANE DOE"));
  EXPECT_EQ(Session().Security, 10);
}

TEST_F(LoadConfigurationTest, TransferFileFromVariableWithTrailingBlank) {
  door.WriteConfig(TestConfigText("XferEnvVar = xferlk\n"));
  door.WriteFile("DOOR/DORINFO1.DEF", DoorInfoText());
  // The variable's name really ends in a blank, and it is in capitals although the configuration
  // has it in small letters. The lookup has to cope with both, and the blanks before the value
  // must be dropped.
  ASSERT_EQ(setenv("XFERLK ", "  C:\\XFER\\RESULT.DEF", 1), 0);
  ASSERT_EQ(Run(), 0);
  unsetenv("XFERLK ");
  EXPECT_EQ(Session().XferFile, "C:\\XFER\\RESULT.DEF");
}

TEST_F(LoadConfigurationTest, TransferFileDefaultsToNodeName) {
  // No such variable is set, so the name is built from the node number instead: XFER-1.DEF.
  door.WriteConfig(TestConfigText("XferEnvVar = LKNOSUCHVAR\n"));
  door.WriteFile("DOOR/DORINFO1.DEF", DoorInfoText());
  ASSERT_EQ(Run(), 0);
  EXPECT_EQ(Session().XferFile, "XFER-1.DEF");
}

TEST_F(LoadConfigurationTest, TimingFileWithShortIdleLimitGivesAllDefaults) {
  door.WriteConfig(TestConfigText());
  door.WriteFile("DOOR/DORINFO1.DEF", DoorInfoText());
  // Lines beginning with a semicolon are comments, so the values are 20, 8 and 60. The idle limit
  // of 60 is too short, and that rejects the whole file: the first two values fall back to 10 and
  // 4 along with it, not just the idle limit.
  door.WriteFile("DOOR/LKSP.TIM", "; timing\r\n20\r\n8\r\n60\r\n");
  ASSERT_EQ(Run(), 0);
  EXPECT_EQ(Session().CountdownNormal, 10);
  EXPECT_EQ(Session().CountdownExpert, 4);
  EXPECT_EQ(Session().IdleLimit, 180);
}

TEST_F(LoadConfigurationTest, TimingFileValuesAndNodeSpecificSideFile) {
  door.WriteConfig(TestConfigText());
  door.WriteFile("DOOR/DORINFO1.DEF", DoorInfoText());
  door.WriteFile("DOOR/LKSP.TIM", "30\r\n5\r\n120\r\n");
  // The node's file replaces the general one completely; values are not mixed from both. Two
  // comment lines before the first value show that more than one may be skipped.
  door.WriteFile("DOOR/LKSP1.TIM", "; node 1\r\n; more\r\n20\r\n6\r\n240\r\n");
  ASSERT_EQ(Run(), 0);
  EXPECT_EQ(Session().TimFilePath, "C:\\DOOR\\LKSP1.TIM");
  EXPECT_EQ(Session().CountdownNormal, 20);
  EXPECT_EQ(Session().CountdownExpert, 6);
  EXPECT_EQ(Session().IdleLimit, 240);
}

TEST_F(LoadConfigurationTest, SwapFileNeedsAllThreeValues) {
  door.WriteConfig(TestConfigText());
  door.WriteFile("DOOR/DORINFO1.DEF", DoorInfoText());
  // Leaving out the comments, the file holds two values where three are needed. Swapping is then
  // switched off, and the call itself goes on.
  door.WriteFile("DOOR/LKSP.SWP", "; shell\r\n/bin/sh\r\n; prefix\r\n-c\r\n");
  ASSERT_EQ(Run(), 0);
  EXPECT_TRUE(Session().SwapDisabled);
}

TEST_F(LoadConfigurationTest, FossilThatDoesNotAnswerFallsBackToOwnDriver) {
  door.WriteConfig(TestConfigText("CommMethod = F\n"));
  door.WriteFile("DOOR/DORINFO1.DEF", DoorInfoText());
  int opens = 0;
  // Replaces the harness's way of opening a port, so that the first try fails and the next one
  // succeeds. The counter is captured by reference and raised after the comparison, which makes
  // the first call see 0 and later calls a higher number.
  Door().platform.open_line = [&](std::string_view, std::unique_ptr<LineTransport>* transport) {
    if (opens++ == 0) return 68;  // the FOSSIL attempt finds no port
    *transport = std::make_unique<FakeTransport>(door.line);
    return 0;
  };
  ASSERT_EQ(Run(), 0);
  // The session must record the change of driver, because the configuration still asks for FOSSIL.
  // The greeting on the line shows that the second driver really carries the call.
  EXPECT_FALSE(Session().UseFossil);
  std::string log = door.ReadFile("DOOR/LKSP1.LOG");
  EXPECT_TRUE(Contains(log, "\r\n     Could not initialize FOSSIL driver.\r\n")) << log;
  EXPECT_TRUE(Contains(door.line->output, "Welcome, John Smith!"));
}

// The network type of the door information file, under DOS and under OS/2
// (a version number above 1000: 2030 is OS/2 2.30), with no DESQview
// answering.
TEST(LoadConfigurationNetwork, TypeFromTheDoorInformationFileUnderDosAndOs2) {
  struct Case {
    int dos_version;
    int stored_type;
    int network_type;
    const char* op_status;
    const char* logged;  // empty: nothing about DESQview is logged
    const char* os_text;
  };
  // Type 0 stays DOS under DOS but becomes NetBIOS, 6, under OS/2. Type 4 needs DESQview; as none
  // answers, it falls back to what type 0 gives on that system, 0 or 6, and the log says so. The
  // DOS number is the version times 100, so 622 is shown as 6.22.
  const Case cases[] = {
      {622, 0, 0, "DOS", "", "DOS version 6.22"},
      {2030, 0, 6, "NB ", "", "OS/2 version 2.30"},
      {622, 6, 6, "NB ", "", "DOS version 6.22"},
      {622, 4, 0, "DOS", "     DESQView not found.  Switching to DOS\r\n", "DOS version 6.22"},
      {2030, 4, 6, "NB ", "     DESQView not found.  Switching to NetBIOS under OS/2\r\n",
       "OS/2 version 2.30"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.dos_version) + " type " + std::to_string(c.stored_type));
    DoorHarness door;
    // Set after the harness is made and before the call, because the start reads the version while
    // it picks the network type.
    Door().platform.system.dos_version = c.dos_version;
    door.WriteConfig(TestConfigText());
    door.WriteFile("DOOR/DORINFO1.DEF", DoorInfoText("COM1", "2400 BAUD,N,8,1", "JOHN", "SMITH", 2,
                                                     5, 60, c.stored_type));
    door.keyboard.Type(" Q\r");
    ASSERT_EQ(door.RunCall("1"), 0);
    EXPECT_EQ(Session().NetworkType, c.network_type);
    EXPECT_EQ(Session().OpStatus, c.op_status);
    std::string log = door.ReadFile("DOOR/LKSP1.LOG");
    if (*c.logged == '\0') {
      EXPECT_FALSE(Contains(log, "DESQView")) << log;
    } else {
      EXPECT_TRUE(Contains(log, c.logged)) << log;
    }
    EXPECT_EQ(Session().OsVersionText, c.os_text);
  }
}

TEST_F(LoadConfigurationTest, EmptyDoorFilesDirMeansTheDriveRoot) {
  door.WriteConfig(TestConfigText("DoorFilesDir =\n"));
  door.WriteFile("DOOR/DORINFO1.DEF", DoorInfoText());
  // Written at the top of the harness's tree and not in DOOR, so the idle limit of 100 can come
  // only from the drive's root. An empty directory must not be taken for the current one.
  door.WriteFile("LKSP.TIM", "15\r\n3\r\n100\r\n");
  ASSERT_EQ(Run(), 0);
  EXPECT_EQ(Config().DoorFilesDir, "\\");
  EXPECT_EQ(Session().IdleLimit, 100);
}

TEST_F(LoadConfigurationTest, MaxMessagesOutOfRangeBecomes1000) {
  // A number out of range is not cut to the nearest limit: 12000 is replaced by the default of
  // 1000.
  door.WriteConfig(TestConfigText("MaxMessages = 12000\n"));
  door.WriteFile("DOOR/DORINFO1.DEF", DoorInfoText());
  ASSERT_EQ(Run(), 0);
  EXPECT_EQ(Config().MaxMessages, 1000);
}

// The conference records are read a piece at a time: every one arrives,
// in order, however many pieces they take.
TEST_F(LoadConfigurationTest, EveryConferenceRecordIsLoadedInOrder) {
  std::string sections;
  // Large enough to take the reading past a single piece. Conference 1 comes from the basic
  // configuration text under the name MAIN, so the sections made here start at 2.
  constexpr int kConferences = 150;
  for (int n = 2; n <= kConferences; ++n) {
    sections += "\n[conference " + std::to_string(n) + "]\nName = C" + std::to_string(n) +
                "\nMsgFile = C:\\BBS\\M" + std::to_string(n) + "\n";
  }
  door.WriteConfig(TestConfigText("", sections));
  door.WriteFile("DOOR/DORINFO1.DEF", DoorInfoText());
  ASSERT_EQ(Run(), 0);
  ASSERT_EQ(Door().conferences.size(), kConferences);
  EXPECT_EQ(Door().conferences.Get(1).Name, "MAIN");
  for (int n = 2; n <= kConferences; ++n) {
    // Both fields carry the conference number, so a record that was lost, repeated or shifted at
    // the edge of a piece would show up at once.
    const ConferenceRecord record = Door().conferences.Get(n);
    EXPECT_EQ(record.Name, 'C' + std::to_string(n));
    EXPECT_EQ(record.MsgFile, "C:\\BBS\\M" + std::to_string(n));
  }
}

TEST_F(LoadConfigurationTest, WorkPathIsLoggedAndNodeDirectoryMadeThere) {
  door.WriteConfig(TestConfigText());
  door.WriteFile("DOOR/DORINFO1.DEF", DoorInfoText());
  // Creates the work directory, which has to exist before the call; the door adds just NODE1 below
  // it.
  door.WriteFile("WORK/.keep", "");
  ASSERT_EQ(Run("1 /W C:\\WORK"), 0);
  EXPECT_TRUE(door.Exists("WORK/NODE1"));
  EXPECT_TRUE(
      Contains(door.ReadFile("DOOR/LKSP1.LOG"), "     Work path specified: 'C:\\WORK'\r\n"));
}

TEST(LoadConfigurationFailures, APacketIdNamingAPathIsRefused) {
  // The ways in which a name can lead out of its directory: a backslash, a slash, a drive colon,
  // and the two dots for the parent. The last has no separator at all, so looking for separators
  // alone would let it through.
  for (const char* id : {"..\\..\\X", "SUB/X", "C:X", ".."}) {
    SCOPED_TRACE(id);
    DoorHarness door;
    door.WriteConfig(TestConfigText());
    // Written past the configuration program, which refuses it too.
    std::string cfg = door.ReadFile("DOOR/LKSP.CFG");
    // The field is 8 bytes wide at offset 165. Padding the name to that width keeps the file's
    // length and the fields behind it unchanged, so that the PacketId is the sole reason for the
    // refusal.
    cfg.replace(165, 8, PadRightForTest(id, 8));
    door.WriteFile("DOOR/LKSP.CFG", cfg);
    EXPECT_NE(door.RunCall(""), 0);
    EXPECT_TRUE(Contains(door.screen.Text(), "names a path;")) << door.screen.Text();
    EXPECT_TRUE(Contains(door.ReadFile("DOOR/LKSP.LOG"),
                         "is damaged: PacketId \"" + std::string(id) +
                             "\" names a path; it must be a plain file name."));
  }
}

TEST(DoorInfoFile, SecurityOutsideSixteenBitsIsClamped) {
  struct Case {
    const char* text;
    int16_t security;
  } cases[] = {{"5", 5},         {"-32768", -32768}, {"-32769", -32768}, {"-99999", -32768},
               {"32767", 32767}, {"32768", 32767},   {"99999", 32767},   {"65541", 32767}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    DoorHarness door;
    std::string text = DoorInfoText();
    // The line ends on both sides make the search match the line that holds nothing but 5, and not
    // a 5 within another value. They are put back around the new text, so the lines after it keep
    // their numbers.
    text.replace(text.find("\r\n5\r\n"), 5, std::string("\r\n") + c.text + "\r\n");
    door.WriteFile("DOOR/DORINFO1.DEF", text);
    // Calls the reader directly, without a configuration or a whole call, since the level is
    // settled while the file is being read.
    ASSERT_EQ(ReadDoorInfoFile("C:\\DOOR\\DORINFO1.DEF"), 0);
    EXPECT_EQ(Session().Security, c.security);
  }
}

}  // namespace
}  // namespace lark::testing
