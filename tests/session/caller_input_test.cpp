#include "session/caller_input.h"

#include <gtest/gtest.h>

#include "platform/clock.h"
#include "platform/terminal_renderer.h"
#include "session/door_context.h"
#include "session/session_test_support.h"

namespace lark::testing {
namespace {

class CallerInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Config().HangupAllowed = 'N';
    Session().NodeId = '1';
    Session().FirstName = "John";
    Session().IdleLimit = 180;
    Session().TimeLeft = "60";
    StartTimeLimit();
    UseDriver(/*fossil=*/false);
  }
  void UseDriver(bool fossil) {
    Door().line.reset();
    door.line->closed = false;  // the replaced driver closed the shared fake line
    auto transport = std::make_unique<FakeTransport>(door.line);
    if (fossil) {
      auto driver = std::make_unique<FossilDriver>(std::move(transport));
      driver->Initialise();
      Door().line = std::move(driver);
    } else {
      ASSERT_EQ(OpenOwnDriver(std::move(transport), "COM1:2400,N,8,1,rb1024,XON", &Door().line), 0);
    }
  }
  int SecondsSince(const LocalDateTime& start) {
    LocalDateTime now = door.clock.Now();
    return (now.hour * 3600 + now.minute * 60 + now.second) -
           (start.hour * 3600 + start.minute * 60 + start.second);
  }

  DoorHarness door;
};

// With a limit of 180 seconds the warnings at 90, 60 and 30 seconds left fall after 90, 120 and
// 150 seconds of silence. The loop has no end of its own; only the door's exit leaves it.
TEST_F(CallerInputTest, SilentCallerIsWarnedThenLoggedOff) {
  LocalDateTime start = door.clock.Now();
  std::vector<int> warnings;
  size_t seen = 0;
  // Record when each bell reaches the line.
  Door().hooks.draw_status_line = nullptr;
  int status = RunUntilExit([&] {
    door.clock.set_idle_step(250);
    for (;;) {
      GetKey();
    }
  });
  EXPECT_EQ(status, 0);
  const std::string& out = door.line->output;
  for (size_t bell = out.find('\a'); bell != std::string::npos; bell = out.find('\a', bell + 1)) {
    ++seen;
  }
  EXPECT_EQ(seen, 3u) << WithoutEscapes(out);
  for (int left : {90, 60, 30}) {
    EXPECT_NE(out.find("\a\r\nAre you still with us, John?\r\nAutomatic logoff in " +
                       std::to_string(left) + " seconds..."),
              std::string::npos)
        << left;
  }
  EXPECT_NE(out.find("Keyboard idle for 180 seconds.\r\n"), std::string::npos);
  EXPECT_NEAR(SecondsSince(start), 180, 1);
  std::string log = door.ReadFile("DOOR/LKSP1.LOG");
  EXPECT_NE(log.find("     Keyboard idle for 180 seconds.  Door exiting.\r\n"), std::string::npos)
      << log;
  EXPECT_NE(log.find("     Logged off "), std::string::npos);  // through LeaveDoor
  EXPECT_NE(out.find("Returning to "), std::string::npos);
}

// The corrected limit is written back to the session, so the logoff message names 360 seconds and
// not the 500 that was set.
TEST_F(CallerInputTest, IdleLimitIsForcedIntoRange) {
  Session().IdleLimit = 500;
  LocalDateTime start = door.clock.Now();
  door.clock.set_idle_step(500);
  RunUntilExit([] { GetKey(); });
  EXPECT_EQ(Session().IdleLimit, 360);
  EXPECT_NEAR(SecondsSince(start), 360, 1);
  EXPECT_NE(door.line->output.find("Keyboard idle for 360 seconds."), std::string::npos);
}

// A day or more left (a sysop's thousands of minutes) never wraps the
// deadline around to the start, nor overflows.
TEST_F(CallerInputTest, MinutesLeftOfADayOrMoreAreCappedBelowADay) {
  // A day has 1440 minutes, so 1439 is the largest value below the cap; its result is the measure
  // for the larger ones.
  Session().TimeLeft = "1439";
  StartTimeLimit();
  const int most = UpdateTimeLeft();
  EXPECT_GT(most, 1400);
  // At 1092 ticks a minute, 1966558 minutes make 2147481336 ticks, only 2311 below the largest
  // signed 32-bit number, so adding the time of day would overflow. The last value does not fit in
  // 32 bits even as minutes.
  for (const char* minutes : {"1440", "2000", "1966558", "99999999999"}) {
    SCOPED_TRACE(minutes);
    for (int hour : {0, 14, 23}) {
      door.clock.Set(LocalDateTime{2026, 12, 23, hour, 30, 0});
      Session().TimeLeft = minutes;
      StartTimeLimit();
      EXPECT_EQ(UpdateTimeLeft(), most);
      door.line->Feed("k");
      EXPECT_EQ(GetKey(), "k") << "no time expiry";
    }
  }
}

