// A whole call of the real door at sysop level writing netmail online: the
// nodelist is compiled from nodelist text by larknode, the destination is
// found by part of a sysop name among 45 matches (shown 20, 20 and 5), and
// the message goes out as crash mail.  The packet and the stored message
// are read back by their published layout.
#include <gtest/gtest.h>

#include <string>

#include "e2e_board.h"
#include "fidonet/packet_reader.h"
#include "fidonet/stored_msg_reader.h"
#include "rbbs/rbbs_raw.h"

namespace lark::e2e {
namespace {

// Scripts one door call from the menu to logoff, then checks what it left on disk. The fixture
// first builds the call's surroundings: the caller's drop file, a fourth conference for netmail,
// his user record there, the outbound directory and a compiled nodelist. The test then answers
// prompts in the order the door asks them, so a changed or added prompt stops it at that step.
// After the call it reads the outbound packet and the stored message, and compares the two.
const char kCommandPrompt[] = "A)bort, C)ontinue, D)elete, E)dit, I)nsert, L)ist, S)ave? ";

class NetmailE2eTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string missing = MissingBuiltPrograms();
    // A fatal failure here keeps the test body from running, so a missing program is reported
    // once, not as a string of prompt timeouts.
    ASSERT_EQ(missing, "") << "build the larkspur, rbbstool and larkcfg targets first";
    // John Smith at the sysop's level, on the FOSSIL-style driver.
    board.dir.Write("LARK/DORINFO1.DEF",
                    "LARKSPUR TEST BOARD\r\nJANE\r\nDOE\r\nCOM1\r\n2400 BAUD,N,8,1\r\n0\r\nJOHN\r\n"
                    "SMITH\r\nSPRINGFIELD\r\n0\r\n10\r\n60\r\n-1\r\n");
    // Appended to the sample text, so the section must come before the compile below. It is what
    // makes the conference prompt read "1 to 4".
    board.dir.Write("LARK/LKSP.CFG.TXT",
                    board.dir.Read("LARK/LKSP.CFG.TXT") +
                        "\n[conference 4]\nName = NETMAIL\nMaxLinesCode = 131\n"
                        "MsgFile = C:\\FIDO\\NETMAIL\\\nReadSecurity = 1\nPostSecurity = 1\n"
                        "BaseType = F\nJoinAllowed = Y\nAliasFile = NONE\nOrigin = Test Board\n"
                        "NetZone = 1\nNetNet = 100\nNetNode = 2\nNetmailArea = Y\n"
                        "AddOrigin = Y\nPrivateAllowed = Y\n");
    board.Tool("tools/larkcfg/larkcfg",
               "compile " + board.Host("LARK/LKSP.CFG.TXT") + " " + board.Host("LARK/LKSP.CFG"));
    // The name matches the JOHN and SMITH lines of DORINFO1.DEF.
    rawfile::DoorConfUser member;
    member.name = "JOHN SMITH";
    board.dir.Write("FIDO/NETMAIL/NETMAILU.LKS", member.Bytes());
    board.dir.Write("LARK/LKSP.OB", "1,C:\\FIDO\\OUT\r\n");
    // Node lines that follow the Host line belong to net 234 in zone 1, so entry i gets the
    // address 1:234/i.
    std::string nodelist =
        "Zone,1,Zone_One,Here,Zone_Coord,1-555-0100,9600,\r\nHost,234,Net,City,Net_Host,1,9600,"
        "\r\n";
    // Odd numbers are Pat Smith and even ones Lee Jones, so "smith" matches 45 of the 90 nodes and
    // match k is node 2k - 1.
    for (int i = 1; i <= 90; ++i) {
      nodelist += ',' + std::to_string(i) + ",BBS_" + std::to_string(i) + ",City," +
                  (i % 2 ? "Pat_Smith_" : "Lee_Jones_") + std::to_string(i) + ",1-555-" +
                  std::to_string(1000 + i) + ",9600,\r\n";
    }
    board.dir.Write("nodelist.txt", nodelist);
    board.Tool("tools/larknode/larknode", "compile " + board.Host("nodelist.txt") + " " +
                                              board.Host("LARK/LKSPNODE.DIX") + " " +
                                              board.Host("LARK/LKSPNODE.DAT"));
  }

  Board board;
};

