// Reply files are hostile input.  Thousands of seeded random reply files,
// shaped like real ones and plain garbage, go through the reply run into
// scratch message bases; every run must end, and every base must stay
// readable by the BBS's own layout with nothing left past its data.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>

#include "reply_run_fixture.h"

namespace lark::replytest {
namespace {

class ReplyFuzzTest : public ReplyRunTest {
 protected:
  std::string Pick(std::initializer_list<const char*> choices) {
    auto it = choices.begin();
    std::advance(it, Below(choices.size()));
    return *it;
  }
  size_t Below(size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(rng); }

  // Text of hostile bytes: separators, NUL, ESC, tear-line dashes, high
  // bytes, or no separator at all.
  std::string Text() {
    const size_t length = Below(4) == 0 ? Below(100 * 128 + 1) : Below(2000);
    const bool no_separators = Below(5) == 0;
    const char alphabet[] = {'\xE3', '\xE3', '\0',   '\x1B', '-', '-', '-', ' ',
                             'a',    '\x01', '\xB3', '\r',   'T', 'O', ':'};
    std::string text;
    for (size_t i = 0; i < length; ++i) {
      char c = Below(3) == 0 ? alphabet[Below(sizeof alphabet)] : static_cast<char>(Below(256));
      if (no_separators && c == '\xE3') c = 'x';
      text += c;
    }
    return text;
  }

  std::string Reply() {
    ReplyBlock r;
    r.conference =
        Pick({"1", "2", "  1", "3", "4", "5", "0", "6", "9999999", "-1", "x", "", "+2", "65537"});
    r.blocks = Pick({"", "", "", "0", "1", "2", "999999", "-3", "abc", "  5", "50", "101"});
    r.status = Pick({" ", "*", "+", "-"})[0];
    r.to = Pick({"ALL", "JANE DOE", "SYSOP", "BOB@ELSEWHERE", "QMAIL", "larkspr+",
                 std::string(25, 'Z').c_str()});
    r.from = Pick({"JOHN SMITH", "john smith", "SOMEONE ELSE", ""});
    r.subject = Pick({"HELLO", "CONFIG", "add", "RESET 2 L-5", "DROP", "(R) x"});
    r.net_tag = Pick({" ", "*"})[0];
    std::string text = Text();
    if (r.to == "QMAIL" && Below(2) == 0) {
      text = Pick({"ADD 1", "RESET 2 +9", "DROP 2", "RESET 1 L-3", "ADD 99"}) +
             std::string("\xE3") + text;
    }
    return r.Bytes(text);
  }

  std::string Input() {
    std::string bytes = PacketBlock();
    if (Below(10) == 0) {
      for (size_t n = Below(3000); n > 0; --n) bytes += static_cast<char>(Below(256));
      return bytes;
    }
    for (size_t n = Below(6); n > 0; --n) bytes += Reply();
    if (Below(4) == 0 && bytes.size() > 128) bytes.resize(128 + Below(bytes.size() - 128));
    return bytes;
  }

  // The base is whole: every message where the checkpoint says, numbers
  // consecutive up to HighestMsgNumber, nothing written past the data.
  void ExpectIntact(const std::string& base, int round) {
    const std::string bytes = h.ReadFile(base);
    std::string problem;
    auto messages = postcheck::WalkByCheckpoint(bytes, &problem);
    ASSERT_EQ(problem, "") << base << " round " << round;
    postcheck::StoredCheckpoint c = postcheck::CheckpointOf(bytes);
    ASSERT_EQ(bytes.size(), static_cast<size_t>(c.next_free - 1) * 128)
        << base << " round " << round;
    for (size_t i = 0; i < messages.size(); ++i) {
      ASSERT_EQ(messages[i].number, static_cast<int64_t>(i) + 1) << base << " round " << round;
    }
    ASSERT_EQ(c.highest, static_cast<int64_t>(messages.size())) << base << " round " << round;
  }

  // Every *.MSG posted has its header and ends with its NUL; then the
  // directory starts afresh.
  void ExpectWholeMsgFiles(int round) {
    const std::string dir = h.HostPath("BBS/FILES");
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
      const std::string name = entry.path().filename().string();
      if (name.size() < 4 || name.substr(name.size() - 4) != ".MSG") continue;
      const std::string bytes = h.ReadFile("BBS/FILES/" + name);
      ASSERT_GT(bytes.size(), 190u) << name << " round " << round;
      ASSERT_EQ(bytes.back(), '\0') << name << " round " << round;
      std::filesystem::remove(entry.path());
    }
    std::filesystem::remove(dir + "/FILESU.NDX");
  }

  std::mt19937_64 rng{20261223};
};

TEST_F(ReplyFuzzTest, SeededHostileReplyFilesNeverDamageABase) {
  // Netmail replies wait for the caller's answers; here they only need to be
  // routed (their hostile text goes through the netmail tests).
  int netmail = 0;
  RegisterNetmailReplyPoster([&netmail](ReplyReader&, const ReplyEntry&, const QwkMessageHeader&,
                                        const FullHeaderFields&, const ReplyHeadLines&, bool) {
    ++netmail;
    return ReplyPostOutcome::kAborted;
  });
  Door().conferences.Edit(5, [](ConferenceRecord& r) {
    r.PrivateAllowed = "Y";
  });  // no private question before the poster
  Door().conferences.Edit(
      1, [](ConferenceRecord& r) { r.MaxLinesCode = 32 + 12; });  // short parts: many splits
  Door().conferences.Edit(2, [](ConferenceRecord& r) { r.StripAnsi = "Y"; });
  Door().conferences.Edit(2, [](ConferenceRecord& r) { r.SevenBitText = "Y"; });
  Door().conferences.Edit(
      3, [](ConferenceRecord& r) { r.PrivateAllowed = "Y"; });  // no question to answer
  constexpr int kRounds = 4000;
  ReplyRunSummary total;
  for (int round = 0; round < kRounds; ++round) {
    if (round % 200 == 0) {
      h.WriteFile("BBS/MAINM.DEF", EmptyBase());
      h.WriteFile("BBS/TECHM.DEF", EmptyBase());
      h.WriteFile("DOOR/LKSP1.LOG", "");
      ExpectWholeMsgFiles(round);
      Conferences() = ConferenceState();
      testing::FreshConferenceAndProfileParts();
      LoadDoorUser();
    }
    Session().NetUserType = round % 7 == 0 ? 1 : 0;
    Session().NetNodeId = "NODEX";
    h.line->output.clear();
    ReplyRunSummary summary = Run(Input());
    total.posted += summary.posted;
    total.notices += summary.notices;
    total.control += summary.control;
    total.full += summary.full;
    ExpectIntact("BBS/MAINM.DEF", round);
    ExpectIntact("BBS/TECHM.DEF", round);
    if (HasFatalFailure()) return;
  }
  // The inputs reach every way a reply can go.
  EXPECT_GT(total.posted, kRounds / 20);
  EXPECT_GT(total.notices, kRounds / 4);
  EXPECT_GT(total.control, kRounds / 20);
  EXPECT_GT(netmail, 0);  // some reached the netmail area
}

}  // namespace
}  // namespace lark::replytest
