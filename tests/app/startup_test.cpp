#include <gtest/gtest.h>

#include "session/door_context.h"
#include "session/session_test_support.h"

namespace lark::testing {
namespace {

constexpr uint8_t kYellowOnBlack = 0x0E;
constexpr uint8_t kGreenOnBlack = 0x02;

int RowOf(const LocalScreen& screen, const std::string& text) {
  for (int row = 1; row <= LocalScreen::kRows; ++row) {
    if (screen.RowText(row).find(text) != std::string::npos) return row;
  }
  return 0;
}

class StartupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    door.WriteConfig(TestConfigText());
    door.SkipNewCallerScreens();
  }
  DoorHarness door;
};

TEST_F(StartupTest, LocalCallShowsBannerWelcomeAndLogsHeader) {
  door.keyboard.Type(" Q\r");  // the new caller's pause, then Q at the menu
  ASSERT_EQ(door.RunCall(""), 0);

  const LocalScreen& screen = door.screen;
  int banner = RowOf(screen, "LARKSPUR 4.00a for RBBS-PC");
  ASSERT_GT(banner, 0) << screen.Text();
  EXPECT_EQ(screen.AttributeAt(banner, 1), kYellowOnBlack);
  EXPECT_EQ(screen.RowText(banner + 1),
            "     Operating system: DOS version 6.22.  SHARE detected.");
  // A local call takes its network type from NetworkKind: blank means plain
  // DOS, so no network text stands before the connection.
  EXPECT_EQ(screen.RowText(banner + 2), "       * Local mode *");
  int welcome = RowOf(screen, "Welcome, Jane Doe!");
  ASSERT_GT(welcome, 0);
  EXPECT_EQ(screen.AttributeAt(welcome, 1), kGreenOnBlack);
  EXPECT_GT(RowOf(screen, "Thank you for using Larkspur!"), 0);
  // Nothing goes to a line in local mode.
  EXPECT_TRUE(door.line->output.empty());

  std::string log = door.ReadFile("DOOR/LKSP.LOG");
  ASSERT_EQ(log.rfind(std::string(79, '-') + "\r\n", 0), 0u) << log;
  EXPECT_NE(log.find("\r\nDoor opened 12-23-2026 at 14:00:00     LKSP+ 4.00a\r\n"),
            std::string::npos);
  EXPECT_NE(log.find("\r\nJane Doe online locally - 12-23-2026 - 14:00:00\r\n"), std::string::npos);
  EXPECT_NE(log.find("\r\n     NEW USER at 14:00:00\r\n"), std::string::npos);
  EXPECT_NE(log.find("\r\n     Logged off 12-23-2026 - "), std::string::npos);
  EXPECT_TRUE(door.Exists("DOOR/LOCAL"));
}

// Packing and the clean-ups work on the current directory: a call that
// cannot enter its work directory ends before it could touch another one.
TEST_F(StartupTest, AWorkDirectoryThatCannotBeEnteredEndsTheCall) {
  door.keyboard.Type(" Q\r");
  EXPECT_EQ(door.RunCall("/WC:\\NOWHERE\\DEEP"), 1);
  EXPECT_GT(RowOf(door.screen, "Unable to enter work directory C:\\NOWHERE\\DEEP\\LOCAL."), 0)
      << door.screen.Text();
  EXPECT_EQ(RowOf(door.screen, "Welcome, Jane Doe!"), 0);
  const std::string log = door.ReadFile("DOOR/LKSP.LOG");
  EXPECT_NE(log.find("** Error: Unable to enter work directory 'C:\\NOWHERE\\DEEP\\LOCAL'.\r\n"
                     "          Error 76\r\n"
                     "          Work directory on this host: '" +
                     door.HostPath("NOWHERE/DEEP/LOCAL") + "'.\r\n"),
            std::string::npos)
      << log;
  EXPECT_EQ(Session().StartupFailure, "unable to enter work directory C:\\NOWHERE\\DEEP\\LOCAL ('" +
                                          door.HostPath("NOWHERE/DEEP/LOCAL") + "', error 76)");
}

