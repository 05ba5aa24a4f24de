#pragma once

// The options screens on a door set up in memory: a local caller John Smith
// (colours on), conferences on real files under drive C, keys typed on the
// sysop's keyboard, the screens read from the local screen.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/text.h"
#include "rbbs/conference_fixture.h"
#include "rbbs/conference_state.h"
#include "rbbs/door_user_session.h"
#include "session/caller_input.h"
#include "session/door_context.h"
#include "support/door_harness.h"

namespace lark::profiletest {

using conftest::FirstProbe;
using conftest::MsgDirConference;
using conftest::RbbsConference;
using conftest::UserFile;

inline constexpr const char* kCaller = "JOHN SMITH";
inline constexpr int kRecords = 10;

// Screen attributes of the colours.
inline constexpr uint8_t kCyanAttr = 0x03;
inline constexpr uint8_t kGreenAttr = 0x02;
inline constexpr uint8_t kGreyAttr = 0x07;
inline constexpr uint8_t kYellowAttr = 0x0E;
inline constexpr uint8_t kWhiteAttr = 0x0F;
inline constexpr uint8_t kBrightRedAttr = 0x0C;
inline constexpr uint8_t kBrightCyanAttr = 0x0B;

// The sysop's keyboard, which can also run an action at the moment the door
// reads its next key: take a picture of the screen, or change the files
// under the door.
class ActingKeyboard : public testing::ScriptedKeyboard {
 public:
  explicit ActingKeyboard(const LocalScreen* screen) : screen_(screen) {}
  void Act(std::function<void()> action) {
    actions_.push_back(std::move(action));
    Press(kMarker);
  }
  void Snap() {
    Act([this] { shots.push_back(*screen_); });
  }
  std::string ReadKey() override {
    std::string key = ScriptedKeyboard::ReadKey();
    if (key != kMarker) return key;
    const std::function<void()> action = std::move(actions_.front());
    actions_.pop_front();
    action();
    return {};
  }
  std::vector<LocalScreen> shots;

 private:
  static constexpr const char* kMarker =
      "\x01"
      "act";
  const LocalScreen* screen_;
  std::deque<std::function<void()>> actions_;
};

class ProfileScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Door().platform.keyboard = &keys;
    testing::FreshConferenceAndProfileParts();
    DoorSession& s = Session();
    s.NodeId = "1";
    s.LocalMode = true;
    s.GraphicsMode = 2;
    s.FirstName = "John";
    s.LastName = "Smith";
    s.UserName = PadRight(kCaller, 31);
    s.MessageName = PadRight(kCaller, 31);
    s.Security = 20;
    s.HomeDrive = "C";
    s.HomeDir = "C:\\DOOR";
    s.DoorUserFilePath = "C:\\DOOR\\LUSR.LKS";
    s.HomeConference = 1;
    s.TimeLeft = "60";
    StartTimeLimit();
    DoorConfig& c = Config();
    c.BbsName = "Test Board";
    c.SysopMsgName = "JANE DOE";
    c.SysopFirstName = "JANE";
    c.SysopLastName = "DOE";
    c.SysopSecurity = 100;
    c.DefaultArchiver = "ZIP";
    c.MaxMessages = 1000;
    c.OnlineMessaging = "Y";
    c.DoorFilesDir = "C:\\DOOR\\";
    Conferences().MainSecurity = 20;
  }

  void TearDown() override {
    Conferences() = ConferenceState();
    Profile() = ProfileState();
  }

  void SetConferences(const std::vector<ConferenceRecord>& conferences) {
    Door().conferences.Assign(conferences);
    Config().ConferenceCount = static_cast<int16_t>(conferences.size());
  }

  // A user file (relative to drive C) holding the caller at his place, and
  // one without him.
  void WriteMemberFile(const std::string& relative) {
    h.WriteFile(relative, UserFile(kRecords, {{FirstProbe(kCaller, kRecords), CallerRecord()}}));
  }
  void WriteOthersFile(const std::string& relative, bool blank = false) {
    h.WriteFile(relative, UserFile(kRecords, {}, blank));
  }
  static rawfile::UserRecord CallerRecord() {
    rawfile::UserRecord r;
    r.name = kCaller;
    r.security = 20;
    r.last_read = 5;
    return r;
  }

  // Runs a screen; leaving the door (keys run out: the idle limit) fails.
  void Run(const std::function<void()>& screen) {
    try {
      screen();
    } catch (const DoorExit&) {
      ADD_FAILURE() << "the door left; the screen shows:\n" << h.screen.Text();
    }
    EXPECT_EQ(keys.pending(), 0u) << "keys left over";
  }

  // Rows first..last of the local screen, each with trailing blanks removed.
  static std::string Rows(const LocalScreen& screen, int first, int last) {
    std::string text;
    for (int row = first; row <= last; ++row) text += screen.RowText(row) + "\n";
    return text;
  }
  // The first row of the screen showing the text, 0 none.
  static int RowOf(const LocalScreen& screen, const std::string& text) {
    for (int row = 1; row <= LocalScreen::kRows; ++row) {
      if (screen.RowText(row).find(text) != std::string::npos) return row;
    }
    return 0;
  }
  int RowOf(const std::string& text) const { return RowOf(h.screen, text); }
  uint8_t Attr(int row, int column) const { return h.screen.AttributeAt(row, column); }

  bool Active(int conference) const {
    return IsConferenceActive(Profile().ActiveFlags, conference);
  }
  void SetActive(int conference) { SetConferenceActive(Profile().ActiveFlags, conference, true); }

  std::string Log() const { return h.ReadFile("DOOR/LKSP1.LOG"); }

  testing::DoorHarness h;
  ActingKeyboard keys{&h.screen};
};

}  // namespace lark::profiletest