TEST_F(NetmailE2eTest, ASysopSendsCrashMailOnlineToANodeFoundByName) {
  {
    DoorCall call(board, "");
    ASSERT_TRUE(call.Answer("-> ", "P\r"));
    ASSERT_TRUE(call.Answer("Show conference descriptions ([Y]/N)? ", "n\r"));
    ASSERT_TRUE(call.Answer("Conference number (1 to 4), Q)uit, or [ENTER] to continue? ", "4\r"));
    ASSERT_TRUE(call.Answer("Message to [ENTER] = ALL : ", "Pat Smith\r"));
    ASSERT_TRUE(call.Answer("Subject : ", "Crash test\r"));
    ASSERT_TRUE(call.Answer(" 1: ", "Sent crash from the door.\r"));
    ASSERT_TRUE(call.Answer(" 2: ", "\r"));
    ASSERT_TRUE(call.Answer(kCommandPrompt, "S\r"));
    ASSERT_TRUE(call.Answer("or A)bort? ", "U\r"));
    ASSERT_TRUE(call.WaitFor("* NETMAIL MESSAGE *"));
    ASSERT_TRUE(call.Answer("Send message [N]ormally or C)rash? ", "C\r"));
    ASSERT_TRUE(call.Answer("File attach Y/[N]? ", "\r"));
    ASSERT_TRUE(call.Answer("File request Y/[N]? ", "\r"));
    ASSERT_TRUE(call.Answer("Private message Y/N ([ENTER] = N)? ", "\r"));
    ASSERT_TRUE(
        call.Answer("Search by I)D, or S)ysop name ([ENTER] = bypass the search)? ", "S\r"));
    ASSERT_TRUE(call.Answer("Partial Sysop name ([ENTER] aborts) -> ", "smith\r"));
    ASSERT_TRUE(call.WaitFor("Found 20 matching name(s)."));
    // Match 20 is node 39; the next page counts from 1 again with node 41.
    ASSERT_TRUE(call.WaitFor("20 - Pat Smith 39"));
    ASSERT_TRUE(call.Answer("[ENTER] for more, or Q)uit? ", "\r"));
    ASSERT_TRUE(call.WaitFor("Found 20 matching name(s)."));
    ASSERT_TRUE(call.WaitFor(" 1 - Pat Smith 41"));
    ASSERT_TRUE(call.Answer("[ENTER] for more, or Q)uit? ", "\r"));
    ASSERT_TRUE(call.WaitFor("Found 5 matching name(s)."));
    ASSERT_TRUE(call.WaitFor(" 5 - Pat Smith 89"));
    ASSERT_TRUE(call.WaitFor("*END LIST*"));
    // Rows on the last page are matches 41 to 45, nodes 81 to 89, so row 4 is node 87.
    ASSERT_TRUE(call.Answer("[ENTER] to quit? ", "4\r"));
    ASSERT_TRUE(call.WaitFor("Address: 1:234/87"));
    ASSERT_TRUE(call.Answer("S)earch again, or [A]ccept? ", "\r"));
    ASSERT_TRUE(call.WaitFor(" Type of msg: Crash"));
    ASSERT_TRUE(call.Answer("Post Message [Y]es, N)o, or M)odify? ", "Y\r"));
    ASSERT_TRUE(call.WaitFor("Outbound message packet created."));
    // 1.MSG is the tosser's high-water mark.
    ASSERT_TRUE(call.WaitFor("Message #2 posted in netmail area."));
    ASSERT_TRUE(call.Answer("-> ", "Q\r"));
    EXPECT_EQ(call.Finish(), 0);
  }
  // The file name is net and node in hexadecimal: 234 is 00ea and 87 is 0057.
  const fidotest::ReadPacket p = fidotest::ParsePacket(board.dir.Read("FIDO/OUT/00ea0057.cut"));
  ASSERT_TRUE(p.ok) << p.problem;
  ASSERT_EQ(p.messages.size(), 1u);
  EXPECT_EQ(p.messages[0].dest_node, 87);
  // Only the crash bit: the private question was answered with its default, no.
  EXPECT_EQ(p.messages[0].attribute, 0x0002);
  EXPECT_EQ(p.messages[0].from, "John Smith");
  // The name typed at the start of the message stays; the chosen entry, "Pat Smith 87", supplies
  // only the address.
  EXPECT_EQ(p.messages[0].to, "Pat Smith");
  EXPECT_EQ(p.messages[0].subject, "Crash test");
  // The host's file names may be case-sensitive, so either spelling of the extension is accepted.
  const std::string name =
      board.dir.Exists("FIDO/NETMAIL/2.MSG") ? "FIDO/NETMAIL/2.MSG" : "FIDO/NETMAIL/2.msg";
  const fidotest::StoredMsg m = fidotest::ParseStoredMsg(board.dir.Read(name));
  // Local, sent and crash. The stored copy is already marked sent because the packet exists; the
  // packet itself carries neither the local nor the sent bit.
  EXPECT_EQ(m.attribute, 0x0100 | 0x0008 | 0x0002);
  EXPECT_EQ(m.dest_node, 87);
  // The stored body keeps its closing NUL, which the parsed packet text lacks.
  EXPECT_EQ(m.body, p.messages[0].text + '\0');
  EXPECT_NE(m.body.find("Sent crash from the door.\r"), std::string::npos);
}

}  // namespace
}  // namespace lark::e2e
