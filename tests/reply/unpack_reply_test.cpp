#include "reply/unpack_reply.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>

#include "reply/reply_extraction.h"
#include "session/door_context.h"
#include "session/locks.h"
#include "support/env_wrapper.h"
#include "support/immutable_path.h"
#include "upload_test_support.h"

namespace lark::replytest {
namespace {

class UnpackReplyTest : public UploadTest {
 protected:
  // Runs the unpack as the upload flow does; an automatic exit is reported.
  bool Unpack(bool received = true) {
    // UnpackReplyPacket leaves the door by throwing DoorExit. Catching it here lets a test check
    // both outcomes: true means the call goes on, false that the door was left.
    try {
      UnpackReplyPacket(received);
    } catch (const DoorExit&) {
      return false;
    }
    return true;
  }

  // Uses lstat, which does not follow links, so a link counts as present even when its target is
  // gone. With stat a dangling link left behind would go unnoticed.
  bool InWork(const std::string& name) const {
    struct stat st {};
    return lstat(h.HostPath("DOOR/" + name).c_str(), &st) == 0;
  }

  // The packet is kept as TESTBBS.K<n>, the log gives the reason, and none
  // of the upload's files stays.
  void ExpectKept(int n, const std::string& packet, const std::string& reason) const {
    char kept_name[32];
    std::snprintf(kept_name, sizeof kept_name, "TESTBBS.K%02d", n);
    ASSERT_TRUE(InWork(kept_name));
    EXPECT_EQ(h.ReadFile(std::string("DOOR/") + kept_name), packet);
    EXPECT_NE(Log().find(std::string("     Reply packet TESTBBS.REP kept as ") + kept_name + ": " +
                         reason + "."),
              std::string::npos)
        << Log();
    for (const char* gone : {"TESTBBS.REP", "TESTBBS.MSG", kReplyUnpackDir})
      EXPECT_FALSE(InWork(gone)) << gone;
  }
};

// The bytes win over the caller's setting when they name a type; otherwise the setting decides,
// and ZIP is the last resort. The four-byte packet shows the order: it starts like a ZIP but is
// too short to be judged, so the caller's LZH is taken.
TEST_F(UnpackReplyTest, TheTypeComesFromTheFirstBytesThenTheCallerThenTheDefault) {
  struct Case {
    std::string bytes, caller_archiver, expected;
  } cases[] = {
      {"PK\x03\x04rest", "ARJ", "ZIP"},  // whatever the caller's setting
      {"\x60\xEA\x01\x02\x03", "", "ARJ"},
      {"ab\x2d"
       "lh5-",
       "ZIP", "LZH"},                  // bytes 4-5 "lh"
      {"\x1A\x08xxxx", "ARC", "ARC"},  // ARC carries no mark
      {"\x1A\x08xxxx", "", "ZIP"},     // blank setting: the default
      {"PK\x03\x04", "LZH", "LZH"},    // under 5 bytes: no type
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    PutPacket(c.bytes);
    Profile().record.SetArchiver(c.caller_archiver);
    EXPECT_EQ(ReplyPacketType("TESTBBS.REP"), c.expected);
  }
}

TEST_F(UnpackReplyTest, TheUnpackCommandComesFromTheArchiverListOrIsBuiltIn) {
  EXPECT_EQ(ReplyUnpackCommand("ARC"), "PKXARC -r TESTBBS.REP TESTBBS.MSG");
  EXPECT_EQ(ReplyUnpackCommand("ZIP"), "PKUNZIP -O TESTBBS.REP TESTBBS.MSG");
  EXPECT_EQ(ReplyUnpackCommand("ARJ"), "ARJ e -y TESTBBS.REP TESTBBS.MSG");
  EXPECT_EQ(ReplyUnpackCommand("LZH"), "LHA e -c -m TESTBBS.REP TESTBBS.MSG");
  // A type with neither a list entry nor a built-in command gives VER, a command that unpacks
  // nothing.
  EXPECT_EQ(ReplyUnpackCommand("RAR"), "VER");
  // The list line starting with a semicolon is passed over. In the entry the second field is the
  // type and the fourth the unpack template, whose [FILE], [REPLY] and [NODE] become the packet,
  // the reply file and the node number.
  h.WriteFile(
      "DOOR/LKSP.ARL",
      "; sysop's archivers\r\nZip it,ZIP,zip [FILE] [INC],unzip -o [FILE] [REPLY] -d [NODE]\r\n");
  Session().ArlFilePath = "C:\\DOOR\\LKSP.ARL";
  // The type is matched without regard to case, and the sysop's entry takes the place of the
  // built-in ZIP command. ARC is not in the list and keeps its built-in one.
  EXPECT_EQ(ReplyUnpackCommand("zip"), "unzip -o TESTBBS.REP TESTBBS.MSG -d 1");
  EXPECT_EQ(ReplyUnpackCommand("ARC"), "PKXARC -r TESTBBS.REP TESTBBS.MSG");
}

TEST_F(UnpackReplyTest, AZipPacketIsUnpackedPostedAndCleanedUp) {
  SKIP_WITHOUT_UNZIP();
  PutPacket(ZipPacket(OneReply("FROM THE PACKET")));
  h.WriteFile("DOOR/OLD.MSG", "left from before");
  EXPECT_TRUE(Unpack());
  ASSERT_EQ(Posted(), 1u) << Shown();
  EXPECT_EQ(Subject(Messages("BBS/MAINM.DEF")[0]), PadRight("FROM THE PACKET", 25));
  EXPECT_NE(Shown().find("Upload successful (ZIP reply packet).\r\n"), std::string::npos)
      << Shown();
  EXPECT_NE(Log().find("     Uploaded ZIP reply packet at "), std::string::npos) << Log();
  // The member's own date and time are the reply file's.
  EXPECT_NE(StoredRecord().LastRepStamp(), 0);
  for (const char* name :
       {"TESTBBS.REP", "TESTBBS.MSG", "OLD.MSG", "TESTBBS.K01", kReplyUnpackDir}) {
    EXPECT_FALSE(InWork(name)) << name;
  }
}

TEST_F(UnpackReplyTest, AMissingOrUnreceivedPacketIsAnAbortedUpload) {
  // The order matters: the first pass has a good packet that was not received, which must be
  // deleted unposted. The second pass then finds no packet although the transfer counted as
  // received, and that is the case that logs the missing file.
  for (bool received : {false, true}) {
    SCOPED_TRACE(received);
    h.line->output.clear();
    if (!received) PutPacket(ZipPacket(OneReply()));
    EXPECT_TRUE(Unpack(received));
    EXPECT_NE(Shown().find("\r\n\r\nUpload aborted.\r\n"), std::string::npos) << Shown();
    EXPECT_FALSE(InWork("TESTBBS.REP"));
    EXPECT_EQ(Posted(), 0u);
  }
  EXPECT_NE(Log().find("     TESTBBS.REP not found after upload."), std::string::npos) << Log();
}

// A packet from outside may hold anything: only a plain reply file comes
// out of it, nothing lands beside or above the work directory, and nothing
// already there is replaced.
TEST_F(UnpackReplyTest, HostileMembersNeverReachTheWorkDirectory) {
  SKIP_WITHOUT_UNZIP();
  // Both files are also named by members of the third packet, so their contents at the end show
  // whether anything was written over.
  h.WriteFile("DOOR/DOOR.ID", "the packet's own");
  h.WriteFile("BBS/PRECIOUS.TXT", "keep me");
  struct Case {
    std::string name;
    std::string packet;
    bool posted;
    // The default text fits the link, which is unpacked but not accepted as a reply file. The
    // posted case never looks at it.
    const char* shown = "No reply file found.\r\n";
  } cases[] = {
      {"a link named like the reply file",
       ZipBuilder().Link("TESTBBS.MSG", h.HostPath("BBS/SECRET.MSG")).Bytes(), false},
      // unzip finds no file of that name and says so.
      {"a directory named like the reply file",
       ZipBuilder().Directory("TESTBBS.MSG").File("TESTBBS.MSG/X", OneReply()).Bytes(), false,
       "Your reply packet could not be unpacked."},
      {"members beside the reply file",
       ZipBuilder()
           .File("../BBS/PRECIOUS.TXT", "overwritten")
           .File("DOOR.ID", "replaced")
           .File("EVIL.BAT", "echo")
           .File("TESTBBS.MSG", OneReply("GOOD ONE"))
           .Bytes(),
       true},
  };
  // The link's target is a valid reply file, so following the link would post a message with the
  // subject SECRET instead of failing quietly.
  h.WriteFile("BBS/SECRET.MSG", OneReply("SECRET"));
  // The message base is not emptied between cases, so the expected count grows with each packet
  // that is posted.
  size_t posted = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    h.line->output.clear();
    PutPacket(c.packet);
    EXPECT_TRUE(Unpack());
    if (c.posted) ++posted;
    EXPECT_EQ(Posted(), posted);
    if (!c.posted) {
      EXPECT_NE(Shown().find(c.shown), std::string::npos) << Shown();
    }
    EXPECT_EQ(h.ReadFile("DOOR/DOOR.ID"), "the packet's own");
    EXPECT_EQ(h.ReadFile("BBS/PRECIOUS.TXT"), "keep me");
    EXPECT_FALSE(InWork("EVIL.BAT"));
    EXPECT_FALSE(InWork(kReplyUnpackDir));
  }
  // A count alone could hide a wrong message, so the subjects are checked too.
  for (const auto& m : Messages("BBS/MAINM.DEF")) EXPECT_NE(Subject(m), PadRight("SECRET", 25));
}

// What the unpacker refuses is neither posted nor lost: the caller hears
// so, and the packet waits for the sysop under a name no upload uses.
TEST_F(UnpackReplyTest, ADamagedOrEndlessArchiveIsKeptAndNothingPosted) {
  SKIP_WITHOUT_UNZIP();
  std::string damaged = ZipPacket(OneReply("DAMAGED"));
  damaged[damaged.find("First line")] = 'f';  // the member's CRC no longer matches
  // A reply file past the limit, all blanks: a small packet that expands
  // without end.
  std::string endless;
  {
    h.WriteFile("CALLER/TESTBBS.MSG", "");
    std::filesystem::resize_file(h.HostPath("CALLER/TESTBBS.MSG"), kMostUnpackedFileBytes + 4096);
    const std::string zip = "cd " + h.HostPath("CALLER") + " && zip -q -1 TESTBBS.REP TESTBBS.MSG";
    ASSERT_EQ(std::system(zip.c_str()), 0);
    endless = h.ReadFile("CALLER/TESTBBS.REP");
    std::filesystem::remove(h.HostPath("CALLER/TESTBBS.MSG"));
  }
  int kept = 0;
  for (const auto& [name, packet] :
       {std::pair{"CRC error", damaged}, std::pair{"endless", endless}}) {
    SCOPED_TRACE(name);
    h.line->output.clear();
    PutPacket(packet);
    EXPECT_TRUE(Unpack());
    EXPECT_EQ(Posted(), 0u);
    EXPECT_NE(
        Shown().find("Your reply packet could not be unpacked.  Nothing was posted from it.\r\n"
                     "It is kept for the sysop.\r\n"),
        std::string::npos)
        << Shown();
    ExpectKept(++kept, packet, "damaged or oversized archive");
    EXPECT_EQ(StoredRecord().LastRepStamp(), 0) << "the caller may send it again";
  }
  EXPECT_NE(Log().find("     Unpacking TESTBBS.REP failed (status 2).  Nothing posted."),
            std::string::npos)
      << Log();
}

// A reply that a file error keeps out of its base is not lost with the
// packet: the packet waits for the sysop, the log names the reply and the
// error, the caller hears that not everything went, and what was posted
// stays posted.
TEST_F(UnpackReplyTest, APacketNotWhollyPostedIsKeptForTheSysop) {
  SKIP_WITHOUT_UNZIP();
  struct Case {
    const char* name;
    std::string unwritable;          // a folder or file no one may change
    std::string failing_conference;  // the middle reply's
    std::string other_conference;    // the first and last replies'
    std::string logged;              // the start of the log line naming the reply
  } cases[] = {
      {"echo folder not writable", "BBS/FILES", "3", "1",
       "     Reply 2 (Conf: FILES     To: ALL  Re: MIDDLE 0) not posted: Error 75 posting FIDO "
       "msg C:\\BBS\\FILES\\"},
      {"message file not writable", "BBS/TECHM.DEF", "2", "1",
       "     Reply 2 (Conf: TECH      To: ALL  Re: MIDDLE 1) not posted: Error #75 on message "
       "file C:\\BBS\\TECHM.DEF"},
      // The notice that would return an undeliverable reply holds its text.
      {"notice not writable", "BBS/MAINM.DEF", "9", "2",
       "     The notice returning reply 2 (Conf:  ---      To: ALL  Re: MIDDLE 2) not posted: "
       "Error #75 on message file C:\\BBS\\MAINM.DEF"},
  };
  int round = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    h.line->output.clear();
    h.WriteFile("BBS/MAINM.DEF", EmptyBase());
    h.WriteFile("BBS/TECHM.DEF", EmptyBase());
    ReplyBlock first, middle, last;
    first.conference = last.conference = c.other_conference;
    first.subject = "FIRST";
    middle.conference = c.failing_conference;
    middle.subject = "MIDDLE " + std::to_string(round);
    last.subject = "LAST";
    // Each round's reply file differs in size from the one before.
    const std::string text =
        Joined({"Some text", std::string(static_cast<size_t>(round) * 128, 'x')});
    const std::string packet =
        ZipPacket(PacketBlock() + first.Bytes(text) + middle.Bytes(text) + last.Bytes(text));
    PutPacket(packet);
    {
      testing::ImmutablePath unwritable(h.HostPath(c.unwritable));
      if (!unwritable.ok())
        GTEST_SKIP() << "needs a file system and rights to make files immutable";
      EXPECT_TRUE(Unpack());
    }

    const std::string others = c.other_conference == "1" ? "BBS/MAINM.DEF" : "BBS/TECHM.DEF";
    const auto posted = Messages(others);
    ASSERT_EQ(posted.size(), 2u);
    EXPECT_EQ(Subject(posted[0]), PadRight("FIRST", 25));
    EXPECT_EQ(Subject(posted[1]), PadRight("LAST", 25));
    EXPECT_NE(Shown().find("Not all of your replies could be posted: 1 reply failed.\r\n"
                           "Your reply packet is kept for the sysop.\r\n"),
              std::string::npos)
        << Shown();
    EXPECT_NE(Log().find(c.logged), std::string::npos) << Log();
    ExpectKept(++round, packet, "1 reply not posted");
  }
}

