/*
 * Checks how a protocol's command templates become the command lines that send and receive a
 * packet. ExpandProtocolMacros fills in one template; BuildProtocolCommands first picks an entry
 * by letter and security, then expands both of its templates. The shorter form of
 * BuildProtocolCommands reads the entries and the values from the session.
 */
#include "qwk/protocol_commands.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "qwk_temp_door.h"
#include "session/door_context.h"

namespace lark {
namespace {

using testing::QwkFixture;
using testing::QwkTempDoor;

// The fields are positional: file, [BAUD], [CBAUD], [PARITY], [PORT], [NODE] and [PROTO]. The two
// speeds differ so that a mix-up shows. [PORT#] has no field of its own; it is the 2 of COM2.
ProtocolMacroValues Values(std::string file, char letter) {
  return ProtocolMacroValues{file, "2400", "14400", "N", "COM2", "3", std::string(1, letter)};
}

TEST(ProtocolMacrosTest, EveryMacroInItsPlace) {
  struct Case {
    const char* command;
    const char* expanded;
  } cases[] = {
      {"sz [FILE]", "sz MYBBS.QWK"},
      {"copy [FILE] [FILE].BAK", "copy MYBBS.QWK MYBBS.QWK.BAK"},
      {"DSZ port [PORT#] speed [BAUD] sz [FILE]", "DSZ port 2 speed 2400 sz MYBBS.QWK"},
      {"x [CBAUD] [PARITY] [PORT] [NODE] [PROTO]", "x 14400 N COM2 3 Z"},
      {"[PORT][PORT#]", "COM22"},
      {"[file] [Port#]", "[file] [Port#]"},
      {"no macros", "no macros"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ExpandProtocolMacros(c.command, Values("MYBBS.QWK", 'Z')), c.expanded);
  }
  // A file name that contains a macro's own name does not run on.
  EXPECT_EQ(ExpandProtocolMacros("sz [FILE]", Values("[FILE]", 'Z')), "sz [FILE]");
}

TEST(ProtocolCommandsTest, TheEntryTheCheckChoseSuppliesBothCommands) {
  std::vector<ProtocolEntry> entries = ParseProtocolFile(QwkFixture("LKSP.PRO"));
  // Two entries share the letter Z. Security 100 reaches the sysop's entry, while security 10
  // falls through to the ordinary one, and the lower-case z finds it too.
  ProtocolCommands sysop = BuildProtocolCommands(entries, 'Z', 100, Values("MYBBS.QWK", 'Z'));
  EXPECT_EQ(sysop.Name, "Z) Zmodem (sysop, 8K blocks)");
  EXPECT_EQ(sysop.SendCommand, "DSZ port 2 speed 14400 sz -w MYBBS.QWK");
  EXPECT_EQ(sysop.ReceiveCommand, "DSZ port 2 speed 14400 rz MYBBS.QWK");

  // A caller below the sysop entry's security gets the entry meant for them.
  ProtocolCommands caller = BuildProtocolCommands(entries, 'z', 10, Values("MYBBS.REP", 'Z'));
  EXPECT_EQ(caller.Name, "Z) Zmodem");
  EXPECT_EQ(caller.SendCommand, "sz MYBBS.REP");
  EXPECT_EQ(caller.ReceiveCommand, "rz");

  ProtocolCommands batch = BuildProtocolCommands(entries, 'B', 0, Values("MYBBS.QWK", 'B'));
  EXPECT_EQ(batch.Name, "B) Ymodem-Batch  (1K blocks)");
  EXPECT_EQ(batch.SendCommand, "DSZ port 2 sb MYBBS.QWK");

  // No entry has this letter, so even the highest security here gets VER for both commands and an
  // empty name.
  ProtocolCommands none = BuildProtocolCommands(entries, 'Q', 255, Values("F", 'Q'));
  EXPECT_EQ(none.SendCommand, "VER");
  EXPECT_EQ(none.ReceiveCommand, "VER");
  EXPECT_EQ(none.Name, "");
}

TEST(ProtocolCommandsTest, AnEntryCutShortGivesNoCommands) {
  // The line ends right after its "sb [FILE]" field. Even that command is not used: both fall back
  // to VER.
  std::vector<ProtocolEntry> entries =
      ParseProtocolFile("\"Y) cut\",0,E,,,,,,1,,,\"sb [FILE]\"\r\n");
  ProtocolCommands commands = BuildProtocolCommands(entries, 'Y', 0, Values("F", 'Y'));
  EXPECT_EQ(commands.SendCommand, "VER");
  EXPECT_EQ(commands.ReceiveCommand, "VER");
}

TEST(ProtocolCommandsTest, DoorWrapperUsesTheCallsValues) {
  QwkTempDoor door;
  door.dir.Write("DOOR/LKSP.PRO", QwkFixture("LKSP.PRO"));
  // The session must be filled before the call, which takes port, speed and node from it: COM1
  // becomes port 1, and node 4 appears as n4.
  Session().ProFilePath = "C:\\DOOR\\LKSP.PRO";
  Session().Security = 0;
  Session().ComPort = "COM1";
  Session().DorinfoBaud = 9600;
  Session().NodeId = '4';
  ProtocolCommands commands = BuildProtocolCommands('M', "MYBBS.QWK");
  EXPECT_EQ(commands.SendCommand, "MNPXFER s MYBBS.QWK n4 M");
  EXPECT_EQ(BuildProtocolCommands('X', "A.QWK").ReceiveCommand,
            "DSZ port 1 speed 9600 rx -k A.QWK");
}

}  // namespace
}  // namespace lark
