/*
 * Plays a caller through the netmail destination dialogue and checks the address it yields, the
 * text shown and, in two tests, the messages that PostNetmail then writes. Answer pairs a question
 * with its reply, so the replies are set up before Choose or PostNetmail runs, in the order in
 * which the questions come. The fixture's own nodelist has Bob Node at 1:234/56, and tests that
 * need other nodes replace the index and data files together. Tests that loop over cases open a
 * new script and driver for each one, which keeps one case's replies out of the next.
 */
#include "fidonet/choose_destination.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cstdio>

#include "fidonet/netmail_fixture.h"
#include "fidonet/post_netmail.h"
#include "support/fifo_watchdog.h"

namespace lark::fidotest {
namespace {

constexpr const char* kSearch = "Search by I)D, or S)ysop name ([ENTER] = bypass the search)? ";
constexpr const char* kDestination = "Destination (Zone:Net/Node[.Point]), [ENTER] aborts -> ";
constexpr const char* kSysopName = "Partial Sysop name ([ENTER] aborts) -> ";
// The size of the list is part of the prompt: 45 matches give two lists of 20 under this prompt
// and one of 5 under kLast, so a change to the number of Smiths changes these two texts as well.
constexpr const char* kMore = "Enter destination (1 to 20), R)elist, [ENTER] for more, or Q)uit? ";
constexpr const char* kLast = "Enter destination (1 to 5), R)elist, [ENTER] to quit? ";
constexpr const char* kAccept = "S)earch again, or [A]ccept? ";
constexpr const char* kAbortQuestion = "S)earch again, or [A]bort message? ";

class ChooseDestinationTest : public NetmailTest {
 protected:
  // Runs the dialogue; false when aborted.
  bool Choose(FidoAddress* address, bool automatic = false) {
    bool is_automatic = automatic;
    return ChooseDestination(&is_automatic, address);
  }
  // 45 sysops named Smith (nodes 1, 3, ..., 89 of 1:234) among others.
  void ManySmiths() {
    std::vector<Node> nodes;
    // Odd numbers become Smiths, so the k-th Smith is node 2k - 1: the 20th is 39, the 21st is 41
    // and the 45th is 89. The Joneses in between show that a batch counts matches, not nodes
    // passed.
    for (int i = 1; i <= 90; ++i) {
      nodes.push_back({(i % 2 ? "Pat Smith " : "Lee Jones ") + std::to_string(i), 1, 234, i,
                       "1-555-" + std::to_string(1000 + i)});
    }
    const NodelistFiles f = Build({{'Z', 1, {{"Zone Coord", 1, 1, 0, "1"}}}, {'N', 234, nodes}});
    h.WriteFile("DOOR/LKSPNODE.DIX", f.index);
    h.WriteFile("DOOR/LKSPNODE.DAT", f.data);
  }
  // How often `text` was shown.
  size_t Count(const std::string& text) const {
    const std::string shown = Shown();
    size_t n = 0;
    for (size_t at = shown.find(text); at != std::string::npos; at = shown.find(text, at + 1)) ++n;
    return n;
  }
};

TEST_F(ChooseDestinationTest, ASysopSearchShowsBatchesOfTwentyAndTakesTheChoice) {
  ManySmiths();
  Answer(kSearch, "S\r");
  Answer(kSysopName, "smith\r");
  Answer(kMore, "\r");
  Answer(kMore, "\r");
  Answer(kLast, "9\r");  // out of range
  Answer(kLast, "3\r");
  Answer(kAccept, "\r");
  // Starting from 9:9/9.9 shows that all four fields are written, the point included.
  FidoAddress a{9, 9, 9, 9};
  ASSERT_TRUE(Choose(&a));
  // Choice 3 in the third batch is match 40 + 3 = 43, and the 43rd odd number is 2 * 43 - 1 = 85.
  EXPECT_EQ(a, (FidoAddress{1, 234, 85, 0}));  // the 43rd Smith, point 0
  EXPECT_EQ(Count("Looking for SMITH :  "), 3u);
  EXPECT_EQ(Count("Found 20 matching name(s)."), 2u);
  EXPECT_EQ(Count("Found 5 matching name(s)."), 1u);
  EXPECT_EQ(Count("*END LIST*"), 2u);  // shown again with the question
  EXPECT_EQ(Count("Out of range - try again."), 1u);
  const std::string shown = Shown();
  // Each batch goes on right after the last one listed.
  EXPECT_NE(shown.find("20 - Pat Smith 39............:  1:234/39       1-555-1039\r\n"),
            std::string::npos);
  EXPECT_NE(shown.find(" 1 - Pat Smith 41............:  1:234/41       1-555-1041\r\n"),
            std::string::npos);
  EXPECT_NE(shown.find(" 5 - Pat Smith 89............:  1:234/89       1-555-1089\r\n"),
            std::string::npos);
  EXPECT_NE(shown.find("Address: 1:234/85\r\n  Sysop: Pat Smith 85\r\n  Phone: 1-555-1085\r\n"),
            std::string::npos);
}

TEST_F(ChooseDestinationTest, ASysopSendsCrashMailToANodeFoundByName) {
  ManySmiths();
  AtSysopLevel();
  Answer("Send message [N]ormally or C)rash? ", "C\r");
  Answer("File attach Y/[N]? ", "\r");
  Answer("File request Y/[N]? ", "\r");
  Answer("Private message Y/N ([ENTER] = ", "\r");
  Answer(kSearch, "S\r");
  Answer(kSysopName, "SMITH\r");
  Answer(kMore, "\r");
  Answer(kMore, "\r");
  Answer(kLast, "5\r");
  Answer(kAccept, "\r");
  Answer("Post Message [Y]es, N)o, or M)odify? ", "Y\r");
  NetmailSource source;
  source.text = "Crash to the last Smith\r";
  ASSERT_EQ(PostNetmail(2, Prepared(), source), NetmailOutcome::kPosted);
  EXPECT_EQ(Count("Found 20 matching name(s)."), 2u);
  EXPECT_EQ(Count("Found 5 matching name(s)."), 1u);
  EXPECT_NE(Shown().find(" Type of msg: Crash\r\n"), std::string::npos);
  // The packet is named after net and node in hex: 234 is 00ea and 89 is 0059. The choice from the
  // list has to reach the file name, the packed message and the stored one alike.
  const ReadPacket p = ParsePacket(h.ReadFile("OUT/00ea0059.cut"));  // 1:234/89
  ASSERT_TRUE(p.ok) << p.problem;
  ASSERT_EQ(p.messages.size(), 1u);
  EXPECT_EQ(p.messages[0].dest_node, 89);
  EXPECT_EQ(ParseStoredMsg(Msg(2)).dest_node, 89);
}

TEST_F(ChooseDestinationTest, RelistStartsOverAndQuitLeadsToTheAbortQuestion) {
  ManySmiths();
  Answer(kSearch, "S\r");
  Answer(kSysopName, "Smith\r");
  Answer(kMore, "R\r");
  Answer(kMore, "Q\r");
  Answer(kAbortQuestion, "\r");
  FidoAddress a;
  EXPECT_FALSE(Choose(&a));
  // The first batch is listed twice, before and after R. Had the search gone on instead, the
  // second list would start with node 41 and the count would be 1.
  EXPECT_EQ(Count(" 1 - Pat Smith 1..."), 2u);
  EXPECT_NE(Shown().find("*USER ABORT* - Netmail message not posted!"), std::string::npos);
  EXPECT_NE(Log().find("     User aborted posting of netmail message.\r\n"), std::string::npos);
}

TEST_F(ChooseDestinationTest, OneMatchIsTakenAtOnceWithPointZero) {
  // An earlier attempt typed a point; the node found by name has none.
  Answer(kSearch, "I\r");
  // Point 3 gets no further than the note on screen: the lookup runs for 1:234/56.0, and S at the
  // accept question gives this address up for a new search.
  Answer(kDestination, "1:234/56.3\r");
  Answer(kAccept, "S\r");
  Answer(kSearch, "S\r");
  Answer(kSysopName, "bob\r");
  Answer(kAccept, "A\r");
  FidoAddress a;
  ASSERT_TRUE(Choose(&a));
  EXPECT_EQ(a, (FidoAddress{1, 234, 56, 0}));
  const std::string shown = Shown();
  EXPECT_NE(shown.find("Hunting up 1:234/56.0...found!"), std::string::npos);
  EXPECT_NE(
      shown.find("*NOTE* - Message is addressed to a point (#3) off of the following system:"),
      std::string::npos);
  EXPECT_NE(shown.find("Sysop: Bob Node\r\nPhone: 1-555-2356\r\n"), std::string::npos);
  // A single match leads straight from the search line to the address, with no list or choice in
  // between.
  EXPECT_NE(shown.find("Looking for BOB :  \b\r\n\r\nAddress: 1:234/56"), std::string::npos);
}

// This nodelist has no net entry at all. Net 2 has the zone's own number, so 2:2/7 can be found
// only through the zone entry.
TEST_F(ChooseDestinationTest, TheIdSearchMatchesAZoneEntryForTheZonesOwnNet) {
  h.WriteFile(
      "DOOR/LKSPNODE.DIX",
      Build({{'Z', 2, {{"Zone Two", 2, 2, 0, "2-0"}, {"Two Seven", 2, 2, 7, "2-7"}}}}).index);
  h.WriteFile(
      "DOOR/LKSPNODE.DAT",
      Build({{'Z', 2, {{"Zone Two", 2, 2, 0, "2-0"}, {"Two Seven", 2, 2, 7, "2-7"}}}}).data);
  Answer(kSearch, "i\r");
  Answer(kDestination, "2:2/7\r");
  Answer(kAccept, "\r");
  FidoAddress a;
  ASSERT_TRUE(Choose(&a));
  EXPECT_EQ(a, (FidoAddress{2, 2, 7, 0}));
  EXPECT_NE(Shown().find("Sysop: Two Seven"), std::string::npos);
}

TEST_F(ChooseDestinationTest, WrongAddressesAndEmptyAnswersLeadToTheAbortQuestion) {
  struct Case {
    const char* kind;   // the answer to the search question
    const char* typed;  // the address or name typed
    const char* shown;  // what the caller sees before the abort question
  } cases[] = {
      {"\r", "234/56\r", kAbortQuestion},  // bypass with a malformed address
      {"\r", "\r", kAbortQuestion},
      {"I\r", "1:/56\r", kAbortQuestion},
      {"I\r", "3:3/3\r", "*NOT* found!"},
      {"S\r", "\r", kAbortQuestion},
      {"S\r", "nobody\r", "Not found!"},
      // Numbers past a field's range, which would wrap round to 1:234/56.
      {"\r", "1:234/65592\r", kAbortQuestion},
      {"I\r", "1:65770/56\r", kAbortQuestion},
      {"I\r", "1:234/56.99999\r", kAbortQuestion},
  };
  for (const Case& c : cases) {
    script = std::make_shared<profiletest::CallerScript>();
    ASSERT_EQ(OpenOwnDriver(std::make_unique<profiletest::ScriptedCallerTransport>(script),
                            "COM1:2400,N,8,1,rb1024,XON", &Door().line),
              0);
    Answer(kSearch, c.kind);
    Answer(std::string(c.kind) == "S\r" ? kSysopName : kDestination, c.typed);
    Answer(kAbortQuestion, "A\r");
    FidoAddress a;
    EXPECT_FALSE(Choose(&a)) << c.kind << c.typed;
    EXPECT_NE(Shown().find(c.shown), std::string::npos) << c.kind << c.typed;
    EXPECT_EQ(script->answered(), 3u) << c.kind << c.typed;
    // Counting the CR, the texts longer than 8 characters are the three addresses with too large a
    // number; 65592 would wrap to 56 and 65770 to 234. They are refused before a lookup begins, so
    // the search line must not appear.
    if (std::string(c.typed).size() > 8) {
      EXPECT_EQ(Shown().find("Hunting up"), std::string::npos) << c.typed;
    }
  }
}

// A nodelist file that is a FIFO is passed over as unreadable: the lookup
// finds nothing at once instead of waiting for a writer.
TEST_F(ChooseDestinationTest, ANodelistFileThatIsAFifoFindsNothingWithoutWaiting) {
  struct Case {
    const char* fifo;
    const char* kind;
    const char* typed;
    const char* shown;
  } cases[] = {
      {"LKSPNODE.DAT", "I\r", "1:234/3\r", "*NOT* found!"},
      {"LKSPNODE.DIX", "I\r", "1:234/3\r", "*NOT* found!"},
      {"LKSPNODE.DAT", "S\r", "smith\r", "Not found!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.fifo) + " " + c.kind);
    script = std::make_shared<profiletest::CallerScript>();
    ASSERT_EQ(OpenOwnDriver(std::make_unique<profiletest::ScriptedCallerTransport>(script),
                            "COM1:2400,N,8,1,rb1024,XON", &Door().line),
              0);
    // Both files are written anew for each case, so the one that stays a regular file is whole.
    // Node 1:234/3 is a Smith and would be found if both could be read.
    ManySmiths();
    const std::string fifo = h.HostPath(std::string("DOOR/") + c.fifo);
    std::remove(fifo.c_str());
    ASSERT_EQ(mkfifo(fifo.c_str(), 0666), 0);
    Answer(kSearch, c.kind);
    Answer(std::string(c.kind) == "S\r" ? kSysopName : kDestination, c.typed);
    Answer(kAbortQuestion, "A\r");
    FidoAddress a;
    // Starts as true so that the check below also fails if Choose did not get to its end.
    bool chosen = true;
    EXPECT_TRUE(testing::ReturnsDespiteFifo([&] { chosen = Choose(&a); }, fifo));
    EXPECT_FALSE(chosen);
    EXPECT_NE(Shown().find(c.shown), std::string::npos);
    // The FIFO must be gone before the next case, where ManySmiths writes to the same name and
    // could hang while opening it.
    std::remove(fifo.c_str());
  }
}

TEST_F(ChooseDestinationTest, WithTurboKeysAnyOtherKeyIsBypassAndTheWordIsEchoed) {
  Session().TurboKeys = true;
  Answer(kSearch, "x");
  Answer(kDestination, "1:234/56\r");
  FidoAddress a;
  // No reply to the accept question is set up, because a bypassed address is taken as typed,
  // without a lookup to confirm.
  ASSERT_TRUE(Choose(&a));
  EXPECT_EQ(a, (FidoAddress{1, 234, 56, 0}));
  EXPECT_NE(Shown().find(std::string(kSearch) + "Bypass\r\n"), std::string::npos);
}

TEST_F(ChooseDestinationTest, MissingOrDamagedNodelistsFindNothingAndTheBypassStillPosts) {
  for (const char* damage : {"missing", "garbage"}) {
    script = std::make_shared<profiletest::CallerScript>();
    ASSERT_EQ(OpenOwnDriver(std::make_unique<profiletest::ScriptedCallerTransport>(script),
                            "COM1:2400,N,8,1,rb1024,XON", &Door().line),
              0);
    if (std::string(damage) == "missing") {
      std::remove(h.HostPath("DOOR/LKSPNODE.DIX").c_str());
      std::remove(h.HostPath("DOOR/LKSPNODE.DAT").c_str());
    } else {
      h.WriteFile("DOOR/LKSPNODE.DIX", std::string(50, '\x7F'));
      h.WriteFile("DOOR/LKSPNODE.DAT", std::string(1000, '\x80'));
    }
    Answer("Private message Y/N ([ENTER] = ", "\r");
    // One run takes all three ways: the address search and the name search find nothing, S at the
    // abort question leads back to the first question both times, and Enter there bypasses the
    // nodelist.
    Answer(kSearch, "I\r");
    Answer(kDestination, "1:234/56\r");
    Answer(kAbortQuestion, "S\r");
    Answer(kSearch, "S\r");
    Answer(kSysopName, "Bob\r");
    Answer(kAbortQuestion, "S\r");
    Answer(kSearch, "\r");
    Answer(kDestination, "1:234/56\r");
    Answer("Post Message [Y]es, N)o, or M)odify? ", "\r");
    NetmailSource source;
    source.text = "Still gets there\r";
    EXPECT_EQ(PostNetmail(2, Prepared(), source), NetmailOutcome::kPosted) << damage;
    EXPECT_NE(Shown().find("*NOT* found!"), std::string::npos) << damage;
    EXPECT_NE(Shown().find("Not found!"), std::string::npos) << damage;
  }
  // Both rounds share one folder and ask for number 2; the second finds it taken and gets 3.
  EXPECT_TRUE(h.Exists("BBS/NETM/2.MSG"));
  EXPECT_TRUE(h.Exists("BBS/NETM/3.MSG"));
}

}  // namespace
}  // namespace lark::fidotest