// An old reply file that the door may not remove stays in the new one's way:
// it is not posted in its place, and the packet waits for the sysop.
TEST_F(UnpackReplyTest, AnOldReplyFileThatCannotBeRemovedIsNeverPosted) {
  SKIP_WITHOUT_UNZIP();
  h.WriteFile("DOOR/TESTBBS.MSG", OneReply("OLD REPLIES"));
  const std::string packet = ZipPacket(OneReply("NEW REPLIES"));
  PutPacket(packet);
  // Wraps the real environment and refuses to delete this one name, so the old reply file stays
  // where the new one has to go.
  testing::UndeletableFile undeletable(h.env(), "TESTBBS.MSG");
  Door().platform.env = &undeletable;
  EXPECT_TRUE(Unpack());
  // The wrapper is a local object, so the real environment must be back before the test ends and
  // the fixture's teardown runs.
  Door().platform.env = h.env();
  // Zero rules out both mistakes: posting the old replies in place of the new, and posting the new
  // ones past the blocked name.
  EXPECT_EQ(Posted(), 0u);
  EXPECT_NE(Shown().find("Your reply packet could not be unpacked.  Nothing was posted from it."),
            std::string::npos)
      << Shown();
  ASSERT_TRUE(InWork("TESTBBS.K01"));
  EXPECT_EQ(h.ReadFile("DOOR/TESTBBS.K01"), packet);
  EXPECT_NE(Log().find("     Error 58 bringing back TESTBBS.MSG."), std::string::npos) << Log();
  EXPECT_NE(Log().find("     Reply packet TESTBBS.REP kept as TESTBBS.K01: its files could not "
                       "be brought back."),
            std::string::npos)
      << Log();
  EXPECT_FALSE(InWork(kReplyUnpackDir));
}

