// Whole calls: a new caller on a line goes through the first call's
// conference selection and configuration menu, and the next call finds him
// with what he chose.
#include "profile/new_caller.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/door_parts.h"
#include "platform/text.h"
#include "rbbs/conference_fixture.h"
#include "rbbs/conference_state.h"
#include "rbbs/door_user_session.h"
#include "scripted_caller.h"
#include "session/door_context.h"
#include "session/session_test_support.h"
#include "support/door_harness.h"

namespace lark::profiletest {
namespace {

using conftest::FirstProbe;
using conftest::UserFile;
using testing::DoorHarness;
using testing::DoorInfoText;
using testing::TestConfigText;
using testing::WithoutEscapes;

constexpr const char* kCaller = "JOHN SMITH";
constexpr int kRecords = 10;

// The keys must end with a line break, since the security lines follow directly. Both levels are
// 1, below the caller's 20.
std::string Conference(int n, const std::string& keys) {
  return "\n[conference " + std::to_string(n) + "]\n" + keys +
         "ReadSecurity = 1\nPostSecurity = 1\n";
}

class NewCallerTest : public ::testing::Test {
 protected:
  // Each conference serves a branch of the selection. The caller stands in the user files of MAIN,
  // FRIENDS, GAMES and SALES, but not in that of TECH, which may be joined from the door, or of
  // CLOSED, which may not. FRIENDS has an alias file and GAMES a description to search.
  void SetUp() override {
    door.WriteConfig(TestConfigText(
        "", Conference(2, "Name = TECH\nUserFile = C:\\BBS\\TECHU.DEF\nJoinAllowed = Y\n") +
                Conference(3,
                           "Name = FRIENDS\nUserFile = C:\\BBS\\FRIENDS.DEF\n"
                           "AliasFile = C:\\BBS\\ALIASES.TXT\n") +
                Conference(4,
                           "Name = GAMES\nUserFile = C:\\BBS\\GAMES.DEF\n"
                           "Description = Games and puzzles\n") +
                Conference(5, "Name = SALES\nUserFile = C:\\BBS\\SALES.DEF\n") +
                Conference(6, "Name = CLOSED\nUserFile = C:\\BBS\\OTHERS.DEF\nJoinAllowed = N\n")));
    rawfile::UserRecord caller;
    caller.name = kCaller;
    caller.security = 20;
    // The record is put in the slot that FirstProbe works out from the name; the check of the TECH
    // file after joining uses the same slot.
    const std::string member = UserFile(kRecords, {{FirstProbe(kCaller, kRecords), caller}}, true);
    for (const char* file : {"BBS/USERS", "BBS/FRIENDS.DEF", "BBS/GAMES.DEF", "BBS/SALES.DEF"}) {
      door.WriteFile(file, member);
    }
    door.WriteFile("BBS/TECHU.DEF", UserFile(kRecords, {}, true));
    door.WriteFile("BBS/OTHERS.DEF", UserFile(kRecords, {}, true));
    // The caller has used SALES through the door before.
    rawfile::DoorConfUser used;
    used.name = kCaller;
    door.WriteFile("BBS/SALES.LKS", used.Bytes());
    door.WriteFile("DOOR/DORINFO1.DEF", DoorInfoText("COM1", "2400 BAUD,N,8,1", "JOHN", "SMITH"));
  }

  // A call on COM1 with the caller following the script.
  int CallOnTheLine(const std::shared_ptr<CallerScript>& script,
                    std::string_view command_line = "1") {
    // The script is shared by the test and the transport, so its output and its count of answers
    // can still be read when the call is over. The hook is set for each call because NextCall
    // carries the platform over, and with it a hook that still holds the former script.
    Door().platform.open_line = [script](std::string_view,
                                         std::unique_ptr<LineTransport>* transport) {
      *transport = std::make_unique<ScriptedCallerTransport>(script);
      return 0;
    };
    return door.RunCall(command_line);
  }

  // Starts the next call on the same drive, as the BBS would.
  void NextCall() {
    // The platform is copied out before the context that holds it is reset, and the parts are then
    // installed anew. The files on the drive stay, and through them the second call learns what
    // the caller chose in the first.
    Platform platform = Door().platform;
    ResetDoorContext(platform);
    InstallDoorParts();
  }

