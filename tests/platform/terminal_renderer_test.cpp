#include "platform/terminal_renderer.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/screen.h"

namespace lark {
namespace {

class RendererTest : public ::testing::Test {
 protected:
  RendererTest()
      : renderer_([this](std::string_view bytes) { frames_.emplace_back(bytes); }, true) {}

  // Plays every frame so far on a second screen, as a terminal would show it.
  LocalScreen Replay() {
    LocalScreen terminal;
    for (const std::string& frame : frames_) terminal.Write(frame);
    return terminal;
  }
  void ExpectSameAsShown(const LocalScreen& shown) {
    LocalScreen terminal = Replay();
    for (int r = 1; r <= 24; ++r) {
      EXPECT_EQ(terminal.RowText(r), shown.RowText(r)) << "row " << r;
      for (int c = 1; c <= 80; ++c) {
        ASSERT_EQ(terminal.AttributeAt(r, c), shown.AttributeAt(r, c) & 0x7F)
            << "row " << r << " column " << c;
      }
    }
    EXPECT_EQ(terminal.CursorRow(), shown.CursorRow());
    EXPECT_EQ(terminal.CursorColumn(), shown.CursorColumn());
  }

  std::vector<std::string> frames_;
  TerminalRenderer renderer_;
  LocalScreen screen_;
};

TEST_F(RendererTest, TerminalShowsWhatTheScreenHolds) {
  screen_.SetRenderer(&renderer_);
  screen_.Write("\x1b[1;33mYellow \x1b[0;40;31mred \x1b[1;37;44mwhite on blue\x1b[0m\r\n");
  screen_.Write("\x1b[5;10Hplaced");
  screen_.PutText(24, 1, "near the bottom", 0x4E);
  screen_.Present();
  ExpectSameAsShown(screen_);
  for (int i = 0; i < 30; ++i) screen_.Write("scroll " + std::to_string(i) + "\r\n");
  screen_.Present();
  ExpectSameAsShown(screen_);
}

// After a quiet spell a burst of changes is drawn at once; a steady stream
// gets at most one frame per tick, and what is held back is drawn at the
// next frame or when the door presents the screen.
TEST(RendererRateTest, BurstThenOneFramePerTickAndPresentDrawsTheRest) {
  constexpr size_t kBurst = TerminalRenderer::kBurstFrames;
  constexpr int64_t kTick = TerminalRenderer::kFrameMilliseconds;
  int64_t now = 1000;
  std::vector<std::string> frames;
  TerminalRenderer renderer([&](std::string_view bytes) { frames.emplace_back(bytes); }, true,
                            [&] { return now; });
  LocalScreen screen;
  screen.SetRenderer(&renderer);
  ASSERT_EQ(frames.size(), 1u);  // the first frame is drawn at once
  for (size_t i = 1; i < kBurst; ++i) screen.Write("line " + std::to_string(i) + "\r\n");
  ASSERT_EQ(frames.size(), kBurst);  // and the rest of the burst
  LocalScreen shown;
  for (const std::string& frame : frames) shown.Write(frame);
  EXPECT_EQ(shown.Text(), screen.Text());
  for (int i = 0; i < 500; ++i) screen.Write("spin\b\b\b\b" + std::to_string(i % 10));
  EXPECT_EQ(frames.size(), kBurst);

  now += kTick;
  screen.Write("!");
  ASSERT_EQ(frames.size(), kBurst + 1);
  screen.Write("?");
  EXPECT_EQ(frames.size(), kBurst + 1);
  now += kTick - 1;
  screen.Write("?");
  EXPECT_EQ(frames.size(), kBurst + 1);  // a tick is whole milliseconds
  screen.Present();
  ASSERT_EQ(frames.size(), kBurst + 2);
  screen.Present();  // nothing held back: nothing sent
  EXPECT_EQ(frames.size(), kBurst + 2);

  // Quiet for a burst's worth of ticks: a burst again, and no more.
  now += kTick * static_cast<int64_t>(kBurst) + 1;
  for (size_t i = 0; i < 2 * kBurst; ++i) screen.Write("#");
  EXPECT_EQ(frames.size(), 2 * kBurst + 2);
  screen.Present();

  LocalScreen terminal;
  for (const std::string& frame : frames) terminal.Write(frame);
  EXPECT_EQ(terminal.Text(), screen.Text());
  EXPECT_EQ(terminal.CursorColumn(), screen.CursorColumn());
}

// Only the rows that changed are looked at and sent; a row written with
// what it already held sends nothing.
TEST_F(RendererTest, UnchangedRowsSendNothing) {
  screen_.Write("one\r\ntwo\r\nthree");
  renderer_.Render(screen_);
  screen_.PutText(2, 1, "two", 0x07);
  renderer_.Render(screen_);
  EXPECT_EQ(frames_.size(), 1u);
  screen_.PutText(3, 1, "THREE", 0x07);
  renderer_.Render(screen_);
  ASSERT_EQ(frames_.size(), 2u);
  EXPECT_EQ(frames_.back().find("one"), std::string::npos);
  ExpectSameAsShown(screen_);
}

TEST_F(RendererTest, OnlyChangesAreSent) {
  screen_.Write(std::string(79, '#'));
  renderer_.Render(screen_);
  const size_t first = frames_.back().size();
  EXPECT_GT(first, 79u);

  // Nothing changed: nothing to send.
  renderer_.Render(screen_);
  EXPECT_EQ(frames_.size(), 1u);

  // One cell changed: a short frame with just that cell.
  screen_.PutText(1, 40, "X", 0x07);
  renderer_.Render(screen_);
  ASSERT_EQ(frames_.size(), 2u);
  EXPECT_LT(frames_.back().size(), 20u);
  EXPECT_NE(frames_.back().find("X"), std::string::npos);
  ExpectSameAsShown(screen_);

  // Invalidate draws the whole frame again.
  renderer_.Invalidate();
  renderer_.Render(screen_);
  EXPECT_GE(frames_.back().size(), first);
}

TEST_F(RendererTest, CursorFollowsTheScreen) {
  renderer_.Render(screen_);
  screen_.SetCursor(12, 34);
  renderer_.Render(screen_);
  EXPECT_EQ(frames_.back(), "\x1b[12;34H");
}

TEST_F(RendererTest, AttributeToSgr) {
  screen_.PutText(1, 1, "a", 0x1E);
  screen_.PutText(1, 2, "b", 0xC2);
  renderer_.Render(screen_);
  const std::string& frame = frames_.back();
  EXPECT_NE(frame.find("\x1b[0;1;33;44ma"), std::string::npos) << frame;
  EXPECT_NE(frame.find("\x1b[0;5;32;41mb"), std::string::npos) << frame;  // blink bit
}

TEST(RendererCharsetTest, Utf8OrCp437Output) {
  LocalScreen screen;
  screen.PutText(1, 1, "\xC9\xCD\x01\x1b", 0x07);
  std::string utf8, cp437;
  TerminalRenderer to_utf8([&](std::string_view b) { utf8 += b; }, false);
  TerminalRenderer to_cp437([&](std::string_view b) { cp437 += b; }, true);
  to_utf8.Render(screen);
  to_cp437.Render(screen);
  EXPECT_NE(utf8.find("\xE2\x95\x94\xE2\x95\x90\xE2\x98\xBA\xE2\x86\x90"), std::string::npos);
  // Code page 437 bytes go out as they are, but a control byte never does.
  EXPECT_NE(cp437.find("\xC9\xCD  "), std::string::npos);
  EXPECT_EQ(cp437.find('\x01'), std::string::npos);
}

}  // namespace
}  // namespace lark
