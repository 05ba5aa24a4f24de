#include "platform/terminal_keyboard.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "platform/pty_fixture.h"

namespace lark {
namespace {

class TerminalKeyboardTest : public PtyTest {
 protected:
  void Type(std::string_view bytes) {
    ASSERT_EQ(write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  // Asks for a key until one comes or a second has passed.
  static std::string WaitKey(LocalKeyboard& keyboard) {
    // The steady clock keeps the limit right if the host's time is changed.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    while (std::chrono::steady_clock::now() < deadline) {
      std::string key = keyboard.ReadKey();
      if (!key.empty()) return key;
      usleep(2000);
    }
    return std::string();
  }
};

TEST_F(TerminalKeyboardTest, DecodesKeysFromTheTerminal) {
  TerminalKeyboard keyboard(slave_, true);
  EXPECT_EQ(keyboard.ReadKey(), "");  // never waits
  // One write carries five keys, so the decoder must split them: a, ESC [ 21 ~ as F10, ESC O Q as
  // F2, DEL turned into BS, and CR.
  Type("a\x1b[21~\x1bOQ\x7f\r");
  EXPECT_EQ(WaitKey(keyboard), "a");
  EXPECT_EQ(WaitKey(keyboard), kKeyF10);
  EXPECT_EQ(WaitKey(keyboard), kKeyF2);
  EXPECT_EQ(WaitKey(keyboard), "\b");
  EXPECT_EQ(WaitKey(keyboard), "\r");  // raw mode: Enter stays CR
}

TEST_F(TerminalKeyboardTest, LooksAtTheTerminalAtMostOncePerLookWhileNoKeyComes) {
  int64_t now_ms = 1000;
  // The keyboard takes its time from now_ms, so its wait between looks ends only when the test
  // moves that value.
  TerminalKeyboard keyboard(slave_, true, false, [&] { return now_ms; });
  EXPECT_EQ(keyboard.ReadKey(), "");  // looked: nothing there
  Type("a");
  // Real time for the byte to arrive, so the empty result below comes from the unchanged clock.
  usleep(50000);
  EXPECT_EQ(keyboard.ReadKey(), "");  // too soon to look again
  now_ms += TerminalKeyboard::kLookMs;
  EXPECT_EQ(WaitKey(keyboard), "a");
  Type("b");
  usleep(50000);
  EXPECT_EQ(keyboard.ReadKey(), "b");  // a key came: the next look is at once
}

TEST_F(TerminalKeyboardTest, AWaitEndsOnAKeyWhichIsReadAtOnce) {
  int64_t now_ms = 1000;
  TerminalKeyboard keyboard(slave_, true, false, [&] { return now_ms; });
  EXPECT_EQ(keyboard.ReadKey(), "");  // looked: nothing there
  Type("a");
  InputWait wait(60000);
  keyboard.WatchInput(wait);
  EXPECT_EQ(wait.longest_ms(), 60000);
  EXPECT_TRUE(wait.Block());
  EXPECT_EQ(keyboard.ReadKey(), "a");  // no time has passed
  // A lone ESC waits for the rest of a sequence: the wait stays short.
  Type("\x1b");
  usleep(50000);
  EXPECT_EQ(keyboard.ReadKey(), "");
  InputWait pending(60000);
  keyboard.WatchInput(pending);
  EXPECT_EQ(pending.longest_ms(), TerminalKeyboard::kPendingWaitMs);
}

TEST_F(TerminalKeyboardTest, LoneEscArrivesAfterAPause) {
  TerminalKeyboard keyboard(slave_, true);
  Type("\x1b");
  // ESC may begin a longer sequence, so it counts as a key only once nothing has followed it for a
  // while; WaitKey keeps asking until then.
  EXPECT_EQ(WaitKey(keyboard), "\x1b");
}

TEST_F(TerminalKeyboardTest, FlushDropsWaitingKeys) {
  TerminalKeyboard keyboard(slave_, true);
  Type("xyz");
  // The bytes must have arrived before Flush, or they could turn up after it and be read as keys.
  usleep(50000);
  keyboard.Flush();
  EXPECT_EQ(keyboard.ReadKey(), "");
}

TEST_F(TerminalKeyboardTest, RawWhileAliveAndRestoredAfter) {
  {
    // The inner block ends the keyboard's life before the last check, so its destructor must
    // restore the mode.
    TerminalKeyboard keyboard(slave_, false);
    EXPECT_FALSE(Canonical());
    keyboard.Release();
    EXPECT_TRUE(Canonical());
    keyboard.Reclaim();
    EXPECT_FALSE(Canonical());
  }
  EXPECT_TRUE(Canonical());
}

}  // namespace
}  // namespace lark