// A sysop's unpack template that extracts everything, paths and all, still
// gives the work directory nothing but the reply file.
TEST_F(UnpackReplyTest, AnExtractEverythingTemplateIsKeptInsideThePrivateDirectory) {
  SKIP_WITHOUT_UNZIP();
  // This template names no member, so unzip extracts the whole packet and overwrites without
  // asking.
  h.WriteFile("DOOR/LKSP.ARL", "Zip,ZIP,zip [FILE] [INC],unzip -o [FILE]\r\n");
  Session().ArlFilePath = "C:\\DOOR\\LKSP.ARL";
  h.WriteFile("DOOR/LKSP.CFG.KEEP", "config");
  // Two members end in TESTBBS.MSG. The one at the top level is the reply file; the one under SUB
  // must be neither posted nor brought out with its directory.
  PutPacket(ZipBuilder()
                .File("LKSP.CFG.KEEP", "replaced")
                .File("SUB/TESTBBS.MSG", OneReply("WRONG PLACE"))
                .File("TESTBBS.MSG", OneReply("RIGHT PLACE"))
                .Bytes());
  EXPECT_TRUE(Unpack());
  auto messages = Messages("BBS/MAINM.DEF");
  ASSERT_EQ(messages.size(), 1u) << Shown();
  EXPECT_EQ(Subject(messages[0]), PadRight("RIGHT PLACE", 25));
  EXPECT_EQ(h.ReadFile("DOOR/LKSP.CFG.KEEP"), "config");
  EXPECT_FALSE(InWork("SUB"));
  EXPECT_FALSE(InWork(kReplyUnpackDir));
}

