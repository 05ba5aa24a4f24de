/*
 * Checks the files that go into DOOR/ beside the messages: news, bulletins, new-file lists,
 * welcome and goodbye texts and the control files. BuildPacketExtras gathers the first three in a
 * fixed order, and WritePacketControlFiles picks its files by NetUserType and PacketFormat. News
 * and bulletins are sent when their file date is not before the caller's last logon, so the tests
 * stamp the files with explicit dates.
 */
#include "qwk/packet_extras.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "extras_test_support.h"
#include "session/session_test_support.h"

namespace lark::testing {
namespace {

class PacketExtrasTest : public ExtrasTest {
 protected:
  PacketExtrasTest() {
    // The display codes in the test texts, such as {FN, are recognised by this lead-in character.
    Config().CodeLeadIn = "{";
    Config().NewsFile = "C:\\BBS\\NEWS.TXT";
  }

  // A file in BBS/ dated yyyy-mm-dd.
  void Dated(const std::string& name, const std::string& text, int year, int month, int day) {
    h.WriteFile("BBS/" + name, text);
    Stamp("BBS/" + name, year, month, day);
  }

  // Drops the escape sequences, so these tests compare the wording and not the colours.
  std::string Shown() const { return WithoutEscapes(Sent()); }
};

TEST_F(PacketExtrasTest, CopyTextFileExpandsDisplayCodesAndEndsLinesWithCrLf) {
  // {FN and {LN become the caller's first and last name and {BN the board's name. A bare LF turns
  // into CR LF, while a line that already has CR LF does not get a second CR.
  h.WriteFile("BBS/HELLO.TXT", "Hello {FN {LN!\nWelcome to {BN.\r\nx\n");
  EXPECT_TRUE(CopyTextFile("C:\\BBS\\HELLO.TXT", "PRELOG"));
  EXPECT_EQ(h.ReadFile("DOOR/PRELOG"), "Hello John Smith!\r\nWelcome to Test Board.\r\nx\r\n");

  EXPECT_FALSE(CopyTextFile("C:\\BBS\\MISSING.TXT", "EPILOG"));
  EXPECT_FALSE(h.Exists("DOOR/EPILOG"));
  // A directory of that name makes the output file impossible to create, so the copy has to report
  // failure although its source exists.
  std::filesystem::create_directories(h.HostPath("DOOR/EPILOG"));
  EXPECT_FALSE(CopyTextFile("C:\\BBS\\HELLO.TXT", "EPILOG"));
}

TEST_F(PacketExtrasTest, NewsOnlyWhenChangedSinceTheLastCall) {
  struct Case {
    int month, day;
    bool sent;
  } cases[] = {{12, 2, true}, {12, 1, true}, {11, 30, false}};
  // The border is 12-01: a file of that day is still sent, one of 11-30 is not. The output of the
  // pass before is removed first, or the last case would find an old file.
  for (const Case& c : cases) {
    std::filesystem::remove(h.HostPath("DOOR/NEWS"));
    h.line->output.clear();
    Dated("NEWS.TXT", "News of {BN\r\n", 2026, c.month, c.day);
    EXPECT_EQ(CopyNews(caller), c.sent) << c.day;
    EXPECT_EQ(h.Exists("DOOR/NEWS"), c.sent) << c.day;
    EXPECT_EQ(Shown(), c.sent ? "System News has been updated.\r\n"
                              : "System News has not been updated.\r\n");
  }
  // The last case sent nothing, so the file does not exist and reads as empty.
  EXPECT_EQ(h.ReadFile("DOOR/NEWS"), "");
}

TEST_F(PacketExtrasTest, NewsIsCopiedWhole) {
  Dated("NEWS.TXT", "News of {BN\r\nsecond line\r\n", 2026, 12, 20);
  EXPECT_TRUE(CopyNews(caller));
  EXPECT_EQ(h.ReadFile("DOOR/NEWS"), "News of Test Board\r\nsecond line\r\n");
}

TEST_F(PacketExtrasTest, NoNewsFileOrNoSetting) {
  // An empty setting and a file that does not exist are treated alike: the result is false and the
  // caller gets the usual line.
  Config().NewsFile = "";
  EXPECT_FALSE(CopyNews(caller));
  Config().NewsFile = "C:\\BBS\\NONE.TXT";
  EXPECT_FALSE(CopyNews(caller));
  EXPECT_EQ(Shown(), "System News has not been updated.\r\nSystem News has not been updated.\r\n");
}

TEST_F(PacketExtrasTest, NewsInTheCallersGraphicsVariant) {
  // The setting still names NEWS.TXT. In ANSI mode the variant with C added to the base name is
  // used in its place.
  Session().GraphicsMode = kGraphicsAnsi;
  Dated("NEWS.TXT", "plain\r\n", 2026, 12, 20);
  Dated("NEWSC.TXT", "colour\r\n", 2026, 12, 20);
  EXPECT_TRUE(CopyNews(caller));
  EXPECT_EQ(h.ReadFile("DOOR/NEWS"), "colour\r\n");
}

// Sets up a list of four bulletins: one newer than the last logon, one older, one of the same day
// with the ** mark, and one whose file does not exist.
class BulletinTest : public PacketExtrasTest {
 protected:
  BulletinTest() {
    Dated("BLT1.TXT", "first\r\n", 2026, 12, 5);
    Dated("BLT2.TXT", "second\r\n", 2026, 11, 5);     // before the last call
    Dated("BLT3.TXT", "third {FN\r\n", 2026, 12, 1);  // the same day
    h.WriteFile("DOOR/LKSP.BUL",
                "C:\\BBS\\BLT1.TXT\r\n"
                "C:\\BBS\\BLT2.TXT\r\n"
                "**C:\\BBS\\BLT3.TXT\r\n"
                "C:\\BBS\\MISSING.TXT\r\n");
  }
};

TEST_F(BulletinTest, NumberedByTheirLineInTheList) {
  EXPECT_EQ(CollectBulletins(caller), 2);
  EXPECT_EQ(h.ReadFile("DOOR/BLT-1.1"), "first\r\n");
  EXPECT_FALSE(h.Exists("DOOR/BLT-1.2"));
  EXPECT_EQ(h.ReadFile("DOOR/BLT-1.3"), "third John\r\n");
  EXPECT_FALSE(h.Exists("DOOR/BLT-1.4"));
  EXPECT_EQ(Shown(), "2 Bulletins have been updated.\r\n");
}

TEST_F(BulletinTest, MarkedBulletinsGoEvenToCallersWhoTurnedThemOff) {
  caller.OptionFlags = PacketCaller::kNoBulletins;
  EXPECT_EQ(CollectBulletins(caller), 1);
  EXPECT_FALSE(h.Exists("DOOR/BLT-1.1"));
  EXPECT_TRUE(h.Exists("DOOR/BLT-1.3"));
  EXPECT_EQ(Shown(), "1 Bulletin has been updated.\r\n");
}

TEST_F(BulletinTest, WhatIsSaidWhenNoneChanged) {
  // Now all the files are older than the last logon. The marked one stays out as well, so the mark
  // overrides the caller's option but not the date.
  caller.LastLogon = "261210";
  EXPECT_EQ(CollectBulletins(caller), 0);
  EXPECT_EQ(Shown(), "No Bulletins have been updated.\r\n");

  h.line->output.clear();
  caller.OptionFlags = PacketCaller::kNoBulletins;
  EXPECT_EQ(CollectBulletins(caller), 0);
  EXPECT_EQ(Shown(), "") << "nothing is said to a caller who turned bulletins off";

  h.line->output.clear();
  std::filesystem::remove(h.HostPath("DOOR/LKSP.BUL"));
  caller.OptionFlags = 0;
  EXPECT_EQ(CollectBulletins(caller), 0);
  EXPECT_EQ(Shown(), "") << "nothing is said without a bulletin list";
}

TEST_F(BulletinTest, BulletinListOfTheNodeWins) {
  h.WriteFile("DOOR/LKSP1.BUL", "\r\nC:\\BBS\\BLT2.TXT\r\nC:\\BBS\\BLT1.TXT\r\n");
  EXPECT_EQ(CollectBulletins(caller), 1);
  EXPECT_TRUE(h.Exists("DOOR/BLT-1.3"));
  EXPECT_FALSE(h.Exists("DOOR/BLT-1.1"));
}

TEST_F(PacketExtrasTest, ExtrasInOrder) {
  Dated("NEWS.TXT", "news\r\n", 2026, 12, 20);
  // No list of directories exists here, so the upload check reports 0 files. There is no bulletin
  // list either, so nothing is said between the news line and the closing empty line.
  EXPECT_TRUE(BuildPacketExtras(caller).news);
  EXPECT_EQ(Shown(),
            "Checking recent uploads... 0 new file(s) found.\r\n"
            "System News has been updated.\r\n"
            "\r\n");

  h.line->output.clear();
  // The option drops the upload check together with its message, and the news is still sent.
  caller.OptionFlags = PacketCaller::kNoNewFileLists;
  BuildPacketExtras(caller);
  EXPECT_EQ(Shown(), "System News has been updated.\r\n\r\n");
}

TEST_F(PacketExtrasTest, NetworkNodeTakingTextPacketsGetsNoExtras) {
  Session().NetUserType = 2;
  caller.PacketFormat = "T";
  // The news is recent enough to be sent, so the kind of caller is the one thing that can keep it
  // out.
  Dated("NEWS.TXT", "news\r\n", 2026, 12, 20);
  PacketExtras extras = BuildPacketExtras(caller);
  EXPECT_FALSE(extras.news);
  EXPECT_FALSE(h.Exists("DOOR/NEWS"));
  EXPECT_EQ(Sent(), "");

  // Still a QWK packet: DOOR.ID, but no CONTROL.DAT and no PRELOG.
  h.WriteFile("DOOR/LKSP.HEL", "hello\r\n");
  WritePacketControlFiles(caller);
  EXPECT_TRUE(h.Exists("DOOR/DOOR.ID"));
  EXPECT_FALSE(h.Exists("DOOR/CONTROL.DAT"));
  EXPECT_FALSE(h.Exists("DOOR/PRELOG"));
  EXPECT_FALSE(h.Exists("DOOR/NETFLAGS.DAT"));
}

TEST_F(PacketExtrasTest, ControlFilesByKindOfCaller) {
  h.WriteFile("DOOR/LKSP.HEL", "Hello {FN\r\n");
  h.WriteFile("DOOR/LKSP.BYE", "Bye\r\n");
  // CONTROL.DAT, PRELOG and EPILOG follow the format Q, and NETFLAGS.DAT follows user type 1.
  // DOOR.ID is written for Q or for a nonzero type, so type 1 with T gets just DOOR.ID and
  // NETFLAGS.DAT.
  struct Case {
    int16_t net_user_type;
    const char* format;
    bool control, netflags, prelog;
  } cases[] = {
      {0, "Q", true, false, true},  {0, "T", false, false, false}, {1, "Q", true, true, true},
      {1, "T", false, true, false}, {2, "Q", true, false, true},
  };
  for (const Case& c : cases) {
    for (const char* name : {"DOOR.ID", "CONTROL.DAT", "NETFLAGS.DAT", "PRELOG", "EPILOG"}) {
      // Files left by the case before would make the checks for absent files fail.
      std::filesystem::remove(h.HostPath(std::string("DOOR/") + name));
    }
    Session().NetUserType = c.net_user_type;
    caller.PacketFormat = c.format;
    WritePacketControlFiles(caller);
    std::string what = std::to_string(c.net_user_type) + c.format;
    bool qwk = c.net_user_type != 0 || std::string(c.format) == "Q";
    EXPECT_EQ(h.Exists("DOOR/DOOR.ID"), qwk) << what;
    EXPECT_EQ(h.Exists("DOOR/CONTROL.DAT"), c.control) << what;
    EXPECT_EQ(h.Exists("DOOR/NETFLAGS.DAT"), c.netflags) << what;
    EXPECT_EQ(h.Exists("DOOR/PRELOG"), c.prelog) << what;
    EXPECT_EQ(h.Exists("DOOR/EPILOG"), c.prelog) << what;
  }
  // The last case is type 2 with Q, which writes both texts, so they can be read here after the
  // loop.
  EXPECT_EQ(h.ReadFile("DOOR/PRELOG"), "Hello John\r\n");
  EXPECT_EQ(h.ReadFile("DOOR/EPILOG"), "Bye\r\n");
}

}  // namespace
}  // namespace lark::testing
