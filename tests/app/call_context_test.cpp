// The one context of a call: every floor's state lives in it and starts
// afresh with its one reset.
#include <gtest/gtest.h>

#include "app/door_parts.h"
#include "qwk/extraction_run.h"
#include "rbbs/conference_state.h"
#include "rbbs/door_user_session.h"
#include "session/door_context.h"
#include "support/door_harness.h"

namespace lark::testing {
namespace {

TEST(CallContext, TheOneResetStartsEveryFloorsStateAfresh) {
  DoorHarness door;
  Session().Security = 9;
  Conferences().MainSecurity = 7;
  Conferences().Call(3).ConfPacketHigh = 40;
  CurrentConf().CurrentConference = 2;
  Profile().record_number = 4;
  Config().ConferenceCount = 2;
  SetConferenceActive(Profile().ActiveFlags, 1, true);
  ASSERT_TRUE(IsConferenceActive(Profile().ActiveFlags, 1));
  Extraction().TotalExtracted = 12;
  Extraction().PersonalTotal = 3;

  const Platform platform = Door().platform;
  ResetDoorContext(platform);
  EXPECT_EQ(Door().platform.env, platform.env);
  EXPECT_EQ(Session().Security, 0);
  EXPECT_EQ(Conferences().MainSecurity, 0);
  EXPECT_EQ(Conferences().Call(3).ConfPacketHigh, 0);
  EXPECT_EQ(CurrentConf().CurrentConference, 0);
  EXPECT_EQ(Profile().record_number, 0);
  EXPECT_TRUE(Profile().ActiveFlags.empty());
  EXPECT_EQ(Extraction().TotalExtracted, 0);
  EXPECT_EQ(Extraction().PersonalTotal, 0);
  // The upcalls go with it until the door's parts are installed again.
  EXPECT_FALSE(Door().hooks.update_last_logon);
  InstallDoorParts();
  EXPECT_TRUE(Door().hooks.update_last_logon);
}

// Code may keep a reference for the length of a call, so the accessors must return the same
// address each time. The flag written through one Extraction() call and read through another
// checks the same thing by value.
TEST(CallContext, AFloorsStateIsTheSameObjectForTheWholeCall) {
  DoorHarness door;
  ConferenceState& conferences = Conferences();
  ProfileState& profile = Profile();
  Extraction().MoreWaiting = true;
  EXPECT_EQ(&Conferences(), &conferences);
  EXPECT_EQ(&Profile(), &profile);
  EXPECT_TRUE(Extraction().MoreWaiting);
}

}  // namespace
}  // namespace lark::testing
