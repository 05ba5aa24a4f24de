// The three limits, aborts and the end of the run.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qwk/extraction_fixture.h"
#include "qwk/extraction_run.h"
#include "rbbs/conference_state.h"
#include "session/caller_input.h"

namespace lark::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

// The indentation and line end are part of the expected text, because a test below appends this
// string to the count line to prove that the notice follows it directly.
const std::string kConferenceLimitText = "             * Conference message limit reached! *\r\n";
const std::string kPacketLimitText = "* Packet size limit reached! *\r\n";
const std::string kMoreWaitingText =
    "To pick up any additional waiting messages, you may download another\r\n"
    "packet AFTER this one, if you have sufficient time remaining.\r\n";

class LimitTest : public ExtractionTest {
 public:
  // This overload leaves last_read at 0, so every message from 1 to new_messages counts as new.
  // Called first in a test, it makes MAIN conference 1, the number that Call(1) relies on.
  void OneConference(int new_messages) { AddConference("MAIN", Msgs(1, new_messages)); }
};

// The packet limit is set far out of reach, so only the conference limit can stop the run.
// ConfPacketHigh ends at 5, the last message taken and not the highest one present, which leaves 6
// and 7 above it.
TEST_F(LimitTest, ConferenceLimitTakesFiveOfSeven) {
  OneConference(7);
  caller.MaxPerConference = 5;
  caller.MaxPerPacket = 1000;
  EXPECT_EQ(Run(), ExtractionOutcome::kContinue);
  EXPECT_THAT(PacketNumbers(), ElementsAre("1", "2", "3", "4", "5"));
  EXPECT_TRUE(Extraction().MoreWaiting);
  EXPECT_EQ(Conferences().Call(1).ConfPacketHigh, 5);
  EXPECT_THAT(Sent(), HasSubstr("   5 Message(s) -    0 to you.\r\n" + kConferenceLimitText));
  EXPECT_THAT(Sent(), Not(HasSubstr(kPacketLimitText)));
  EXPECT_THAT(Sent(), HasSubstr(kMoreWaitingText));
}

// Both limits are met by the same fifth message, and the packet notice then replaces the
// conference notice instead of joining it.
TEST_F(LimitTest, EqualLimitsShowOnlyThePacketLimit) {
  OneConference(7);
  caller.MaxPerConference = 5;
  caller.MaxPerPacket = 5;
  Run();
  EXPECT_EQ(PacketNumbers().size(), 5u);
  EXPECT_THAT(Sent(), Not(HasSubstr("Conference message limit")));
  EXPECT_THAT(Sent(), HasSubstr(kPacketLimitText));
  EXPECT_TRUE(Extraction().MoreWaiting);
}

// Nothing is left after the fifth of five messages, yet MoreWaiting is set: reaching the limit is
// what counts, not whether a further message exists.
TEST_F(LimitTest, LimitReachedExactlySetsMoreWaiting) {
  OneConference(5);
  caller.MaxPerConference = 5;
  Run();
  EXPECT_EQ(PacketNumbers().size(), 5u);
  EXPECT_TRUE(Extraction().MoreWaiting);
  EXPECT_THAT(Sent(), HasSubstr(kConferenceLimitText));
}

TEST_F(LimitTest, BelowTheLimitsNothingIsWaiting) {
  OneConference(4);
  caller.MaxPerConference = 5;
  Run();
  EXPECT_FALSE(Extraction().MoreWaiting);
  EXPECT_THAT(Sent(), Not(HasSubstr("limit reached")));
  EXPECT_THAT(Sent(), Not(HasSubstr(kMoreWaitingText)));
}

// MAIN gives two messages and CHAT one, which makes the three allowed. Message numbers restart in
// each conference, hence "1", "2", "1". PROG is not even announced, and its ConfPacketHigh stays
// 0.
TEST_F(LimitTest, PacketLimitStopsTheRunBeforeTheNextConference) {
  AddConference("MAIN", Msgs(1, 2));
  AddConference("CHAT", Msgs(1, 5));
  AddConference("PROG", Msgs(1, 5));
  caller.MaxPerPacket = 3;
  Run();
  EXPECT_THAT(PacketNumbers(), ElementsAre("1", "2", "1"));
  EXPECT_EQ(Conferences().Call(2).ConfPacketHigh, 1);
  EXPECT_EQ(Conferences().Call(3).ConfPacketHigh, 0);
  EXPECT_THAT(Sent(), Not(HasSubstr("PROG")));
  EXPECT_THAT(Sent(), HasSubstr(kPacketLimitText));
}

