/*
 * Checks how a letter picks an entry of the protocol file and how that entry's needs are held
 * against the caller's line. Entries parsed from text or from the LKSP.PRO fixture go to
 * FindOfferedProtocol with a letter and a security level, or to CheckProtocol with a
 * ProtocolCaller. Two refusals are kept apart: an entry that is not offered leaves Reason empty,
 * while one whose line needs are unmet says which. The DoorWrapper test uses the overload that
 * takes a letter alone and draws the file path and the caller from the session.
 */
#include "profile/protocol_check.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "qwk/qwk_temp_door.h"
#include "session/door_context.h"

namespace lark {
namespace {

using testing::QwkFixture;
using testing::QwkTempDoor;

std::vector<ProtocolEntry> Sample() { return ParseProtocolFile(QwkFixture("LKSP.PRO")); }

// Parity follows the data bits, so "7" gives the E,7,1 quoted in the refusal text and other values
// give N. LocalMode is not touched here; a test that wants a local caller sets it on the result.
ProtocolCaller Remote(int security, std::string data_bits = "8", bool reliable = false) {
  ProtocolCaller caller;
  caller.Security = security;
  caller.Parity = data_bits == "7" ? "E" : "N";
  caller.DataBits = data_bits;
  caller.ReliableLink = reliable;
  return caller;
}

TEST(ProtocolCheckTest, EfficiencyFromTheWFfText) {
  struct Case {
    const char* text;
    int efficiency;
  } cases[] = {
      {"0.95", 95},   {"0.8", 80},    {"1.05", 105}, {"1", 100}, {".9", 90},   {"2.5", 250},
      {"1.234", 123}, {" 0.75 ", 75}, {"", 87},      {"0", 87},  {"0.00", 87}, {"1.x", 100},
  };
  // The result is the factor in hundredths: "1.05" gives 105, and "1.x" counts as 1 and gives 100.
  // Empty text and zero in either spelling give 87 instead.
  for (const Case& c : cases) EXPECT_EQ(ParseTransferEfficiency(c.text), c.efficiency) << c.text;
}

TEST(ProtocolCheckTest, TheOfferedEntryDependsOnSecurityKindAndTheEndMarker) {
  std::vector<ProtocolEntry> entries = Sample();
  struct Case {
    char letter;
    int security;
    const char* name;  // nullptr: none
  } cases[] = {
      {'Z', 100, "Z) Zmodem (sysop, 8K blocks)"},
      {'Z', 99, "Z) Zmodem"},
      {'z', 10, "Z) Zmodem"},
      {'Z', 9, nullptr},
      {'H', 255, nullptr},  // kind "I" is never offered
      {'K', 5, "K) Kermit, 8 bit"},
      {'K', 4, nullptr},
      {'N', 0, nullptr},
      {'Q', 255, nullptr},  // behind the "N" entry
  };
  for (const Case& c : cases) {
    // Several entries may share a letter. For 'Z' at security 99 the search passes the entry that
    // needs 100 and goes on to plain Zmodem.
    const ProtocolEntry* entry = FindOfferedProtocol(entries, c.letter, c.security);
    if (c.name == nullptr) {
      EXPECT_EQ(entry, nullptr) << c.letter << c.security;
    } else {
      // ASSERT leaves the test on a null entry, so the next line never reads Name through it.
      ASSERT_NE(entry, nullptr) << c.letter << c.security;
      EXPECT_EQ(entry->Name, c.name);
    }
  }
}

TEST(ProtocolCheckTest, AFileStartingWithTheEndMarkerOffersNothing) {
  // The Z entry asks for security 0 and the caller has 255, so the N entry ahead of it is what
  // hides it.
  std::vector<ProtocolEntry> entries = ParseProtocolFile(
      "\"N) None\",0,E,,,,,,,,,VER,VER\r\n\"Z) Zmodem\",0,E,,,,,,,,,\"sz [FILE]\",rz\r\n");
  ProtocolCheck check = CheckProtocol(entries, 'Z', Remote(255));
  EXPECT_FALSE(check.Usable);
  EXPECT_EQ(check.Reason, "");
}

TEST(ProtocolCheckTest, UsableEntrySetsEfficiencyLogCheckAndResultFlag) {
  std::vector<ProtocolEntry> entries = Sample();
  ProtocolCheck zmodem = CheckProtocol(entries, 'Z', Remote(10));
  EXPECT_TRUE(zmodem.Usable);
  EXPECT_EQ(zmodem.Reason, "");
  EXPECT_EQ(zmodem.TransferEfficiency, 90);
  EXPECT_EQ(zmodem.LogCheck, "2=ERROR");
  EXPECT_FALSE(zmodem.NoResultCheck);

  ProtocolCheck kermit = CheckProtocol(entries, 'K', Remote(10));
  EXPECT_TRUE(kermit.Usable);
  EXPECT_TRUE(kermit.NoResultCheck);
  // The fixture's Kermit entry has an empty efficiency item, hence the default of 87.
  EXPECT_EQ(kermit.TransferEfficiency, 87);
  EXPECT_EQ(kermit.LogCheck, "");
}

TEST(ProtocolCheckTest, RefusalTextsNameWhatTheLineLacks) {
  std::vector<ProtocolEntry> entries = Sample();
  const std::string kBits = "This protocol requires N,8,1, and you are calling at E,7,1!";
  const std::string kLink = "This protocol requires an error-correcting connection!";
  struct Case {
    char letter;
    ProtocolCaller caller;
    bool usable;
    std::string reason;
  } cases[] = {
      {'K', Remote(10, "7"), false, kBits},
      {'K', Remote(10, "8"), true, ""},
      {'M', Remote(10, "8", false), false, kLink},
      {'M', Remote(10, "8", true), true, ""},
      // Field 4 "8" and field 5 exactly "R": the link text wins.
      {'Z', Remote(100, "7", false), false, kLink},
      {'Z', Remote(100, "7", true), false, kBits},
      {'Z', Remote(100, "8", true), true, ""},
  };
  for (const Case& c : cases) {
    ProtocolCheck check = CheckProtocol(entries, c.letter, c.caller);
    EXPECT_EQ(check.Usable, c.usable) << c.letter;
    EXPECT_EQ(check.Reason, c.reason) << c.letter;
    if (!c.usable) {
      EXPECT_EQ(check.TransferEfficiency, 0) << "left as it was";
    }
  }

  // Local mode tests no requirement.
  ProtocolCaller local = Remote(100, "7", false);
  // These are the values of the case refused above with the link text; LocalMode alone turns the
  // answer to usable.
  local.LocalMode = true;
  EXPECT_TRUE(CheckProtocol(entries, 'Z', local).Usable);
}

TEST(ProtocolCheckTest, ConnectionTextWhenOnlyTheLinkIsMissing) {
  // Field 5 asks for more than "R": the data bits are right, so the text must
  // not blame them.
  std::vector<ProtocolEntry> entries =
      ParseProtocolFile("\"V) V.42 only\",0,E,8,RV,,,,1,,,send,receive\r\n");
  EXPECT_EQ(CheckProtocol(entries, 'V', Remote(0, "8", false)).Reason,
            "This protocol requires an error-correcting connection!");
  // With both needs unmet the data bits win here, the reverse of the plain "R" entry above, where
  // the link text comes first.
  EXPECT_EQ(CheckProtocol(entries, 'V', Remote(0, "7", false)).Reason,
            "This protocol requires N,8,1, and you are calling at E,7,1!");
}

TEST(ProtocolCheckTest, AnEntryCutShortBeforeItsLogCheckEndsTheSearch) {
  // Letter, kind and security all fit, so the missing items decide: the text ends after the ninth
  // of thirteen.
  std::vector<ProtocolEntry> entries = ParseProtocolFile("\"Z) cut\",0,E,,,,,,1,");
  EXPECT_FALSE(CheckProtocol(entries, 'Z', Remote(255)).Usable);
}

TEST(ProtocolCheckTest, DoorWrapperReadsTheSideFileAndTheSession) {
  QwkTempDoor door;
  door.dir.Write("LKSP.PRO", QwkFixture("LKSP.PRO"));
  Session().ProFilePath = "C:\\LKSP.PRO";
  Session().Security = 10;
  Session().DataBits = "7";
  Session().Parity = "E";
  ProtocolCheck check = CheckProtocol('K');
  EXPECT_FALSE(check.Usable);
  EXPECT_EQ(check.Reason, "This protocol requires N,8,1, and you are calling at E,7,1!");
  // The flag is filled in even for a refused entry, so it says nothing about whether the protocol
  // may be used.
  EXPECT_TRUE(check.NoResultCheck);

  Session().ProFilePath = "C:\\MISSING.PRO";
  check = CheckProtocol('Z');
  EXPECT_FALSE(check.Usable);
  EXPECT_EQ(check.Reason, "");
}

}  // namespace
}  // namespace lark
