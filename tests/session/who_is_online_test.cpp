/*
 * Checks the list of nodes that WhoIsOnline reads from the main conference's message file, and the
 * speed texts it uses. WriteNodes builds such a file in the harness's directory, a checkpoint
 * record followed by one record for each node. The tests then run the screen with a key already
 * queued and read back the node rows, the number of key prompts or the exact bytes sent. They also
 * cover security levels, colours, long names, and files that are absent, short or without nodes.
 */
#include "session/who_is_online.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/fixed_record.h"
#include "platform/keyboard.h"
#include "platform/serial_line.h"
#include "session/caller_input.h"
#include "session/caller_output.h"
#include "session/door_context.h"
#include "support/door_harness.h"

namespace lark {
namespace {

using testing::DoorHarness;

TEST(NodeSpeedTextTest, CodesBecomeSixCharacterSpeeds) {
  struct Case {
    const char* stored;
    const char* shown;
  };
  // Negative codes have a scale of their own and are not the positive ones with a sign: 6 is 7200
  // but -6 is 9600, and 7 is 9600 but -7 is 19200. The code may stand at either side of its two
  // characters, as in "1 " and " 3". Every result is six characters wide, set to the right.
  for (Case c :
       {Case{"1 ", "   300"}, Case{"-1", "   300"}, Case{"-2", "   450"}, Case{" 3", "  1200"},
        Case{"-5", "  4800"}, Case{"6 ", "  7200"}, Case{"7 ", "  9600"}, Case{"-6", "  9600"},
        Case{"10", " 16800"}, Case{"-7", " 19200"}, Case{"12", " 38400"}, Case{"16", " 38400"},
        Case{"-8", " 38400"}, Case{"13", " 24000"}, Case{"15", " 28800"}, Case{"17", " 57600"},
        Case{"18", "115200"},
        // Codes outside the table show the stored characters.
        Case{"0 ", "    0 "}, Case{"19", "    19"}, Case{"-9", "    -9"}, Case{"  ", "      "},
        Case{"XY", "    XY"}}) {
    EXPECT_EQ(NodeSpeedText(c.stored), c.shown) << "'" << c.stored << "'";
  }
}

// One node as a test describes it, in the form WriteNodes stores it. The speed is the raw
// two-character code, not a number of BPS.
struct Node {
  const char* name;
  const char* speed;
  bool online;
  const char* city;
};

class WhoIsOnlineTest : public ::testing::Test {
 protected:
  // The harness member is built before SetUp runs and resets the door context, so these settings
  // go into a fresh session. The message file's C: path leads to BBS/MESSAGES below the harness's
  // root, where WriteNodes puts it.
  void SetUp() override {
    Config().SysopSecurity = 10;
    Session().LocalMode = true;
    Session().TimeLeft = "60";
    StartTimeLimit();
    ConferenceRecord main;
    main.MsgFile = "C:\\BBS\\MESSAGES";
    Door().conferences.push_back(main);
  }

  // A message file whose checkpoint counts `count` nodes, followed by the
  // node records.
  void WriteNodes(const std::string& count, const std::vector<Node>& nodes) {
    // Count and nodes are given separately so that a test can make them disagree. Records are 128
    // bytes and the count sits in the last two bytes of the first, so four nodes make a file of
    // 128 + 4 * 128 = 640 bytes.
    FixedRecord checkpoint(128);
    checkpoint.SetText(126, 2, count);
    std::string bytes = checkpoint.bytes();
    for (const Node& node : nodes) {
      FixedRecord record(128);
      record.SetText(0, 31, node.name);
      // Speed and state go in as they stand, at offsets 43 and 56. The name takes 31 characters
      // from offset 0 and the city 24 from offset 92.
      record.SetRaw(43, node.speed);
      record.SetRaw(56, node.online ? "A" : "I");
      record.SetText(92, 24, node.city);
      bytes += record.bytes();
    }
    h.WriteFile("BBS/MESSAGES", bytes);
  }

  // The screen rows holding node lines, in order.
  std::vector<std::string> NodeRows() const {
    std::vector<std::string> rows;
    for (int row = 1; row <= LocalScreen::kRows; ++row) {
      std::string text = h.screen.RowText(row);
      // Picks rows by their beginning, which leaves out blank rows and the key prompt.
      if (text.rfind("Node ", 0) == 0) rows.push_back(text);
    }
    return rows;
  }

  int PromptCount() const {
    std::string text = h.screen.Text();
    int count = 0;
    for (size_t at = text.find("Press any key to continue..."); at != std::string::npos;
         at = text.find("Press any key to continue...", at + 1)) {
      ++count;
    }
    return count;
  }

  // Two nodes are online and two are not, one of each with a city beginning "0 0". That beginning
  // is shown as "(In a Door)" for a node online and "(Was in a door)" for one that is not,
  // whatever follows it.
  const std::vector<Node> kBoard = {
      {"JOHN SMITH", "16", true, "SPRINGFIELD, IL"},
      {"MARY JONES", "4 ", false, "DALLAS, TX"},
      {"BOB LEE", "0 ", true, "0 0 ANYWHERE"},
      {"ANN O'NEIL", "18", false, "0 0"},
  };

