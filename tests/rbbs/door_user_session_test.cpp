/*
 * Loads, saves and updates the caller's record in LUSR.LKS and checks the file's bytes together
 * with the session and profile state. A load finds the caller by name or claims the next record
 * with two zero bytes; a save completes the record, while the logon date and the expert flag
 * rewrite the head alone. The record number and position found at load are kept in the profile for
 * later writes, so the tests load first. A watcher checks that writes happen under the "LKUSER"
 * lock.
 */
#include "rbbs/door_user_session.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/text.h"
#include "rbbs/conference_state.h"
#include "rbbs/rbbs_raw.h"
#include "session/caller_input.h"
#include "session/door_context.h"
#include "session/door_log.h"
#include "session/locks.h"
#include "support/door_harness.h"
#include "support/lock_watch.h"

namespace lark {
namespace {

std::string Header(int flag_blocks) {
  std::string h(16, '\0');
  rawfile::PutInt16(h, 0, flag_blocks);
  rawfile::PutInt16(h, 2, 400);
  return h;
}

// A stored record: the head from the published layout, then the blocks.
struct StoredUser {
  std::string name = "ANN LEE";
  char format = 'Q', protocol = 'Z';
  uint8_t options = 0, more = 0;
  std::string archiver = "ZIP", last_logon = "261101";
  uint8_t net_type = 0;
  std::string node_id;
  // Both limits are raw bytes, so a test can store blanks as well as a number. The explicit length
  // keeps the zero bytes, at which a plain literal would end.
  std::string max_packet = std::string("\x00\x00", 2), max_conference = std::string("\x00\x00", 2);
  // Recognizable text in the 15 spare bytes at offset 65 shows whether a save carries them over.
  std::string unused = "UNUSED-15-BYTES";
  std::string flags;  // bitmap bytes; the rest of the blocks is 0x00
  int blocks = 1;

  std::string Head() const {
    std::string r(80, '\0');
    rawfile::Put(r, 0, 31, name);
    r[31] = format;
    r[32] = protocol;
    r[33] = static_cast<char>(options);
    r[34] = static_cast<char>(more);
    rawfile::Put(r, 35, 3, archiver);
    rawfile::Put(r, 38, 6, last_logon);
    r[44] = static_cast<char>(net_type);
    rawfile::Put(r, 45, 8, node_id);
    r.replace(53, 4, "STMP");
    r.replace(57, 4, "SIZE");
    r.replace(61, 2, max_packet);
    r.replace(63, 2, max_conference);
    r.replace(65, 15, unused);
    return r;
  }
  std::string Blocks() const {
    std::string b = flags;
    // The blocks must fill their full size, or the records after this one would start at the wrong
    // offset.
    b.resize(static_cast<size_t>(blocks) * 128, '\0');
    return b;
  }
  std::string Bytes() const { return Head() + Blocks(); }
};

class DoorUserSessionTest : public ::testing::Test {
 protected:
  // Conference and profile state is global, so it is reset before and after a test; otherwise
  // flags or a record number would carry over into the next one.
  void SetUp() override {
    Conferences() = ConferenceState();
    Profile() = ProfileState();
    DoorSession& s = Session();
    s.NodeId = "1";
    s.LocalMode = true;
    s.UserName = PadRight("JOHN SMITH", 31);
    s.DoorUserFilePath = "C:\\DOOR\\LUSR.LKS";
    s.TimeLeft = "60";
    StartTimeLimit();
    // Twelve conferences need one flag block and a two-byte bitmap with four bits of the second
    // byte in use.
    Config().ConferenceCount = 12;
    Config().MaxMessages = 300;
    // Every write to the door user file is checked to be made under
    // "LKUSER", as another node would find it taken.
    watch.Guard("LUSR.LKS", "LKUSER");
    watch.Start("");
  }
  void TearDown() override {
    watch.Stop();
    Conferences() = ConferenceState();
    Profile() = ProfileState();
  }

  std::string File() { return h.ReadFile("DOOR/LUSR.LKS"); }
  void WriteUsers(const std::string& bytes) { h.WriteFile("DOOR/LUSR.LKS", bytes); }
  std::string Log() { return h.ReadFile("DOOR/LKSP1.LOG"); }

