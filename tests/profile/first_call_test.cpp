// Whole local calls on a small BBS: the start-up selects conference 1, opens
// the flags files and loads (or makes a place for) the caller's door user
// record; a second call finds the caller again.
#include <gtest/gtest.h>

#include <string>

#include "app/door_parts.h"
#include "platform/text.h"
#include "rbbs/conference_state.h"
#include "rbbs/door_user_session.h"
#include "rbbs/rbbs_raw.h"
#include "session/door_context.h"
#include "support/door_harness.h"

namespace lark::testing {
namespace {

constexpr const char* kSysop = "JANE DOE";
constexpr int kRecords = 10;

int FirstProbe(const std::string& name, int records) {
  auto c = [&](size_t i) { return static_cast<int>(static_cast<uint8_t>(name[i])); };
  return (100 * c(0) + 10 * c((name.size() + 1) / 2 - 1) + c(name.size() - 1)) % records + 1;
}

class FirstCallTest : public ::testing::Test {
 protected:
  void SetUp() override {
    door.WriteConfig(TestConfigText("NetworkKind = N\n"));
    std::string users;
    for (int n = 1; n <= kRecords; ++n) {
      rawfile::UserRecord r;
      r.name = n == FirstProbe(kSysop, kRecords) ? kSysop : "";
      r.security = 50;
      r.last_read = 77;
      users += r.Bytes();
    }
    door.WriteFile("BBS/USERS", users);
  }

  // Starts the next call on the same drive, as the BBS would.
  void NextCall() {
    Platform platform = Door().platform;
    ResetDoorContext(platform);
    InstallDoorParts();
  }

  std::string Users() { return door.ReadFile("DOOR/LUSR.LKS"); }

  DoorHarness door;
};

std::string Header() {
  std::string h(16, '\0');
  rawfile::PutInt16(h, 0, 1);
  rawfile::PutInt16(h, 2, 400);
  return h;
}

TEST_F(FirstCallTest, NewCallerGetsAPlaceAndIsFoundOnTheNextCall) {
  // What the new caller's set-up ends with: a conference chosen, a save.
  int16_t main_security = 0;
  auto setup = [&] {
    main_security = Conferences().MainSecurity;
    SetConferenceActive(Profile().ActiveFlags, 1, true);
    SaveDoorUser(false);
  };
  door.steps.new_caller_setup = setup;
  door.keyboard.Type(" Q\r");
  ASSERT_EQ(door.RunCall(""), 0) << door.screen.Text();

  EXPECT_EQ(CurrentConf().CurrentConference, 1);
  EXPECT_EQ(Conferences().Call(1).ConfUserRec, FirstProbe(kSysop, kRecords));
  // The sysop keeps the local security rather than the stored 50.
  EXPECT_EQ(main_security, 10);
  // Display codes read the caller's record of the current conference.
  const std::string record = Door().hooks.current_rbbs_user_record();
  ASSERT_EQ(record.size(), 128u);
  EXPECT_EQ(record.substr(0, 31), PadRight(kSysop, 31));
  EXPECT_TRUE(door.Exists("DOOR/LKFLAGS"));
  EXPECT_TRUE(door.Exists("BBS/IBMFLAGS"));
  EXPECT_NE(door.ReadFile("DOOR/LKSP.LOG").find("     NEW USER at "), std::string::npos);
  const std::string first = Users();
  ASSERT_EQ(first.size(), 16u + 208) << first.size();
  EXPECT_EQ(first.substr(0, 16), Header());
  EXPECT_EQ(first.substr(16, 31), PadRight(kSysop, 31));
  EXPECT_EQ(first[16 + 80], '\x01');

  NextCall();
  door.keyboard.Type("Q\r");
  const size_t log_before = door.ReadFile("DOOR/LKSP.LOG").size();
  ASSERT_EQ(door.RunCall(""), 0) << door.screen.Text();
  EXPECT_TRUE(Session().ExistingUser);
  EXPECT_EQ(Profile().record_number, 1);
  EXPECT_TRUE(IsConferenceActive(Profile().ActiveFlags, 1));
  EXPECT_EQ(door.ReadFile("DOOR/LKSP.LOG").substr(log_before).find("NEW USER"), std::string::npos);
  // Leaving stamped the date and changed nothing else.
  std::string expected = first;
  expected.replace(16 + 38, 6, "261223");
  EXPECT_EQ(Users(), expected);
  // Conference 1 is selected before the record is loaded: looking the
  // caller up there leaves the door's conference file alone.
  EXPECT_FALSE(door.Exists("BBS/USERSU.LKS"));
}

}  // namespace
}  // namespace lark::testing