TEST_F(CallerInputTest, DeadlineAfterMidnightExpiresAtTheRightMoment) {
  door.clock.Set(LocalDateTime{2026, 12, 23, 23, 50, 0});
  Session().TimeLeft = "30";
  StartTimeLimit();
  EXPECT_GT(Session().TimeStartTicks, Session().TimeDeadlineTicks);  // wrapped past midnight
  EXPECT_EQ(UpdateTimeLeft(), 31);

  door.clock.Set(LocalDateTime{2026, 12, 24, 0, 5, 0});
  EXPECT_EQ(UpdateTimeLeft(), 16);
  door.clock.Set(LocalDateTime{2026, 12, 24, 0, 19, 50});
  door.line->Feed("k");
  EXPECT_EQ(GetKey(), "k");  // one minute left: still in

  // Long past the deadline (a transfer that ran over), no minutes are left,
  // never a negative number of them.
  door.clock.Set(LocalDateTime{2026, 12, 24, 0, 45, 0});
  EXPECT_EQ(UpdateTimeLeft(), 0);
  EXPECT_EQ(Session().TimeLeft, "0");

  door.clock.Set(LocalDateTime{2026, 12, 24, 0, 20, 5});
  door.line->Feed("k");
  EXPECT_EQ(RunUntilExit([] { GetKey(); }), 0);
  EXPECT_NE(door.line->output.find("\r\n\r\nTime expired!\r\n"), std::string::npos);
  EXPECT_NE(door.ReadFile("DOOR/LKSP1.LOG").find("     Time expired at 00:20:05\r\n"),
            std::string::npos);
}

// No key is fed: GetKey notices the lost carrier by itself. The message is looked for on the local
// screen.
TEST_F(CallerInputTest, CarrierLossEndsTheCall) {
  door.line->carrier = false;
  EXPECT_EQ(RunUntilExit([] { GetKey(); }), 0);
  EXPECT_NE(door.screen.Text().find("Carrier lost!"), std::string::npos);
  std::string log = door.ReadFile("DOOR/LKSP1.LOG");
  EXPECT_NE(log.find("     Carrier dropped at 14:00:00\r\n"), std::string::npos) << log;
  EXPECT_NE(log.find("     Logged off "), std::string::npos);
}

// Posts the caller has handed over are finished first: the carrier check
// inside them ends nothing, and the call ends once they are done.
TEST_F(CallerInputTest, CarrierLostWhilePostsAreFinishedEndsTheCallAfterThem) {
  door.line->carrier = false;
  bool finished = false;
  EXPECT_EQ(RunUntilExit([&] {
              FinishDespiteCarrierLoss([&] {
                CheckCarrier();
                finished = true;
              });
            }),
            0);
  EXPECT_TRUE(finished);
  EXPECT_NE(door.ReadFile("DOOR/LKSP1.LOG").find("     Carrier dropped at 14:00:00\r\n"),
            std::string::npos);
}

// A wait for a key blocks on the sysop's keyboard together with the
// caller's line wherever the caller's keys are read, and on the keyboard
// alone where they are not (a pause that only the sysop ends).
TEST_F(CallerInputTest, TheWaitsForAKeyWatchTheLineWhereTheCallersKeysAreRead) {
  door.line->wait_fd = 7;
  door.line->FeedLater("k", 3);
  EXPECT_EQ(GetKey(), "k");
  EXPECT_GT(door.clock.input_waits(), 0);
  EXPECT_EQ(door.clock.last_wait_watched(), 1u);

  int16_t countdown = 2;
  const int64_t before_countdown = door.clock.input_waits();
  CountdownToExit(countdown);
  EXPECT_GT(door.clock.input_waits(), before_countdown);
  EXPECT_EQ(door.clock.last_wait_watched(), 1u);

  const int64_t before_pause = door.clock.input_waits();
  WaitSeconds(2);
  EXPECT_GT(door.clock.input_waits(), before_pause);
  EXPECT_EQ(door.clock.last_wait_watched(), 0u);

  Session().LocalMode = true;  // no line to wait on
  door.keyboard.Pause(3);
  door.keyboard.Type("x");
  const int64_t before_local = door.clock.input_waits();
  EXPECT_EQ(GetKey(), "x");
  EXPECT_GT(door.clock.input_waits(), before_local);
  EXPECT_EQ(door.clock.last_wait_watched(), 0u);
}