TEST_F(LimitTest, SystemLimitFromTheConfiguration) {
  // Stored values of 0 and 10000 fall back to 1000, while 9999 is still accepted. 0x2020 is 8224,
  // which lies inside that range and yet also gives 1000, so a range check alone would not be
  // enough.
  struct Case {
    uint16_t stored;
    int system;
  } cases[] = {{0x2020, 1000}, {0, 1000}, {10000, 1000}, {9999, 9999}, {3, 3}};
  for (const Case& c : cases) {
    Config().MaxMessages = c.stored;
    // A caller without limits of his own gets the system limit as his packet limit.
    ExtractionCaller none;
    EXPECT_EQ(LimitsFor(none).system, c.system) << c.stored;
    EXPECT_EQ(LimitsFor(none).packet, c.system) << c.stored;
    ExtractionCaller own;
    // The caller's own limits are expected unchanged in every row, even the last, where his 7 is
    // above the system limit of 3.
    own.MaxPerPacket = 7;
    own.MaxPerConference = 2;
    EXPECT_EQ(LimitsFor(own).packet, 7);
    EXPECT_EQ(LimitsFor(own).conference, 2);
  }
}

TEST_F(LimitTest, SystemLimitIsThePacketListsSize) {
  OneConference(6);
  Config().MaxMessages = 4;
  Run();
  EXPECT_EQ(PacketNumbers().size(), 4u);
  EXPECT_EQ(Extraction().List.capacity(), 4);
  EXPECT_THAT(Sent(), HasSubstr(kPacketLimitText));
}

// ---------------------------------------------------------------------------
// Aborts.

class AbortTest : public ExtractionTest {
 public:
  // Conference 1 with three new messages, conference 2 with five.
  void TwoConferences() {
    AddConference("MAIN", Msgs(1, 3));
    AddConference("CHAT", Msgs(1, 5));
  }
  // Esc at the n-th look at the keyboard, then a key for the prompt.
  void EscAtKeyboardLook(int n) {
    // An empty press uses up one look without giving a key. For n = 4, three looks find nothing
    // and the fourth finds Esc.
    for (int i = 1; i < n; ++i) h.keyboard.Press("");
    h.keyboard.Press("\x1b");
    h.keyboard.Press("x");
  }
};

// Conference 1 uses looks 1 to 6 and conference 2 starts with looks 7 and 8, so its messages are
// looks 9 and 10. A look added to or removed from the run shifts this count, and the Esc would
// then land elsewhere.
TEST_F(AbortTest, EscMidRunDiscardsThePacket) {
  TwoConferences();
  // Looks: before conference 1, its search, its 3 messages, after it, before
  // conference 2, its search, then its second message.
  EscAtKeyboardLook(10);
  EXPECT_EQ(Run(), ExtractionOutcome::kAborted);
  EXPECT_FALSE(h.Exists("DOOR/MESSAGES.DAT"));
  EXPECT_FALSE(h.Exists("DOOR/001.NDX"));
  EXPECT_FALSE(h.Exists("DOOR/002.NDX"));
  EXPECT_FALSE(h.Exists("DOOR/PERSONAL.NDX"));
  // The total drops to 0 although the three messages of conference 1 had been taken; only the log
  // line of that conference remains.
  EXPECT_EQ(Extraction().TotalExtracted, 0);
  // Conference 1 was finished before the abort.
  EXPECT_THAT(Log(), HasSubstr("     Conf 1    MAIN   :    3 Message(s)"));
  EXPECT_THAT(Log(), HasSubstr("     User aborted message extraction at "));
  EXPECT_THAT(Log(), Not(HasSubstr("Extracted")));
  EXPECT_THAT(Sent(), HasSubstr("Extraction aborted!  Press a key to return to menu..."));
  EXPECT_EQ(h.keyboard.pending(), 0u);  // the prompt took its key
}

