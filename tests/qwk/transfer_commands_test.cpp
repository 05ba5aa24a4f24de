/*
 * Pins the exact DOS command lines for packing, unpacking and transferring packets. The functions
 * under test build strings from their arguments and run nothing, so each expectation is a whole
 * command. What differs is the answer to an unknown type or letter: packing and protocols return
 * false, while unpacking returns a stand-by command.
 */
#include "qwk/transfer_commands.h"

#include <string>

#include <gtest/gtest.h>

namespace lark {
namespace {

TEST(TransferCommandsTest, BuiltInPackCommands) {
  struct Case {
    const char* type;
    const char* command;
  } cases[] = {
      {"ARC", "PKARC -oct a MYBBS.ARC MYBBS.RBX *.DAT"},
      {"ZIP", "PKZIP -m MYBBS.ARC MYBBS.RBX *.DAT"},
      {"arj", "ARJ a MYBBS.ARC MYBBS.RBX *.DAT"},
      {"LZH", "LHA a -m MYBBS.ARC MYBBS.RBX *.DAT"},
  };
  for (const Case& c : cases) {
    std::string command;
    ASSERT_TRUE(BuiltInPackCommand(c.type, "MYBBS.ARC", "MYBBS.RBX *.DAT", &command)) << c.type;
    EXPECT_EQ(command, c.command);
  }
  // An unknown type returns false and leaves the caller's string as it was.
  std::string command = "kept";
  EXPECT_FALSE(BuiltInPackCommand("RAR", "X.RAR", "A", &command));
  EXPECT_EQ(command, "kept");
}

TEST(TransferCommandsTest, BuiltInUnpackCommands) {
  struct Case {
    const char* type;
    const char* command;
  } cases[] = {
      {"ARC", "PKXARC -r MYBBS.REP MYBBS.MSG"},
      {"ARJ", "ARJ e -y MYBBS.REP MYBBS.MSG"},
      {"LZH", "LHA e -c -m MYBBS.REP MYBBS.MSG"},
      {"ZIP", "PKUNZIP -O MYBBS.REP MYBBS.MSG"},
      {"zip", "PKUNZIP -O MYBBS.REP MYBBS.MSG"},
      {"RAR", "VER"},
      {"", "VER"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BuiltInUnpackCommand(c.type, "MYBBS.REP", "MYBBS.MSG"), c.command) << c.type;
  }
}

TEST(TransferCommandsTest, RbbsQwkBatchFileInTheHomeDirectory) {
  EXPECT_EQ(RbbsQwkCommand("C:\\DOOR", "MYBBS", "ZIP", "1"), "C:\\DOOR\\RBBSQWK MYBBS ZIP 1");
  // A root directory already ends in a backslash, and no second one is added.
  EXPECT_EQ(RbbsQwkCommand("C:\\", "MYBBS", "ARJ", "2"), "C:\\RBBSQWK MYBBS ARJ 2");
}

TEST(TransferCommandsTest, BuiltInDszLines) {
  BuiltInTransfer t;
  // The digit of COM2 becomes "port 2"; sending and receiving differ in sx against rx.
  ASSERT_TRUE(BuiltInProtocol('X', "COM2", 2400, "MYBBS.QWK", &t));
  EXPECT_EQ(t.SendCommand, "DSZ port 2 speed 2400 sx MYBBS.QWK");
  EXPECT_EQ(t.ReceiveCommand, "DSZ port 2 speed 2400 rx MYBBS.QWK");
  EXPECT_EQ(t.ShownName, " via Xmodem");

  ASSERT_TRUE(BuiltInProtocol('y', "COM1", 19200, "MYBBS.REP", &t));
  EXPECT_EQ(t.SendCommand, "DSZ port 1 speed 19200 sx -k MYBBS.REP");
  EXPECT_EQ(t.ReceiveCommand, "DSZ port 1 speed 19200 rx -k MYBBS.REP");
  EXPECT_EQ(t.ShownName, " via Ymodem (1K-Xmodem)");

  ASSERT_TRUE(BuiltInProtocol('Z', "COM4", 38400, "MYBBS.QWK", &t));
  EXPECT_EQ(t.SendCommand, "DSZ handshake slow port 4 speed 38400 sz MYBBS.QWK");
  EXPECT_EQ(t.ReceiveCommand, "DSZ handshake slow port 4 speed 38400 rz MYBBS.QWK");
  EXPECT_EQ(t.ShownName, " via Zmodem");

  // N and K have no built-in command, although K can be offered by a protocol file.
  EXPECT_FALSE(BuiltInProtocol('N', "COM1", 2400, "F", &t));
  EXPECT_FALSE(BuiltInProtocol('K', "COM1", 2400, "F", &t));
  EXPECT_EQ(PortDigit("COM3"), "3");
  // An empty port name gives an empty digit rather than an error.
  EXPECT_EQ(PortDigit(""), "");
}

}  // namespace
}  // namespace lark