  std::string Users() { return door.ReadFile("DOOR/LUSR.LKS"); }

  DoorHarness door;
};

// What the first call stores: the header, the head and one flag block.
std::string ExpectedUsers() {
  std::string file(16, '\0');
  rawfile::PutInt16(file, 0, 1);
  rawfile::PutInt16(file, 2, 400);
  // The head starts as blanks, so bytes not set below are expected to be spaces, not zeros. With
  // the 16 byte header and the 128 byte block the file comes to 224 bytes.
  std::string head(80, ' ');
  rawfile::Put(head, 0, 31, kCaller);
  head[31] = 'Q';
  head[32] = 'Z';
  head[33] = 0x29;  // D, E and F
  head[34] = 0x09;  // pointer updates after downloading and after reading
  rawfile::Put(head, 35, 3, "ZIP");
  rawfile::Put(head, 38, 6, "261223");
  head[44] = '\0';
  head.replace(53, 8, std::string(8, '\0'));
  rawfile::PutInt16(head, 61, 50);
  rawfile::PutInt16(head, 63, 20);
  std::string block(128, '\0');
  // Conference n has bit n - 1: 1 to 5 make 0x1F, and the refused conference 6 leaves 0x20 clear.
  block[0] = 0x1F;  // conferences 1 to 5
  return file + head + block;
}

TEST_F(NewCallerTest, FirstCallChoosesAndTheNextCallFindsTheChoices) {
  // Each entry pairs part of a prompt with the keys that answer it, in the order of the call. A
  // prompt that does not come leaves the answered count below the number of steps.
  auto first = std::make_shared<CallerScript>();
  first->Answer("Press any key to continue...", " ");
  first->Answer("Display conference descriptions ", "N\r");
  first->Answer("or Q to quit -> ", "T\r");
  first->Answer("([ENTER aborts])? ", "A\r");
  // 2 joins TECH, 3 asks for an alias and 6 is refused. The name sysop is turned down, hence two
  // alias answers for one conference.
  first->Answer("or Q to quit -> ", "2 3 6\r");
  first->Answer("Enter the alias you wish to use: ", "sysop\r");
  first->Answer("Enter the alias you wish to use: ", "Blue Fox\r");
  // PUZZ finds GAMES through its description, "Games and puzzles", in spite of the different case.
  first->Answer("or Q to quit -> ", "F PUZZ\r");
  first->Answer("Q)uit -> ", "\r");
  first->Answer("or Q to quit -> ", "\r");
  first->Answer("Enter your choice(s), John", "D E F\r");
  first->Answer("Enter your choice(s), John", "DEF\r");
  first->Answer("Enter your choice(s), John", "N\r");
  first->Answer("<Enter> for no change): ", "50\r");
  first->Answer("<Enter> for no change): ", "20\r");
  first->Answer("Enter your choice(s), John", "K\r");
  first->Answer("Z)modem -> ", "z\r");
  // Q ends the menu before X is reached. Had X been taken, the pointer screen would come up
  // instead of the prompt expected next.
  first->Answer("Enter your choice(s), John", "Q X\r");
  first->Answer("Your choice, John", "Q\r");
  ASSERT_EQ(CallOnTheLine(first), 0);
  ASSERT_EQ(first->answered(), first->steps()) << WithoutEscapes(first->output);

  const std::string said = WithoutEscapes(first->output);
  EXPECT_NE(said.find("As a new user of LARKSPUR, John, please select\r\nthe conferences you wish "
                      "to scan.\r\n"),
            std::string::npos);
  EXPECT_NE(said.find("This name is not available.  Try again.\r\n"), std::string::npos);
  EXPECT_NE(said.find("  Sorry, you must join conference 6 from the bbs before selecting it\r\n"),
            std::string::npos);
  EXPECT_NE(said.find("     Found >>>      4 -  GAMES  - Games and puzzles\r\n"),
            std::string::npos);
  EXPECT_EQ(Users(), ExpectedUsers());
  EXPECT_EQ(door.ReadFile("BBS/ALIASES.TXT"), "\"JOHN SMITH\", \"BLUE FOX\"\r\n");
  const std::string tech = door.ReadFile("BBS/TECHU.DEF");
  // Slot s begins at byte (s - 1) * 128. TECH's file held no caller at first, so the name found
  // there shows that joining wrote the record.
  EXPECT_EQ(tech.substr(static_cast<size_t>(FirstProbe(kCaller, kRecords) - 1) * 128, 10), kCaller);
  EXPECT_NE(door.ReadFile("DOOR/LKSP1.LOG").find("     BLUE FOX alias chosen in conference 3\r\n"),
            std::string::npos);

  NextCall();
  auto second = std::make_shared<CallerScript>();
  second->Answer("Your choice, John", "C\r");
  second->Answer("Enter your choice(s), John", "A\r");
  second->Answer("Display conference descriptions ", "N\r");
  // FRIENDS is already selected and is still so after being named twice, as the loop below checks.
  // Its stored alias is shown and not asked for again.
  second->Answer("or Q to quit -> ", "3 3\r");
  second->Answer("or Q to quit -> ", "\r");
  second->Answer("Enter your choice(s), John", "\r");
  second->Answer("Save this setup for future sessions ([Y],N)? ", "N\r");
  second->Answer("Your choice, John", "Q\r");
  ASSERT_EQ(CallOnTheLine(second), 0);
  ASSERT_EQ(second->answered(), second->steps()) << WithoutEscapes(second->output);

  EXPECT_TRUE(Session().ExistingUser);
  for (int n = 1; n <= 6; ++n) EXPECT_EQ(IsConferenceActive(Profile().ActiveFlags, n), n <= 5) << n;
  const std::string shown = WithoutEscapes(second->output);
  EXPECT_EQ(shown.find("As a new user"), std::string::npos);
  // This is the output as sent, less its escape sequences, and not a drawn screen: backspaces and
  // blanks before the line end have to match too.
  for (const char* line : {
           "D - Extract ONLY your personal mail as default ........: Yes \r\n",
           "E - Extract messages written by YOU as default ........: No \r\n",
           "F - Abort packet if no messages .......................: Yes\r\n",
           "K - Default file transfer protocol ....................: Z\r\n",
           "N - Max messages desired per packet/conference ........: 50/20\r\n",
           "1 -[MAIN     \b\b] \r\n",
           "5 -[SALES    \b\b] \r\n",
           "6 -  closed  \r\n",
           "Your alias in FRIENDS is: BLUE FOX\r\n",
       }) {
    EXPECT_NE(shown.find(line), std::string::npos) << line;
  }
  EXPECT_EQ(shown.find("permits alias names"), std::string::npos);
  // Nothing saved, the last call already today: the record is as stored.
  EXPECT_EQ(Users(), ExpectedUsers());
}

TEST_F(NewCallerTest, AutoModeSkipsThePauseButNotTheScreens) {
  // The caller answers the screens; the pause takes no key (a key typed
  // there would be the answer to the descriptions question).
  auto script = std::make_shared<CallerScript>();
  script->Answer("Display conference descriptions ", "N\r");
  script->Answer("or Q to quit -> ", "4\r");
  script->Answer("or Q to quit -> ", "\r");
  script->Answer("Enter your choice(s), John", "\r");
  CallOnTheLine(script, "1 /A");
  ASSERT_EQ(script->answered(), script->steps()) << WithoutEscapes(script->output);
  const std::string said = WithoutEscapes(script->output);
  const size_t pause = said.find("Press any key to continue...");
  ASSERT_NE(pause, std::string::npos);
  EXPECT_LT(pause, said.find("Display conference descriptions "));
  const std::string users = Users();
  ASSERT_EQ(users.size(), 16u + 80 + 128);
  EXPECT_EQ(users[16 + 32], 'N');  // the menu gave the first options
  EXPECT_EQ(users.substr(16 + 35, 3), "ZIP");
  // 0x09 is bits 0 and 3, conferences 1 and 4. SALES has a door file from earlier use and yet is
  // not set, so such a file does not by itself select a conference.
  EXPECT_EQ(static_cast<uint8_t>(users[16 + 80]), 0x09);  // GAMES and the home conference
}

}  // namespace
}  // namespace lark::profiletest