// One GetKey empties the line, so "b" and "c" are lost. This is why tests with longer input choose
// the other driver.
TEST_F(CallerInputTest, OwnDriverDiscardsBytesWaitingBehindTheFirst) {
  door.line->Feed("abc");
  EXPECT_EQ(GetKey(), "a");
  EXPECT_FALSE(Door().line->CharWaiting());
}

TEST_F(CallerInputTest, FossilDriverKeepsEveryByte) {
  UseDriver(/*fossil=*/true);
  door.line->Feed("abc");
  EXPECT_EQ(GetKey(), "a");
  EXPECT_EQ(GetKey(), "b");
  EXPECT_EQ(GetKey(), "c");
}

TEST_F(CallerInputTest, OwnDriverKeepsEveryByteOnALineThatKeepsEveryKey) {
  // A telnet client's pasted line arrives in one burst.
  door.line->keeps_every_key = true;
  UseDriver(/*fossil=*/false);
  door.line->Feed("2 3\r");
  std::string keys;
  for (int i = 0; i < 4; ++i) keys += GetKey();
  EXPECT_EQ(keys, "2 3\r");
}

// A single GetKey passes over the line feed and goes on to the next byte, 0x7F, which it returns
// as a backspace.
TEST_F(CallerInputTest, LineFeedIgnoredAndDeleteIsBackspace) {
  UseDriver(/*fossil=*/true);
  door.line->Feed("\n\x7f");
  EXPECT_EQ(GetKey(), "\b");
}

TEST_F(CallerInputTest, LocalKeyboardAlsoAnswers) {
  door.keyboard.Type("q");
  EXPECT_EQ(GetKey(), "q");
}

// A function key runs its hook and is still returned to the caller of GetKey, with Redisplay set
// so that the prompt can be drawn again.
TEST_F(CallerInputTest, SysopKeysRunTheirFunctionsAndAskForRedisplay) {
  int chats = 0, shells = 0;
  Door().hooks.sysop_chat = [&] { ++chats; };
  Door().hooks.sysop_shell = [&] { ++shells; };
  door.keyboard.Press(kKeyF10);
  EXPECT_EQ(GetKey(), kKeyF10);
  EXPECT_TRUE(Session().Redisplay);
  door.keyboard.Press(kKeyF2);
  EXPECT_EQ(GetKey(), kKeyF2);
  EXPECT_EQ(chats, 1);
  EXPECT_EQ(shells, 1);
  // In chat a local Esc is F10 and ends the chat.
  Session().ChatActive = true;
  door.keyboard.Press("\x1b");
  EXPECT_EQ(GetKey(), kKeyF10);
  // Still 1: the F10 made from Esc does not start a second chat.
  EXPECT_EQ(chats, 1);
}

// Backspace takes back one character with "\b \b". Esc takes back the whole entry, here three
// characters, and input goes on in the same call. The closing Return is not echoed.
TEST_F(CallerInputTest, InputLineEditsAndEchoes) {
  UseDriver(/*fossil=*/true);
  door.line->Feed("abx\bc\r");
  InputLineResult line = InputLine("", 20);
  EXPECT_EQ(line.text, "abc");
  EXPECT_EQ(door.line->output, "abx\b \bc");
  door.line->output.clear();
  door.line->Feed("xyz\x1bok\r");
  EXPECT_EQ(InputLine("", 20).text, "ok");
  EXPECT_EQ(door.line->output, "xyz\b \b\b \b\b \bok");
}

TEST_F(CallerInputTest, MessageTextKeepsNoControlByteNorTheLineSeparator) {
  UseDriver(/*fossil=*/true);
  // A kludge mark, a bell, a tab, the RBBS-PC and QWK line separator and
  // other control bytes are neither stored nor echoed; letters of the code
  // page around them are.
  const std::string typed =
      "\x01MSGID\x07 a\tb\xE3"
      "c\x1a\x0c\x18\x80\x9f\xe2\xff\r";
  door.line->Feed(typed);
  EXPECT_EQ(InputLine("", 20, TypedBytes::kMessageText).text, "MSGID abc\x80\x9f\xe2\xff");
  EXPECT_EQ(door.line->output, "MSGID abc\x80\x9f\xe2\xff");
  // Other answers take every byte, as the checks made of them expect.
  door.line->Feed(typed);
  EXPECT_EQ(InputLine("", 20).text, typed.substr(0, typed.size() - 1));
}