TEST_F(UnpackReplyTest, AutomaticModesAndTransferAndExitLeaveTheDoor) {
  struct Case {
    std::string name;
    bool auto_mode, import_mode, export_mode, exit_after;
    int16_t countdown;
    bool leaves, hangs_up;
  } cases[] = {
      {"menu", false, false, false, false, 10, false, false},
      {"auto", true, false, false, false, 10, true, false},
      {"import", false, true, false, false, 10, true, false},
      {"export", false, false, true, false, 10, true, false},
      {"transfer and exit, no countdown", false, false, false, true, 0, true, true},
  };
  Config().HangupAllowed = "Y";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DoorSession& s = Session();
    s.AutoMode = c.auto_mode;
    s.ImportMode = c.import_mode;
    s.ExportMode = c.export_mode;
    s.ExitAfterDownload = c.exit_after;
    s.ExitCountdown = c.countdown;
    Door().resources.leaving = false;
    OpenSessionFlagsFiles();  // closed by the last case's leaving, as a new call opens them
    const size_t log_before = Log().size();
    EXPECT_EQ(Unpack(false), !c.leaves);
    const std::string logged = Log().substr(log_before);
    EXPECT_EQ(logged.find("Logged off") != std::string::npos, c.leaves) << logged;
    EXPECT_EQ(logged.find("DTR dropped by door") != std::string::npos, c.hangs_up) << logged;
  }
}

TEST_F(UnpackReplyTest, ACountdownTheCallerStopsKeepsTheCall) {
  Config().HangupAllowed = "Y";
  Session().ExitAfterDownload = true;
  // A countdown above zero gives the caller time to press a key, unlike the 0 in the test before,
  // which leaves at once.
  Session().ExitCountdown = 5;
  // The first key ends the pause after "Upload aborted.", the second stops
  // the countdown.
  h.keyboard.Type("  ");
  // True means that no DoorExit was thrown, so the countdown was shown and then stopped.
  EXPECT_TRUE(Unpack(false));
  EXPECT_NE(Shown().find("AUTO LOGOFF COUNTDOWN"), std::string::npos) << Shown();
}

}  // namespace
}  // namespace lark::replytest
