/*
 * Covers the end of a call: the farewell text, hanging up, going back to the home directory, and
 * the time lock that turns callers away during mail hours. Both ways out end in an exit, which the
 * two helpers catch and turn into a value a test can compare. What happened is then read from the
 * fake line, the local screen and the node's log. The fixture's caller has a lower security level
 * than the sysop, so the time lock applies unless a test raises it.
 */
#include "session/leave_door.h"

#include <gtest/gtest.h>

#include "session/door_context.h"
#include "session/session_test_support.h"

namespace lark::testing {
namespace {

class LeaveDoorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The trailing blanks are deliberate: the messages must show the name without them, as in
    // "Returning to Test Board...".
    Config().BbsName = "Test Board  ";
    Config().SysopSecurity = 10;
    // The start is later than the end, so by default the locked period runs across midnight.
    Config().TimeLockStart = "22:00";
    Config().TimeLockEnd = "06:00";
    Session().NodeId = '1';
    Session().FirstName = "John";
    Session().Security = 5;
    Session().TimeLeft = "60";
    ASSERT_EQ(OpenOwnDriver(std::make_unique<FakeTransport>(door.line),
                            "COM1:2400,N,8,1,rb1024,XON", &Door().line),
              0);
  }
  // Runs the exit to its end and gives back its status, which these tests expect to be 0 with or
  // without a hang-up.
  int Leave(bool hang_up) {
    return RunUntilExit([hang_up] { LeaveDoor(hang_up); });
  }
  // Sets the clock to a full minute and reports whether the check ended the call. Only DoorExit
  // counts as locked out; another exception would go on and fail the test.
  bool LockedOutAt(int hour, int minute) {
    door.clock.Set(LocalDateTime{2026, 12, 23, hour, minute, 0});
    try {
      CheckTimeLock();
    } catch (const DoorExit&) {
      return true;
    }
    return false;
  }
  DoorHarness door;
};

TEST_F(LeaveDoorTest, ReturnsToTheBbsWithoutHangingUpWhenNotAllowed) {
  // The configuration outranks the request: the caller asks to hang up, yet DTR is not touched.
  // The line is closed all the same, since the door is finished with it.
  Config().HangupAllowed = 'N';
  EXPECT_EQ(Leave(true), 0);
  EXPECT_NE(door.line->output.find(
                "\r\nThank you for using Larkspur!\r\n\r\nReturning to Test Board...\r\n"),
            std::string::npos);
  EXPECT_TRUE(door.line->dtr_changes.empty());
  EXPECT_EQ(door.ReadFile("DOOR/LKSP1.LOG").find("DTR dropped"), std::string::npos);
  EXPECT_TRUE(door.line->closed);
}

TEST_F(LeaveDoorTest, HangsUpByDroppingDtr) {
  Config().HangupAllowed = 'Y';
  EXPECT_EQ(Leave(true), 0);
  EXPECT_NE(door.line->output.find("Logging off Test Board..."), std::string::npos);
  // DTR goes down and comes up again, in that order, so the port is not left with the signal low.
  EXPECT_EQ(door.line->dtr_changes, (std::vector<bool>{false, true}));
  std::string log = door.ReadFile("DOOR/LKSP1.LOG");
  EXPECT_NE(
      log.find(
          "     DTR dropped by door ('G' or 'E' option chosen)\r\n     Logged off 12-23-2026 - "),
      std::string::npos)
      << log;
}

TEST_F(LeaveDoorTest, LocalModeSendsNothingAndRestoresTheHomeDirectory) {
  Session().LocalMode = true;
  Session().HomeDrive = 'C';
  Session().HomeDir = "C:\\DOOR";
  // Writing a file in it makes the directory exist, so that the change into LOCAL below can
  // succeed.
  door.WriteFile("DOOR/LOCAL/.keep", "");
  ASSERT_EQ(Files().ChangeDirectory("LOCAL"), 0);
  int last_logons = 0;
  // Counts the calls, because the last logon must be updated exactly once on the way out.
  Door().hooks.update_last_logon = [&] { ++last_logons; };
  door.screen.PutText(LocalScreen::kStatusRow, 1, "John Smith - Mins: 60", 0x1F);
  EXPECT_EQ(Leave(true), 0);
  EXPECT_EQ(door.line->output, "");
  EXPECT_EQ(Files().CurrentDirectory(), "C:\\DOOR");
  EXPECT_EQ(last_logons, 1);
  // The status line is gone, in the screen's plain colours.
  EXPECT_EQ(door.screen.RowText(LocalScreen::kStatusRow), "");
  EXPECT_EQ(door.screen.AttributeAt(LocalScreen::kStatusRow, 1), 0x07);
  EXPECT_EQ(door.screen.AttributeAt(LocalScreen::kStatusRow, 79), 0x07);
}

// Both ends belong to the locked period, to the minute. With 22:00 to 06:00, 23:30 is after the
// start and 05:59 before the end, so both are locked; 06:00 is still locked, while 06:01 and 21:59
// are free.
TEST_F(LeaveDoorTest, TimeLockAcrossMidnight) {
  EXPECT_TRUE(LockedOutAt(23, 30));
  EXPECT_TRUE(LockedOutAt(5, 59));
  EXPECT_TRUE(LockedOutAt(6, 0));
  EXPECT_FALSE(LockedOutAt(6, 1));
  EXPECT_FALSE(LockedOutAt(21, 59));
  EXPECT_NE(door.line->output.find("Sorry John, we are processing mail right now.\r\n"
                                   "Please feel free to try again later.\r\n"),
            std::string::npos);
  EXPECT_NE(door.ReadFile("DOOR/LKSP1.LOG").find("     Timelock active - logging user OFF.\r\n"),
            std::string::npos);
}

// Inside one day both ends count as well, so 03:30 is locked and 03:31 is not. Equal times mean no
// lock at all, not a lock of one minute, and empty times behave the same way.
TEST_F(LeaveDoorTest, TimeLockWithinOneDayAndEmptyOrEqualTimes) {
  Config().TimeLockStart = "02:00";
  Config().TimeLockEnd = "03:30";
  EXPECT_TRUE(LockedOutAt(2, 0));
  EXPECT_TRUE(LockedOutAt(3, 30));
  EXPECT_FALSE(LockedOutAt(3, 31));
  Config().TimeLockEnd = "02:00";
  EXPECT_FALSE(LockedOutAt(2, 0));
  Config().TimeLockStart = Config().TimeLockEnd = "";
  EXPECT_FALSE(LockedOutAt(0, 0));
}

TEST_F(LeaveDoorTest, SysopBypassesTheTimeLock) {
  // Equal to the sysop level is enough for the bypass; the level need not be higher.
  Session().Security = 10;
  door.keyboard.Type(" ");  // a local key cuts the pause short
  EXPECT_FALSE(LockedOutAt(23, 0));
  const std::string& out = door.line->output;
  EXPECT_NE(out.find("TimeLock is ACTIVE!  Your security level of 10 indicates that\r\n"
                     "you have access to this door at all times, John, so we are\r\n"
                     "bypassing this restriction.  Please be aware that we might be\r\n"
                     "processing mail!\r\n"),
            std::string::npos);
  EXPECT_NE(out.find("Pausing 10 seconds..."), std::string::npos);
  EXPECT_NE(door.ReadFile("DOOR/LKSP1.LOG").find("     Timelock bypassed!\r\n"), std::string::npos);
  // The clock was set to second 0, so a value below 2 shows that the key ended the ten-second
  // pause early.
  EXPECT_LT(door.clock.Now().second, 2);
}

}  // namespace
}  // namespace lark::testing