  testing::DoorHarness h;
  testing::LockWatch watch{h.env()};
};

TEST_F(DoorUserSessionTest, MissingFileIsCreatedAndTheCallerGetsRecordOne) {
  // 1024 is the last count that fits one block and 1025 the first that needs two.
  for (int conferences : {1024, 1025}) {
    SCOPED_TRACE(conferences);
    std::filesystem::remove(h.HostPath("DOOR/LUSR.LKS"));
    Config().ConferenceCount = static_cast<int16_t>(conferences);
    LoadDoorUser();
    EXPECT_EQ(File(), Header(conferences == 1024 ? 1 : 2) + std::string(2, '\0'));
    EXPECT_FALSE(Session().ExistingUser);
    EXPECT_EQ(Profile().record_number, 1);
    // The position is a zero-based file offset, so record 1 starts right after the 16-byte header.
    EXPECT_EQ(Profile().record_position, 16);
    EXPECT_EQ(Profile().PacketLimit, 300);
  }
}

TEST_F(DoorUserSessionTest, FoundCallerFillsTheCallState) {
  StoredUser ann, john;
  john.name = "JOHN SMITH";
  john.options = 0x40;  // TurboKeys
  john.more = 0x06;     // ALL is personal, expert
  john.last_logon = "      ";
  john.net_type = 2;
  john.node_id = "node1";
  john.max_packet = "  ";
  john.max_conference = std::string("\x32\x00", 2);
  john.flags = std::string("\x05\xFF", 2);  // 1, 3 and 9..16 (only up to 12 count)
  WriteUsers(Header(1) + ann.Bytes() + john.Bytes());
  LoadDoorUser();

  const DoorSession& s = Session();
  const ProfileState& p = Profile();
  EXPECT_TRUE(s.ExistingUser);
  EXPECT_EQ(p.record_number, 2);
  EXPECT_EQ(p.record_position, 16 + 208);
  EXPECT_TRUE(s.ExpertMode);
  EXPECT_TRUE(s.TurboKeys);
  EXPECT_TRUE(p.AllIsPersonal);
  EXPECT_EQ(s.NetUserType, 2);
  EXPECT_EQ(s.NetNodeId, "NODE1");
  EXPECT_EQ(p.record.LastLogon(), "261223");  // blank reads as today
  EXPECT_EQ(p.PacketLimit, 300);              // two blanks: the system limit
  EXPECT_EQ(p.ConferenceLimit, 50);
  EXPECT_EQ(p.ActiveFlags, (ConferenceBitmap{0x05, 0x0F}));
  // Nothing is written by a load that finds the caller.
  EXPECT_EQ(File(), Header(1) + ann.Bytes() + john.Bytes());
}

TEST_F(DoorUserSessionTest, NewCallerClaimsTheNextRecordAtLoad) {
  StoredUser ann;
  const std::string before = Header(1) + ann.Bytes();
  WriteUsers(before);
  LoadDoorUser();
  EXPECT_FALSE(Session().ExistingUser);
  EXPECT_EQ(Profile().record_number, 2);
  EXPECT_EQ(File(), before + std::string(2, '\0'));

  // A second node's new caller, meanwhile, takes the record after it.
  Session().UserName = PadRight("BOB KAY", 31);
  LoadDoorUser();
  EXPECT_EQ(Profile().record_number, 3);
  // Record 2 has just its two claim bytes, yet record 3 starts at 16 + 2 * 208 = 432, so the gap
  // keeps room for the first caller's save.
  EXPECT_EQ(File().size(), 16u + 2 * 208 + 2);
}

TEST_F(DoorUserSessionTest, UnopenableFileLeavesANewCallerWithoutRecord) {
  // A directory at the file's path makes the open fail.
  std::filesystem::create_directories(h.HostPath("DOOR/LUSR.LKS"));
  LoadDoorUser();
  EXPECT_FALSE(Session().ExistingUser);
  EXPECT_EQ(Profile().record_number, 0);
  EXPECT_NE(h.screen.Text().find("Error opening LARKSPR.USR file.  Notify sysop."),
            std::string::npos);
  EXPECT_EQ(Log(), "     Error opening LARKSPR.USR file.  Notify sysop.\r\n");
  // Without a record number nothing is written or reported, so the log keeps its single line.
  UpdateLastLogon();
  EXPECT_EQ(Log(), "     Error opening LARKSPR.USR file.  Notify sysop.\r\n");

  // Once the file can be used, a save finds the caller a place instead of
  // writing over the header.
  std::filesystem::remove(h.HostPath("DOOR/LUSR.LKS"));
  SaveDoorUser(false);
  EXPECT_EQ(Profile().record_number, 1);
  const std::string file = File();
  // The save claimed record 1 and wrote it whole: 16 + 80 + 128 = 224 bytes.
  ASSERT_EQ(file.size(), 16u + 208);
  EXPECT_EQ(file.substr(0, 16), Header(1));
  EXPECT_EQ(file.substr(16, 10), "JOHN SMITH");
}

TEST_F(DoorUserSessionTest, SaveWritesHeadAndBitmapKeepingUnusedBytes) {
  StoredUser john, bob;
  john.name = "JOHN SMITH";
  bob.name = "BOB KAY";
  bob.flags = "\x7F";
  WriteUsers(Header(1) + john.Bytes() + bob.Bytes());
  LoadDoorUser();
  ProfileState& p = Profile();
  p.record.SetOptionFlags(0x81);
  p.record.SetMoreFlags(0x09);
  SetConferenceActive(p.ActiveFlags, 2, true);
  SetConferenceActive(p.ActiveFlags, 12, true);
  SetConferenceActive(p.ActiveFlags, 5, true);
  Conferences().Call(5).ConfUserRec = kNotMember;  // its bit is stored as 0
  SaveDoorUser(false);

  StoredUser saved = john;
  saved.options = 0x81;
  saved.more = 0x09;
  // Conference 2 is bit 1 of the first byte (0x02) and conference 12 bit 3 of the second (0x08);
  // conference 5 would have added 0x10.
  saved.flags = std::string("\x02\x08", 2);
  EXPECT_EQ(File(), Header(1) + saved.Bytes() + bob.Bytes());
  EXPECT_FALSE(h.Exists("DOOR/LKSP1.LOG"));
}

TEST_F(DoorUserSessionTest, SaveNeverWritesMoreBlocksThanTheRecordHolds) {
  StoredUser john, bob;
  john.name = "JOHN SMITH";
  bob.name = "BOB KAY";
  WriteUsers(Header(1) + john.Bytes() + bob.Bytes());
  // Conferences up to 1030 need a 129-byte bitmap, but the header's single block still sets the
  // record size. The 129th byte would land on the first letter of BOB KAY's name, so conference
  // 1030 is not stored.
  Config().ConferenceCount = 1030;  // the file was made for at most 1024
  LoadDoorUser();
  ConferenceBitmap& flags = Profile().ActiveFlags;
  ASSERT_EQ(flags.size(), 129u);
  SetConferenceActive(flags, 1, true);
  SetConferenceActive(flags, 1030, true);
  SaveDoorUser(false);

  StoredUser saved = john;
  saved.flags = "\x01";
  EXPECT_EQ(File(), Header(1) + saved.Bytes() + bob.Bytes());
}

struct AnswerCase {
  bool turbo;
  const char* keys;
  bool saved;
};

TEST_F(DoorUserSessionTest, SaveQuestionEnterSavesNDoesNot) {
  // Without TurboKeys an answer needs Enter; with it the single key N is enough.
  const AnswerCase cases[] = {
      {false, "\r", true}, {false, "n\r", false}, {false, "yes\r", true},
      {true, "N", false},  {true, "\r", true},
  };
  for (const AnswerCase& t : cases) {
    SCOPED_TRACE(t.keys);
    std::filesystem::remove(h.HostPath("DOOR/LUSR.LKS"));
    std::filesystem::remove(h.HostPath("DOOR/LKSP1.LOG"));
    Session().TurboKeys = t.turbo;
    LoadDoorUser();
    h.keyboard.Type(t.keys);
    SaveDoorUser(true);
    // A load leaves 18 bytes, the header and the claim; a save fills the record up to 224.
    EXPECT_EQ(File().size(), t.saved ? 16u + 208 : 18u);
    EXPECT_EQ(h.ReadFile("DOOR/LKSP1.LOG"), t.saved ? "     <Saved configuration>\r\n" : "");
  }
  EXPECT_NE(h.screen.Text().find("Save this setup for future sessions ([Y],N)? "),
            std::string::npos);
}

TEST_F(DoorUserSessionTest, SaveThatCannotOpenTheFileReturnsTheCallerToTheBbs) {
  LoadDoorUser();
  // The load must succeed first; then a directory takes the file's place so that the save's open
  // fails.
  std::filesystem::remove(h.HostPath("DOOR/LUSR.LKS"));
  std::filesystem::create_directories(h.HostPath("DOOR/LUSR.LKS"));
  bool left = false;
  try {
    SaveDoorUser(false);
  } catch (const DoorExit&) {
    left = true;
  }
  EXPECT_TRUE(left);
  EXPECT_NE(h.screen.Text().find("Error opening LARKSPR.USR file.  Please notify sysop."),
            std::string::npos);
  // Searching backwards from position 0 can match just at the start, so further log lines after
  // this one are allowed.
  EXPECT_EQ(Log().rfind("     Error #75 while opening LARKSPR.USR\r\n", 0), 0u) << Log();
}

TEST_F(DoorUserSessionTest, LastLogonChangesOnlyTheDateOfTheStoredHead) {
  StoredUser john;
  john.name = "JOHN SMITH";
  WriteUsers(Header(1) + john.Bytes());
  LoadDoorUser();
  Profile().record.SetOptionFlags(0x7F);  // changed in memory, not saved
  // Another node changed the stored archiver since.
  StoredUser changed = john;
  changed.archiver = "ARJ";
  WriteUsers(Header(1) + changed.Bytes());
  // The head is read again from the file before the date goes in, so the new archiver ARJ survives
  // and the unsaved 0x7F options stay out.
  UpdateLastLogon();
  changed.last_logon = "261223";
  EXPECT_EQ(File(), Header(1) + changed.Bytes());
  EXPECT_EQ(Profile().record.LastLogon(), "261223");
}

TEST_F(DoorUserSessionTest, LastLogonOfANewCallerWhoNeverSavedWritesNothing) {
  LoadDoorUser();
  UpdateLastLogon();
  // The claim stays two bytes long; a head written here would store a setup the caller never
  // saved.
  EXPECT_EQ(File(), Header(1) + std::string(2, '\0'));
}

TEST_F(DoorUserSessionTest, ExpertFlipRewritesTheHeadAtTheRecord) {
  StoredUser ann, john;
  john.name = "JOHN SMITH";
  john.more = 0x01;
  john.flags = "\x03";
  WriteUsers(Header(1) + ann.Bytes() + john.Bytes());
  LoadDoorUser();
  // Under "LKUSER", as the main menu writes it.
  auto flip = [] {
    // The flag is flipped before the lock is taken; the rewrite comes under it, since the watcher
    // checks the write.
    FlipExpertFlag();
    ScopedLock lock("LKUSER");
    RewriteDoorUserHead();
  };
  flip();
  StoredUser expert = john;
  // Expert mode is bit 0x04, so 0x01 becomes 0x05 and a second flip brings 0x01 back. The flag
  // block is untouched.
  expert.more = 0x05;
  EXPECT_EQ(File(), Header(1) + ann.Bytes() + expert.Bytes());
  flip();
  EXPECT_EQ(File(), Header(1) + ann.Bytes() + john.Bytes());
}

TEST_F(DoorUserSessionTest, ActiveFlagsAnswerOnlyForUsableConferencesInRange) {
  LoadDoorUser();
  ConferenceBitmap& flags = Profile().ActiveFlags;
  // 0 and 13 lie outside 1 to 12 and are ignored; 1 to 3 give 0x07 and 12 gives 0x08.
  for (int n : {0, 1, 2, 3, 12, 13}) SetConferenceActive(flags, n, true);
  EXPECT_EQ(flags, (ConferenceBitmap{0x07, 0x08}));
  // The bits of 2 and 3 stay set in the bitmap, but a conference the caller cannot use still
  // answers false.
  Conferences().Call(2).ConfUserRec = kNotMember;
  Conferences().Call(3).ConfUserRec = kNotAvailable;
  Conferences().Call(12).ConfUserRec = 4;
  EXPECT_TRUE(IsConferenceActive(flags, 1));
  EXPECT_FALSE(IsConferenceActive(flags, 2));
  EXPECT_FALSE(IsConferenceActive(flags, 3));
  EXPECT_TRUE(IsConferenceActive(flags, 12));
  EXPECT_FALSE(IsConferenceActive(flags, 13));
  EXPECT_FALSE(IsConferenceActive(flags, 0));
  SetConferenceActive(flags, 1, false);
  // Clearing twice shows that the bit is cleared, not toggled.
  SetConferenceActive(flags, 1, false);
  EXPECT_FALSE(IsConferenceActive(flags, 1));
  // The other bitmap has its own bits.
  EXPECT_FALSE(IsConferenceActive(Profile().NewFilesSent, 12));
}

TEST_F(DoorUserSessionTest, TroubleshootingLogShowsActiveFlagChangesOnly) {
  LoadDoorUser();
  Session().TroubleshootLog = true;
  OpenTroubleshootLog(false);
  SetConferenceActive(Profile().ActiveFlags, 4, true);
  SetConferenceActive(Profile().NewFilesSent, 4, true);
  SetConferenceActive(Profile().ActiveFlags, 4, false);
  CloseTroubleshootLog();
  // Three changes leave two lines: the one to NewFilesSent is not logged.
  EXPECT_EQ(h.ReadFile("DOOR/TSHT1.LOG"),
            ">> SETTING Conf 4 active flag to 1\r\n>> SETTING Conf 4 active flag to 0\r\n");
}

}  // namespace
}  // namespace lark