TEST_F(AbortTest, EveryAbortKeyStopsTheRun) {
  // These are the codes of Ctrl-C, Ctrl-X and Esc.
  for (const char* key : {"\x03", "\x18", "\x1b"}) {
    TwoConferences();
    h.keyboard.Press(key);
    h.keyboard.Press("x");
    EXPECT_EQ(Run(), ExtractionOutcome::kAborted) << int(key[0]);
    EXPECT_FALSE(h.Exists("DOOR/MESSAGES.DAT"));
    // TwoConferences appends to the table, so without this the next key would run with MAIN and
    // CHAT listed again as conferences 3 and 4.
    Door().conferences.clear();
  }
}

TEST_F(AbortTest, AbortFromTheCallersLine) {
  TwoConferences();
  h.line->Feed("\x1b");
  h.keyboard.Press("");  // the first look finds the sysop's keyboard empty
  // This must come after the empty press, or the first look would take the "x" that is meant for
  // the prompt.
  h.keyboard.Press("x");
  EXPECT_EQ(Run(), ExtractionOutcome::kAborted);
  EXPECT_TRUE(PacketNumbers().empty());
}

// Look 4 falls on the second message of conference 1. The run then ends by throwing DoorExit,
// which RunLeaves turns into true, and no outcome is returned.
TEST_F(AbortTest, ExportModeLeavesWithoutAsking) {
  TwoConferences();
  Session().ExportMode = true;
  EscAtKeyboardLook(4);
  EXPECT_TRUE(RunLeaves());
  EXPECT_FALSE(h.Exists("DOOR/MESSAGES.DAT"));
  EXPECT_THAT(Sent(), HasSubstr("Extraction aborted!  "));
  EXPECT_THAT(Sent(), Not(HasSubstr("Press a key")));
  EXPECT_THAT(Log(), HasSubstr("     User aborted message extraction at "));
}

TEST(CheckAbortKeyTest, TakesOneWaitingKey) {
  DoorHarness h;
  Session().LocalMode = false;
  Door().line = std::make_unique<FossilDriver>(std::make_unique<FakeTransport>(h.line));
  struct Case {
    std::string keyboard, line;
    bool abort;
  } cases[] = {{"\x03", "", true}, {"\x18", "", true}, {"\x1b", "", true}, {"a", "", false},
               {"", "\x1b", true}, {"", "q", false},   {"", "", false}};
  for (const Case& c : cases) {
    if (!c.keyboard.empty()) h.keyboard.Press(c.keyboard);
    if (!c.line.empty()) h.line->Feed(c.line);
    EXPECT_EQ(CheckAbortKey(), c.abort) << c.keyboard << "|" << c.line;
    // The second call proves that the first one took the key, including keys that do not abort. It
    // also leaves nothing behind for the next case.
    EXPECT_FALSE(CheckAbortKey());
  }
  // What waits behind the key on the line is discarded.
  h.line->Feed("q\x1b");
  // This call takes the "q" and drops the Esc behind it; if the Esc stayed on the line, the next
  // call would return true.
  EXPECT_FALSE(CheckAbortKey());
  EXPECT_FALSE(CheckAbortKey());
}

// ---------------------------------------------------------------------------
// A run without messages.

class EmptyRunTest : public ExtractionTest {
 public:
  EmptyRunTest() {
    TestConference c;
    c.messages = Msgs(1, 3);
    // The pointer equals the highest message number, so the conference has messages but no new
    // ones.
    c.last_read = 3;
    AddConference(c);
  }
};

TEST_F(EmptyRunTest, KeepsTheProducerBlockForTheExtras) {
  EXPECT_EQ(Run(), ExtractionOutcome::kContinue);
  // 128 bytes is exactly one block, so no message follows the producer block.
  EXPECT_EQ(h.ReadFile("DOOR/MESSAGES.DAT").size(), 128u);
  EXPECT_FALSE(h.Exists("DOOR/001.NDX"));
  EXPECT_THAT(Sent(), HasSubstr("    No new messages.\r\n"));
  // The line break directly before the text tells this closing notice from the indented line of
  // the conference above.
  EXPECT_THAT(Sent(), HasSubstr("\r\nNo new messages."));
  EXPECT_THAT(Log(), HasSubstr("     No new messages\r\n"));
}

