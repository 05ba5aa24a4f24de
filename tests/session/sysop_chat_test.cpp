/*
 * Plays both sides of a sysop chat in a single thread. The sysop's keys are queued on the scripted
 * keyboard and the caller's bytes are fed to the fake line; then GetKey or MainLoop reads F10 and
 * runs the whole chat before going on. Everything must be queued beforehand, including the Esc or
 * second F10 that ends the chat.
 */
#include "session/sysop_chat.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/main_menu.h"
#include "platform/keyboard.h"
#include "session/caller_input.h"
#include "session/door_context.h"
#include "session/session_test_support.h"
#include "session/sysop_test_support.h"
#include "support/fake_transport.h"

namespace lark::testing {
namespace {

// A remote caller on a FOSSIL-style line, which keeps every byte, so that
// the caller's keys wait while the sysop types.
class SysopChatTest : public ::testing::Test {
 protected:
  // The driver sits on top of call.door.line, so tests can still feed and read that fake line
  // after Door() has taken the driver.
  SysopChatTest() {
    Session().LocalMode = false;
    auto fossil = std::make_unique<FossilDriver>(std::make_unique<FakeTransport>(call.door.line));
    fossil->Initialise();
    Door().line = std::move(fossil);
  }

  // A row must match in full, so "fine" would not be found in a row reading "oopsfine".
  bool ScreenHasRow(const std::string& text) {
    for (int row = 1; row <= LocalScreen::kRows; ++row) {
      if (call.door.screen.RowText(row) == text) return true;
    }
    return false;
  }

  std::string Sent() { return WithoutEscapes(call.door.line->output); }

  MemoryCall call;
};

TEST_F(SysopChatTest, BothKeyboardsTypeIntoOneLineUntilTheSysopsEsc) {
  call.keys.Press(kKeyF10);
  call.keys.Type("Hi ");
  call.keys.Pause(10);  // the caller's keys come in here
  call.keys.Type("\x1b");
  call.door.line->Feed("there");

  // GetKey hands back the F10 that opened the chat, and only once the chat is over.
  EXPECT_EQ(GetKey(), kKeyF10);
  EXPECT_TRUE(Session().Redisplay);
  EXPECT_FALSE(Session().ChatActive);

  EXPECT_NE(Sent().find("\r\n\r\n[[ LKSP suspended... Jane Doe is breaking in to chat... ]]\r\n"),
            std::string::npos)
      << Sent();
  EXPECT_NE(Sent().find("Hi there\r\n"), std::string::npos) << Sent();
  EXPECT_TRUE(ScreenHasRow("Hi there"));
  EXPECT_TRUE(ScreenHasRow("SysOp:  Press [Esc] or [F10] when finished."));
  // The hint about ending the chat is for the local screen and must not reach the caller.
  EXPECT_EQ(Sent().find("SysOp:"), std::string::npos);

  std::string log = call.Log();
  size_t started = log.find("     Chatted with SYSOP - 14:00:00\r\n");
  EXPECT_NE(started, std::string::npos) << log;
  // The search starts at the opening entry, so the end must be logged after it. Seconds are left
  // out because they depend on the chat's length.
  EXPECT_NE(log.find("\r\n             Chat ended - 14:00:", started), std::string::npos) << log;
}

TEST_F(SysopChatTest, TheCallersEscClearsTheLineButOnlyTheSysopEndsTheChat) {
  call.keys.Press(kKeyF10);
  call.keys.Pause(20);
  call.keys.Press(kKeyF10);
  // The literal is split because the f of "fine" is a hex digit and would be read as part of \x1b.
  call.door.line->Feed(
      "oops\x1b"
      "fine");

  EXPECT_EQ(GetKey(), kKeyF10);
  EXPECT_TRUE(ScreenHasRow("fine"));
  EXPECT_EQ(call.door.screen.Text().find("oops"), std::string::npos);
  EXPECT_FALSE(Session().ChatActive);
  EXPECT_EQ(call.keys.pending(), 0u);
}

TEST_F(SysopChatTest, ALongLineWrapsAndTheWordCarriesToTheNext) {
  call.keys.Press(kKeyF10);
  call.keys.Type(std::string(70, 'a') + " bcdef");
  call.keys.Type("\x1b");
  GetKey();
  EXPECT_TRUE(ScreenHasRow(std::string(70, 'a')));
  EXPECT_TRUE(ScreenHasRow("bcdef"));
  // The b lands in column 72, is rubbed out by backspace, space, backspace, and is sent again at
  // the start of the next line, followed by cdef.
  EXPECT_NE(Sent().find(std::string(70, 'a') + " b\b \b\r\nbcdef\r\n"), std::string::npos)
      << Sent();
}

TEST_F(SysopChatTest, ThePromptIsShownAgainAfterTheChat) {
  // Q leaves the loop by ending the call, which RunUntilExit turns into status 0; a plain return
  // would give -1.
  const MenuCommands commands = {{'Q', [] { EndCall(0); }}};
  call.keys.Press(kKeyF10);
  call.keys.Type("\x1b");
  call.keys.Type("Q\r");
  EXPECT_EQ(RunUntilExit([&commands] { MainLoop(commands); }), 0);
  EXPECT_EQ(CountOf(Sent(), "Your choice, John <"), 2) << Sent();
  EXPECT_LT(Sent().find("Your choice"), Sent().find("[[ LKSP suspended"));
  EXPECT_LT(Sent().find("[[ LKSP suspended"), Sent().rfind("Your choice"));
}

}  // namespace
}  // namespace lark::testing
