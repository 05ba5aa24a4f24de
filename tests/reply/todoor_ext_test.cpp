// The reader's area changes in TODOOR.EXT act as the control messages do.
#include "reply/todoor_ext.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reply_run_fixture.h"

namespace lark::replytest {
namespace {

TEST(ParseToDoorExt, TakesAreaAndResetLinesAndPassesOverTheRest) {
  // Keywords match in either case while the flags keep theirs. Four of these ten lines are usable;
  // the fifth change comes from the unended line after the zero byte, which shows that a stray
  // zero does not end the parse.
  const std::string text =
      "AREA 2 D\r\n"
      "area 12 awX\n"
      "RESET 3\r\n"
      "RESET   4  20  \r\n"
      "ATTACH 1 FILE.ZIP\r\n"  // a feature the door does not offer
      "AREA x a\r\n"           // no conference number
      "AREA 5\r\n"             // no flags
      "RESET 6 L-3\r\n"        // no plain count
      "AREA -7 a\r\n"
      "\x01\xFF garbage \r\n";
  const std::vector<ToDoorChange> changes = ParseToDoorExt(
      text + std::string(1, '\0') + "\r\nAREA 8 p");  // the last line without its end
  ASSERT_EQ(changes.size(), 5u);
  using Kind = ToDoorChange::Kind;
  EXPECT_TRUE(changes[0].kind == Kind::kArea && changes[0].conference == 2 &&
              changes[0].flags == "D");
  EXPECT_TRUE(changes[1].kind == Kind::kArea && changes[1].conference == 12 &&
              changes[1].flags == "awX");
  // A count of -1 stands for a RESET line without one, which keeps it apart from a written 0.
  EXPECT_TRUE(changes[2].kind == Kind::kReset && changes[2].conference == 3 &&
              changes[2].count == -1);
  EXPECT_TRUE(changes[3].kind == Kind::kReset && changes[3].conference == 4 &&
              changes[3].count == 20);
  EXPECT_TRUE(changes[4].kind == Kind::kArea && changes[4].conference == 8 &&
              changes[4].flags == "p");
}

class ToDoorExtTest : public ReplyRunTest {
 protected:
  bool Active(int n) { return IsConferenceActive(Profile().ActiveFlags, n); }
  std::string Log() { return h.ReadFile("DOOR/LKSP1.LOG"); }
  // Both texts are searched from the start of the test, so a line left by an earlier Apply also
  // matches. Tests that need fresh output remember Shown().size() first.
  bool ShownAndLogged(const std::string& line) {
    return Shown().find(line + "\r\n") != std::string::npos &&
           Log().find(line) != std::string::npos;
  }
  void Apply(const std::string& text) {
    h.WriteFile("DOOR/TODOOR.EXT", text);
    ApplyToDoorExt();
  }
  // Reads byte 38 of the file without a length check, so the conference's file must exist by then.
  // The cast keeps a set high bit from turning the value negative.
  uint8_t StoredNetFlags(const std::string& lks) {
    return static_cast<uint8_t>(h.ReadFile(lks)[38]);
  }
};

TEST_F(ToDoorExtTest, AddAndDropWithTheTextsOfTheControlMessages) {
  Apply("AREA 2 a\r\n");
  EXPECT_TRUE(Active(2));
  EXPECT_TRUE(ShownAndLogged("Conf: TECH      To: LARKSPR+  Re: ADD"));
  EXPECT_TRUE(ShownAndLogged("     Conference added"));

  // Two changes in one file: the refused add of slot 4 must not undo or block the drop before it.
  Apply("AREA 2 D\r\nAREA 4 a\r\n");
  EXPECT_FALSE(Active(2));
  EXPECT_TRUE(ShownAndLogged("     Conference dropped"));
  // The empty slot cannot be taken.
  EXPECT_TRUE(ShownAndLogged("     Unable to add conference.  Please check with sysop."));
  // Stored at once: a fresh load agrees.
  Profile() = ProfileState();
  LoadDoorUser();
  EXPECT_FALSE(Active(2));
}

TEST_F(ToDoorExtTest, AnAreaTheCallerTakesGetsHisChoicesWithoutBeingAddedAgain) {
  // The profile option says no own messages, so the w below has to leave a rule for this
  // conference, seen as kNetOwnRuleHere together with kNetSendOwn.
  Profile().record.SetOptionFlags(kOptionNoOwnMessages);
  Apply("AREA 2 a\r\n");
  const size_t shown = Shown().size();
  Apply("AREA 2 pw\r\n");
  EXPECT_EQ(Shown().find("Conference already active!", shown), std::string::npos);
  EXPECT_EQ(StoredNetFlags("BBS/TECHU.LKS") & (kMailChoiceBits | kOwnChoiceBits),
            kNetPersonalOnly | kNetOwnRuleHere | kNetSendOwn);
  EXPECT_TRUE(ShownAndLogged("     Extraction choices of TECH updated"));

  // The same choices again change nothing and say nothing.
  const size_t again = Shown().size();
  // The letters went from pw to gw and still no update is reported: what counts is the stored
  // choice, not the spelling of the flags.
  Apply("AREA 2 gw\r\n");
  EXPECT_EQ(Shown().find("updated", again), std::string::npos);
  // The flag a on a conference already taken clears the mail choice bits, going back from the
  // personal-only choice.
  Apply("AREA 2 a\r\n");
  EXPECT_EQ(StoredNetFlags("BBS/TECHU.LKS") & kMailChoiceBits, 0);
}

// An area is taken only for a mail flag (a, p or g): an own-messages flag
// alone, an unknown one or a lower-case d changes nothing.  In order, on
// an RBBS-PC conference, a *.MSG area and the netmail area.
TEST_F(ToDoorExtTest, OnlyAMailFlagTakesAnArea) {
  for (int n : {2, 3, 5}) ASSERT_FALSE(Active(n)) << n;
  struct Case {
    const char* line;
    int conference;
    bool active;
  } cases[] = {
      {"AREA 2 w", 2, false}, {"AREA 2 Xw", 2, false}, {"AREA 2 d", 2, false},
      {"AREA 2 g", 2, true},  {"AREA 3 w", 3, false},  {"AREA 3 p", 3, true},
      {"AREA 5 a", 5, true},  {"AREA 5 wD", 5, false},
  };
  for (const Case& c : cases) {
    Apply(std::string(c.line) + "\r\n");
    EXPECT_EQ(Active(c.conference), c.active) << c.line;
  }
}

TEST_F(ToDoorExtTest, ResetSetsThePointerToTheStartOrCountedFromTheEnd) {
  TechHighest(100);
  // The lines act in order: the area must be active before its pointer can be reset. Counted from
  // the end, 100 - 30 gives 70.
  Apply("AREA 2 a\r\nRESET 2 30\r\n");
  EXPECT_TRUE(ShownAndLogged("     Message pointer updated to 70"));
  Apply("RESET 2\r\n");
  EXPECT_TRUE(ShownAndLogged("     Message pointer updated to 0"));
  Apply("RESET 1 5\r\n");  // MAIN is not taken
  EXPECT_TRUE(ShownAndLogged("     Pointer not reset - conference not active in LARKSPUR."));
}

TEST_F(ToDoorExtTest, ADamagedOrMissingFileChangesNothing) {
  ApplyToDoorExt();  // none there
  // The explicit length of 8 keeps the leading zero byte, which would otherwise end the string at
  // once. The valid AREA line sits behind 100000 filler bytes, beyond the part of the file that is
  // read.
  Apply(std::string("\x00\x01\xE3 AREA", 8) + std::string(100000, 'Z') + "\r\nAREA 2 a\r\n");
  EXPECT_FALSE(Active(2));  // past what is read
  EXPECT_EQ(Shown().find("Conf:"), std::string::npos);
}

}  // namespace
}  // namespace lark::replytest