// This is the outcome with no special mode set; the auto, exit and expert settings in the tests
// below each change where the run goes.
TEST_F(EmptyRunTest, AbandonedWhenTheCallerWantsNoEmptyPacket) {
  caller.OptionFlags = ExtractionCaller::kAbandonIfEmpty;
  EXPECT_EQ(Run(), ExtractionOutcome::kReturnToMenu);
  EXPECT_FALSE(h.Exists("DOOR/MESSAGES.DAT"));
  EXPECT_THAT(Sent(), HasSubstr("No new messages.\r\n  Returning to Menu ...\r\n"));
}

// New messages the caller does not get (his own, which he leaves out): an
// abandoned run still moves his pointer past them, so they are not scanned
// again next time.
TEST_F(ExtractionTest, AnAbandonedRunMovesThePointerPastWhatItPassedOver) {
  TestConference c;
  c.messages = {Msg(1), Msg(2), Msg(3, kExtractionCaller), Msg(4, kExtractionCaller)};
  c.last_read = 2;
  AddConference(c);
  // The first flag leaves the run with nothing to pack, since 3 and 4 are the caller's own
  // messages, and the second makes it give up the empty packet.
  caller.OptionFlags = ExtractionCaller::kNoOwnMessages | ExtractionCaller::kAbandonIfEmpty;
  Profile().record.SetMoreFlags(kMoreUpdateAfterDownload);
  EXPECT_EQ(Run(), ExtractionOutcome::kReturnToMenu);
  EXPECT_FALSE(h.Exists("DOOR/MESSAGES.DAT"));
  // The pointer is read back from the user file on disk, so the move from 2 to 4 must have been
  // written and not just held in memory.
  EXPECT_EQ(RbbsUserRecord(StoredUserRecord("MAIN")).LastMsgRead(), 4);
  EXPECT_THAT(Sent(), HasSubstr("Changing    2 to    4"));
}

TEST_F(EmptyRunTest, AbandonedInAutoModeGoesToTheReplyCheck) {
  caller.OptionFlags = ExtractionCaller::kAbandonIfEmpty;
  Session().AutoMode = true;
  EXPECT_EQ(Run(), ExtractionOutcome::kReplyCheck);
  EXPECT_FALSE(h.Exists("DOOR/MESSAGES.DAT"));
}

TEST_F(EmptyRunTest, AbandonedWithExitAfterDownloadCountsDownAndLeaves) {
  caller.OptionFlags = ExtractionCaller::kAbandonIfEmpty;
  Session().ExitAfterDownload = true;
  Session().ExitCountdown = 3;
  h.clock.set_idle_step(250);
  EXPECT_TRUE(RunLeaves());
  // Each number is a digit and a space, and the two backspaces return over both so that the next
  // number overwrites them.
  EXPECT_THAT(Sent(), HasSubstr("Seconds 'til exit to BBS: 3 \b\b2 \b\b1 \b\b0 "));
}

TEST_F(EmptyRunTest, AbandonedWithNoSecondsToCountLeavesAtOnce) {
  caller.OptionFlags = ExtractionCaller::kAbandonIfEmpty;
  Session().ExitAfterDownload = true;
  Session().ExitCountdown = 0;
  EXPECT_TRUE(RunLeaves());
  EXPECT_THAT(Sent(), Not(HasSubstr("COUNTDOWN")));
}

// Expert mode wins over ExitAfterDownload: the run returns an outcome here, where the same setting
// without expert mode leaves by DoorExit.
TEST_F(EmptyRunTest, AbandonedInExpertModeGoesToTheReplyCheckWithoutCounting) {
  caller.OptionFlags = ExtractionCaller::kAbandonIfEmpty;
  Session().ExitAfterDownload = true;
  Session().ExpertMode = true;
  Session().ExitCountdown = 3;
  EXPECT_EQ(Run(), ExtractionOutcome::kReplyCheck);
  EXPECT_THAT(Sent(), Not(HasSubstr("COUNTDOWN")));
}

}  // namespace
}  // namespace lark::testing
