// The door's own main-menu commands that join several parts of the door.
#include "app/menu_commands.h"

#include <gtest/gtest.h>

#include <string>

#include "rbbs/conference_state.h"
#include "rbbs/door_user_session.h"
#include "rbbs/rbbs_raw.h"
#include "session/door_context.h"
#include "support/door_harness.h"

namespace lark::testing {
namespace {

// The letters are gathered in the table's own order, by character code, so ? (63) comes before C
// (67), unlike in the prompt, where it stands last.
TEST(MenuCommands, EveryMenuLetterHasItsAction) {
  const MenuCommands commands = DoorMenuCommands();
  std::string letters;
  for (const auto& [letter, action] : commands) {
    letters += letter;
    // A letter can be in the table with an empty action, which tests as false.
    EXPECT_TRUE(action) << letter;
  }
  EXPECT_EQ(letters, "?CDEGHIPQRUWX");
}

// The two numbers come from different files: 1234 from the message file's checkpoint, 77 from the
// sysop's own user record.
TEST(MenuCommands, SysopInformationShowsConferenceOnesNumbersAndMakesItCurrent) {
  DoorHarness door;
  door.WriteConfig(TestConfigText());
  door.SkipNewCallerScreens();
  rawfile::UserRecord sysop;
  sysop.name = "JANE DOE";
  sysop.last_read = 77;
  door.WriteFile("BBS/USERS", sysop.Bytes());
  rawfile::Checkpoint checkpoint;
  checkpoint.highest = 1234;
  door.WriteFile("BBS/MESSAGES", checkpoint.Bytes());
  // Conference 1 among the caller's conferences, and no conference current,
  // before the sysop asks.
  door.steps.commands['Z'] = [] {
    SetConferenceActive(Profile().ActiveFlags, 1, true);
    ForgetCurrentConference();
  };

  door.keyboard.Type(" Z\rI\r Q\r");
  ASSERT_EQ(door.RunCall(""), 0) << door.screen.Text();
  const std::string text = door.screen.Text();
  EXPECT_NE(text.find("Highest message # in MAIN .......: 1234\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Last msg # YOU read in MAIN .....: 77\n"), std::string::npos) << text;
  EXPECT_EQ(CurrentConf().CurrentConference, 1);
}

}  // namespace
}  // namespace lark::testing