  DoorHarness h;
};

TEST_F(WhoIsOnlineTest, ACallerSeesOnlyWhoIsOnlineNow) {
  // One below the sysop level of 10. At this level a city and the last caller of a waiting node
  // are withheld, but the door note on node 3 still appears.
  Session().Security = 9;
  WriteNodes("4 ", kBoard);
  h.keyboard.Press(" ");
  WhoIsOnline();
  EXPECT_EQ(NodeRows(), (std::vector<std::string>{
                            "Node 1 :  ONLINE at  38400 BPS: John Smith",
                            "Node 2 :  Waiting for next caller",
                            "Node 3 :  ONLINE at     0  BPS: Bob Lee             (In a Door)",
                            "Node 4 :  Waiting for next caller",
                        }));
  EXPECT_EQ(PromptCount(), 1);
  EXPECT_EQ(h.keyboard.pending(), 0u);
}

TEST_F(WhoIsOnlineTest, ASysopSeesLastCallersAndCities) {
  // Exactly the sysop level, which shows that the limit itself counts as sysop.
  Session().Security = 10;
  WriteNodes("4 ", kBoard);
  h.keyboard.Press(" ");
  WhoIsOnline();
  EXPECT_EQ(NodeRows(), (std::vector<std::string>{
                            "Node 1 :  ONLINE at  38400 BPS: John Smith          Springfield, Il",
                            "Node 2 :  Last call   2400 BPS: Mary Jones          Dallas, Tx",
                            "Node 3 :  ONLINE at     0  BPS: Bob Lee             (In a Door)",
                            "Node 4 :  Last call 115200 BPS: Ann O'neil          (Was in a door)",
                        }));
}

TEST_F(WhoIsOnlineTest, ColoursFollowTheNodesState) {
  Session().Security = 10;
  Session().LocalMode = false;
  Session().GraphicsMode = kGraphicsAnsi;
  Door().line = std::make_unique<FossilDriver>(std::make_unique<FakeTransport>(h.line));
  WriteNodes("2", {kBoard[0], kBoard[1]});
  // The caller is remote here, so the key that answers the prompt comes over the line, not from
  // the keyboard.
  h.line->Feed(" ");
  WhoIsOnline();
  auto c = [](Colour colour) { return ColourSequence(colour); };
  // Names fill 20 columns, and both names used here have 10 letters.
  std::string name_width_gap(10, ' ');
  // The whole stream is compared, so a colour sent twice or out of place fails too. The waiting
  // node uses the darker colours, such as green for bright green and brown for yellow, and has two
  // colour changes in a row before "Last call".
  EXPECT_EQ(h.line->output,
            "\r\n" + c(Colour::kBrightCyan) + "Node 1 : " + c(Colour::kWhite) + " ONLINE at " +
                c(Colour::kBrightGreen) + " 38400 BPS: " + c(Colour::kYellow) + "John Smith" +
                name_width_gap + c(Colour::kBrightCyan) + "Springfield, Il\r\n" +
                c(Colour::kBrightCyan) + "Node 2 : " + c(Colour::kYellow) + c(Colour::kGrey) +
                " Last call " + c(Colour::kGreen) + "  2400 BPS: " + c(Colour::kBrown) +
                "Mary Jones" + name_width_gap + c(Colour::kCyan) + "Dallas, Tx\r\n" + "\r\n" +
                c(Colour::kGreen) + "Press any key to continue..." + "\r\n");
}

TEST_F(WhoIsOnlineTest, LongNamesAreCutToTwentyCharacters) {
  Session().Security = 10;
  WriteNodes("1", {{"BARTHOLOMEW FITZGERALD-SMYTHE", "9 ", true, "YORK"}});
  h.keyboard.Press(" ");
  WhoIsOnline();
  // The 28-character name is cut after "Fitzgera", and with the column full the city follows
  // without a blank.
  EXPECT_EQ(NodeRows(),
            (std::vector<std::string>{"Node 1 :  ONLINE at  14400 BPS: Bartholomew FitzgeraYork"}));
}

TEST_F(WhoIsOnlineTest, ThePromptIsRepeatedWhileTheScreenMustBeRedrawn) {
  Session().Security = 9;
  WriteNodes("1", {kBoard[0]});
  // The order of the keys matters: F10 answers the first prompt, Esc ends the chat it opened, and
  // the blank answers the repeated prompt.
  h.keyboard.Press(kKeyF10);  // the sysop's chat: the prompt comes again
  h.keyboard.Press("\x1b");   // a local Esc ends the chat
  h.keyboard.Press(" ");
  WhoIsOnline();
  EXPECT_EQ(PromptCount(), 2);
  EXPECT_EQ(h.keyboard.pending(), 0u);
}

TEST_F(WhoIsOnlineTest, NothingIsShownWithoutNodes) {
  Session().Security = 10;
  struct Case {
    const char* label;
    std::function<void()> prepare;
  };
  // The case without a message file has to come first, since each of the others writes one that
  // stays for the rest of the test.
  const Case cases[] = {
      {"no message file", [] {}},
      {"node count 0", [this] { WriteNodes("0 ", {kBoard[0]}); }},
      {"negative node count", [this] { WriteNodes("-1", {kBoard[0]}); }},
      {"blank node count", [this] { WriteNodes("  ", {kBoard[0]}); }},
      {"no checkpoint", [this] { h.WriteFile("BBS/MESSAGES", "short"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    h.screen.Clear();
    c.prepare();
    h.keyboard.Press(" ");
    // Counted after the key is queued, because unused keys pile up from case to case; the number
    // must be the same after the call.
    size_t keys = h.keyboard.pending();
    WhoIsOnline();
    EXPECT_TRUE(NodeRows().empty());
    EXPECT_EQ(PromptCount(), 0);
    EXPECT_EQ(h.keyboard.pending(), keys) << "no key is waited for";
  }
}

TEST_F(WhoIsOnlineTest, AFileCutShortEndsTheList) {
  Session().Security = 10;
  // The checkpoint promises three nodes but only one record follows. The list stops there, and the
  // prompt still appears because one node was shown.
  WriteNodes("3", {kBoard[0]});
  h.keyboard.Press(" ");
  WhoIsOnline();
  ASSERT_EQ(NodeRows().size(), 1u);
  EXPECT_EQ(PromptCount(), 1);
}

}  // namespace
}  // namespace lark