// "hello wo" fills the eight columns, and the "r" that follows forces the wrap at the blank. The
// text loses that blank, and "wor" becomes the carry.
TEST_F(CallerInputTest, InputLineWrapsAWordIntoTheCarry) {
  UseDriver(/*fossil=*/true);
  door.line->Feed("hello world");
  InputLineResult line = InputLine("", 8);
  EXPECT_EQ(line.text, "hello");
  EXPECT_EQ(line.carry, "wor");
  // Only "w" and "o" are erased, since "r" was never echoed. "ld" is still waiting on the line and
  // completes the carried word in the next call.
  EXPECT_EQ(door.line->output, "hello wo\b \b\b \b");
  // The carry starts the next line.
  door.line->output.clear();
  door.line->Feed("\r");
  EXPECT_EQ(InputLine(line.carry, 8).text, "world");
}

// With no blank to break at, the eight characters stay and the ninth moves to the carry.
TEST_F(CallerInputTest, InputLineWithoutBlankCarriesTheLastCharacter) {
  UseDriver(/*fossil=*/true);
  door.line->Feed("abcdefghi");
  InputLineResult line = InputLine("", 8);
  EXPECT_EQ(line.text, "abcdefgh");
  EXPECT_EQ(line.carry, "i");
}

// The key that ends the wait is used up, so a later GetKey does not receive it.
TEST_F(CallerInputTest, WaitSecondsEndsOnALocalKey) {
  LocalDateTime start = door.clock.Now();
  WaitSeconds(3);
  EXPECT_NEAR(SecondsSince(start), 3, 1);
  int seconds = 10;
  door.keyboard.Type("x");
  WaitSeconds(seconds);
  EXPECT_EQ(seconds, 10);
  EXPECT_EQ(door.keyboard.pending(), 0u);
}

// Once a burst of frames is spent, the sysop's screen holds back every
// change inside a tick; whatever waits for the caller shows it first.
TEST_F(CallerInputTest, WaitsShowTheScreenAsItIs) {
  std::string shown;
  // The renderer's clock stands at zero, so no passing tick can release a held change; only the
  // wait itself can show it.
  TerminalRenderer renderer([&](std::string_view bytes) { shown += bytes; }, true,
                            [] { return int64_t{0}; });
  door.screen.SetRenderer(&renderer);
  for (int i = 1; i < TerminalRenderer::kBurstFrames; ++i) PrintText(".");  // the burst is spent
  PrintText("Packing the mail");
  EXPECT_EQ(shown.find("Packing"), std::string::npos);
  door.keyboard.Type("x");
  GetKey();
  EXPECT_NE(shown.find("Packing"), std::string::npos);
  PrintText("Pausing now");
  WaitSeconds(1);
  EXPECT_NE(shown.find("Pausing"), std::string::npos);
  // The renderer is a local variable and dies before the harness, so the screen must let go of it
  // here.
  door.screen.SetRenderer(nullptr);
}

TEST_F(CallerInputTest, CountdownAbandonedKeepsTheRemainingSeconds) {
  int16_t countdown = 10;
  door.clock.set_idle_step(100);
  // 75 idle steps of 100 milliseconds make 7.5 seconds, so the blank arrives inside the ten-second
  // countdown.
  door.line->FeedLater(" ", 75);  // about seven seconds in
  int left = CountdownToExit(countdown);
  EXPECT_GT(left, 0);
  EXPECT_LT(left, 10);
  EXPECT_EQ(countdown, left);
  const std::string& out = door.line->output;
  EXPECT_NE(out.find("LARKSPUR AUTO-EXIT COUNTDOWN\r\n"), std::string::npos);
  EXPECT_NE(out.find("Press <Spacebar> to stay in LARKSPUR, or E to exit to BBS immediately.\r\n"),
            std::string::npos);
  EXPECT_NE(out.find("Seconds 'til exit to BBS: 10 "), std::string::npos);
}

TEST_F(CallerInputTest, CountdownKeysDependOnHangupAllowed) {
  int16_t countdown = 10;
  door.line->Feed("H");  // ignored when hanging up is not allowed
  door.line->FeedLater("E", 20);
  EXPECT_EQ(CountdownToExit(countdown), 0);

  Config().HangupAllowed = "Y";
  // The countdown writes its remaining seconds back into the variable, so it has to be set again
  // for the second run.
  countdown = 10;
  door.line->output.clear();
  door.line->Feed("H");
  EXPECT_EQ(CountdownToExit(countdown), 0);
  EXPECT_NE(door.line->output.find("AUTO LOGOFF COUNTDOWN\r\n"), std::string::npos);
  EXPECT_NE(door.line->output.find("Seconds 'til LogOff: "), std::string::npos);
}

// Not even the heading is sent: the result is 0 before any output.
TEST_F(CallerInputTest, CountdownInAutoModeIsImmediate) {
  Session().AutoMode = true;
  int16_t countdown = 10;
  EXPECT_EQ(CountdownToExit(countdown), 0);
  EXPECT_EQ(door.line->output, "");
}

}  // namespace
}  // namespace lark::testing