// A work path on a drive the host does not map says so in the log.
TEST_F(StartupTest, AWorkPathOnAnUnmappedDriveIsNamedInTheLog) {
  door.keyboard.Type(" Q\r");
  EXPECT_EQ(door.RunCall("/WQ:\\WORK"), 1);
  const std::string log = door.ReadFile("DOOR/LKSP.LOG");
  EXPECT_NE(log.find("** Error: Unable to enter work directory 'Q:\\WORK\\LOCAL'.\r\n"
                     "          Error 68\r\n"
                     "          Work directory on this host: nowhere: drive Q: is not mapped "
                     "(LARKSPUR_DRIVES).\r\n"),
            std::string::npos)
      << log;
}

TEST_F(StartupTest, RemoteCallTalksOnTheLineWithColourOnlyInAnsiModes) {
  for (int graphics : {0, 1, 2}) {
    SCOPED_TRACE(graphics);
    DoorHarness remote;
    remote.WriteConfig(TestConfigText());
    remote.SkipNewCallerScreens();
    remote.WriteFile("DOOR/DORINFO1.DEF",
                     DoorInfoText("COM1", "2400 BAUD,N,8,1", "JOHN", "SMITH", graphics));
    remote.keyboard.Type(" Q\r");  // the sysop answers for the caller
    ASSERT_EQ(remote.RunCall("1"), 0);

    const std::string& sent = remote.line->output;
    EXPECT_NE(sent.find("LARKSPUR 4.00a for RBBS-PC\r\n"), std::string::npos) << sent;
    EXPECT_NE(sent.find("Online at 2400 BPS N,8,1 "), std::string::npos);
    EXPECT_NE(sent.find("Welcome, John Smith!\r\n"), std::string::npos);
    // The local-only lines never reach the caller.
    EXPECT_EQ(sent.find("Operating system"), std::string::npos);
    EXPECT_EQ(sent.find("\x1b[1;33m") != std::string::npos, graphics >= 2);
    EXPECT_EQ(sent.find("\x1b[0;40;32m") != std::string::npos, graphics >= 2);

    const LocalScreen& screen = remote.screen;
    int banner = RowOf(screen, "LARKSPUR 4.00a for RBBS-PC");
    ASSERT_GT(banner, 0);
    EXPECT_EQ(screen.RowText(banner + 1),
              "     Operating system: DOS version 6.22.  SHARE detected.");
    EXPECT_GT(RowOf(screen, "  Online at 2400 BPS N,8,1"), 0);
    EXPECT_GT(RowOf(screen, "Welcome, John Smith!"), 0);
    EXPECT_NE(remote.ReadFile("DOOR/LKSP1.LOG").find("John Smith online at 2400 BPS - "),
              std::string::npos);
    EXPECT_TRUE(remote.Exists("DOOR/NODE1"));
  }
}

TEST_F(StartupTest, ModeSwitchesAreShownAndLogged) {
  // Auto mode never waits at the pause; its one command, E, is the first
  // thing after the greeting.
  int row = 0;
  std::string connection;
  door.steps.commands['E'] = [&] {
    row = RowOf(door.screen, "[Auto mode]");
    connection = door.screen.RowText(row);
  };
  ASSERT_EQ(door.RunCall("/A"), 0);
  EXPECT_EQ(connection, "       * Local mode * [Auto mode]");
  EXPECT_NE(door.ReadFile("DOOR/LKSP.LOG").find("\r\n     [Auto mode]\r\n"), std::string::npos);
}

TEST_F(StartupTest, ReliableLinkAndConnectBaud) {
  door.WriteFile("DOOR/DORINFO2.DEF", DoorInfoText("COM2", "14400-R,E,7,1"));
  door.keyboard.Type(" Q\r");
  ASSERT_EQ(door.RunCall("2 /CBAUD 57600"), 0);
  EXPECT_NE(door.line->output.find("Online at 57600 BPS E,7,1 (Reliable) "), std::string::npos)
      << door.line->output;
  EXPECT_EQ(Session().DorinfoBaud, 14400);
}

}  // namespace
}  // namespace lark::testing
