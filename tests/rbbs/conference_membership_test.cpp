/*
 * Joins a caller to conferences whose user files are real files on disk, then compares the file
 * bytes, call state, screen text and log. An RBBS conference gives the caller a 128-byte record
 * found by hashed probing, while a message-directory conference appends a 48-byte door record to a
 * U.LKS file. JoinTest selects conference 1 first, and the record a join writes is the caller's
 * record from there with a few fields reset.
 */
#include "rbbs/conference_membership.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "conference_fixture.h"
#include "rbbs/select_conference.h"

namespace lark::conftest {
namespace {

using rawfile::DoorConfUser;
using rawfile::UserRecord;

// An empty name makes a free slot and a name starting with a zero byte makes a deleted one; the
// other fields keep their defaults.
UserRecord Named(const std::string& name) {
  UserRecord r;
  r.name = name;
  return r;
}

class JoinTest : public ConferenceTest {
 protected:
  void SetUp() override {
    ConferenceTest::SetUp();
    main_slot = FirstProbe(kCaller, kRecords);
    SetConferences({RbbsConference("MAIN", "C:\\BBS\\MAINU.DEF"),
                    RbbsConference("TECH", "C:\\BBS\\TECHU.DEF", 5, "Y"),
                    RbbsConference("SYSOP", "C:\\BBS\\SYSOPU.DEF", 5, "N")});
    h.WriteFile("BBS/MAINU.DEF", UserFile(kRecords, {{main_slot, Caller()}}));
    SelectConference(1);
    // Replaces the fixture's 20 with the security that selecting conference 1 gave the caller, so
    // it has to follow SelectConference.
    Conferences().MainSecurity = Session().ConferenceSecurity;
  }

  // The caller's conference-1 record as a join writes it.
  static std::string Joined() {
    // Starting from the main record carries over security 7, the old date and the filler; the read
    // pointer drops from 42 to 0 and the flags from 0x0201 to 0x0001.
    UserRecord r = Caller();
    r.last_read = 0;
    r.join_mark = 1;
    r.flags = 0x0001;  // mail waiting cleared, the other bit kept
    return r.Bytes();
  }

  std::string TechRecord(int n) { return h.ReadFile("BBS/TECHU.DEF").substr((n - 1) * 128, 128); }

  int main_slot = 0;
};

TEST_F(JoinTest, CallerTakesTheFirstFreeProbeWithHisMainRecord) {
  const int first = FirstProbe(kCaller, kRecords);
  // For JOHN SMITH in ten records the first probe is 3 and the step 7. Taking 1 off before the
  // modulo and adding it after keeps the result within 1 to 10: (3 + 7 - 1) % 10 + 1 = 10.
  const int second = (first + ProbeStep(kCaller, kRecords) - 1) % kRecords + 1;
  // The first probe is taken; the second is free.
  std::string before = UserFile(kRecords, {{second, Named("")}});
  h.WriteFile("BBS/TECHU.DEF", before);
  JoinConference(2);

  std::string expected = before;
  expected.replace((second - 1) * 128, 128, Joined());
  EXPECT_EQ(h.ReadFile("BBS/TECHU.DEF"), expected);
  EXPECT_EQ(Conferences().Call(2).ConfUserRec, second);
  EXPECT_EQ(CurrentConf().CurrentConference, 2);
  EXPECT_EQ(CurrentConf().CurrentLastRead, 0);
  EXPECT_EQ(Session().ConferenceSecurity, 7);
  EXPECT_EQ(CurrentConf().ConfDisplayName, "TECH    ");
}

TEST_F(JoinTest, SlotSearchAndWriteHoldTheUserLockAndTheDoorFileLkfiles) {
  // The status line shows each lock while it is being taken.
  std::vector<std::string> statuses;
  Door().hooks.draw_status_line = [&] { statuses.push_back(Session().OpStatus); };
  h.WriteFile("BBS/TECHU.DEF", UserFile(kRecords, {}, true));
  JoinConference(2);
  EXPECT_NE(std::find(statuses.begin(), statuses.end(), "LRU"), statuses.end());
  // The slot's write is made while "USER" is held (the fixture's watch
  // checks every write).
  EXPECT_EQ(watch.checked(), 1);
  // Emptied so that "LMF" has to come from AddDoorConfUser and not from the join before it.
  statuses.clear();
  AddDoorConfUser(2);
  EXPECT_NE(std::find(statuses.begin(), statuses.end(), "LMF"), statuses.end());
  EXPECT_EQ(Conferences().Call(2).ConfDoorRec, 1);
  EXPECT_EQ(watch.checked(), 2) << "the U.LKS append";
}

TEST_F(JoinTest, DeletedUserRecordIsReused) {
  const int first = FirstProbe(kCaller, kRecords);
  // The zero byte is added as a counted string, since a literal starting with it would end there
  // and give an empty name, which is the free-slot case.
  UserRecord deleted = Named(std::string(1, '\0') + "deleted user");
  h.WriteFile("BBS/TECHU.DEF", UserFile(kRecords, {{first, deleted}}));
  JoinConference(2);
  EXPECT_EQ(TechRecord(first), Joined());
  EXPECT_EQ(Conferences().Call(2).ConfUserRec, first);
}

TEST_F(JoinTest, FullBaseIsReportedAndNothingIsWritten) {
  // All ten records carry names, and a step of 7 visits each of the ten before repeating, so the
  // search finds no slot.
  const std::string before = UserFile(kRecords, {});
  h.WriteFile("BBS/TECHU.DEF", before);
  JoinConference(2);
  EXPECT_EQ(h.ReadFile("BBS/TECHU.DEF"), before);
  EXPECT_EQ(Conferences().Call(2).ConfUserRec, kNotMember);
  EXPECT_NE(
      h.screen.Text().find("  SORRY.  User base for conference 2 is FULL.  Please Notify Sysop."),
      std::string::npos)
      << h.screen.Text();
  EXPECT_EQ(Log(), "     Could not join user base 2.  Base is FULL.\r\n");
  // The conference is still selected although the caller got no record in it.
  EXPECT_EQ(CurrentConf().CurrentConference, 2);
}

TEST_F(JoinTest, EmptyUserFileIsAReadError) {
  h.WriteFile("BBS/TECHU.DEF", "");
  JoinConference(2);
  EXPECT_NE(h.screen.Text().find(
                "  SORRY.  Error reading user file for conference 2.  Please notify Sysop."),
            std::string::npos);
  // After the lookup's own report of a file without records.
  const std::string line = "     Could not join user base 2.  Error reading file.\r\n";
  const std::string log = Log();
  ASSERT_GE(log.size(), line.size());
  EXPECT_EQ(log.substr(log.size() - line.size()), line);
  EXPECT_EQ(h.ReadFile("BBS/TECHU.DEF"), "");
}

TEST_F(JoinTest, MissingUserFileIsReportedWithError53) {
  // Known as a non-member before the file went away.
  h.WriteFile("BBS/TECHU.DEF", UserFile(kRecords, {}));
  // Selecting conference 2 while its file exists lets the membership lookup succeed, so the error
  // logged later comes from the join's own open.
  SelectConference(2);
  std::filesystem::remove(h.HostPath("BBS/TECHU.DEF"));
  SelectConference(1);
  JoinConference(2);
  EXPECT_NE(
      h.screen.Text().find("Error 53 opening C:\\BBS\\TECHU.DEF user file.  Please inform sysop."),
      std::string::npos);
  EXPECT_EQ(Log(), "     Error opening C:\\BBS\\TECHU.DEF\r\n");
  EXPECT_FALSE(h.Exists("BBS/TECHU.DEF"));
}

TEST_F(JoinTest, ConferenceThatForbidsJoiningHereIsRefused) {
  const std::string before = UserFile(kRecords, {}, true);
  h.WriteFile("BBS/SYSOPU.DEF", before);
  JoinConference(3);
  EXPECT_EQ(h.ReadFile("BBS/SYSOPU.DEF"), before);
  const std::string screen = h.screen.Text();
  EXPECT_NE(screen.find("  Sorry, you must join conference 3 from the bbs before selecting it"),
            std::string::npos);
  EXPECT_NE(screen.find("  in LARKSPR.  Sysop does not permit joining it via this door."),
            std::string::npos);
  EXPECT_EQ(Conferences().Call(3).ConfUserRec, kNotMember);
}

TEST_F(JoinTest, CallerBelowReadSecurityOrAlreadyMemberChangesNothing) {
  const std::string blank = UserFile(kRecords, {}, true);
  h.WriteFile("BBS/TECHU.DEF", blank);
  Session().Security = 4;
  JoinConference(2);
  EXPECT_EQ(h.ReadFile("BBS/TECHU.DEF"), blank);

  Session().Security = 20;
  const std::string main_before = h.ReadFile("BBS/MAINU.DEF");
  // The caller already has record 3 in conference 1; writing it again as a join does would reset
  // his read pointer from 42 to 0.
  JoinConference(1);
  EXPECT_EQ(h.ReadFile("BBS/MAINU.DEF"), main_before);
}

class FreeSlotTest : public ::testing::Test {};

// All records are blank, yet no slot is given: the name is refused before the first read, as the
// zero read count shows.
TEST_F(FreeSlotTest, TwoCharacterNameGivesNoProbe) {
  rawfile::MemoryFile file(UserFile(kRecords, {}, true));
  EXPECT_EQ(FindFreeUserSlot(file, "AB").outcome, FreeSlotOutcome::kReadError);
  EXPECT_EQ(file.reads, 0);
}

TEST_F(FreeSlotTest, ProbesWrapPastTheLastRecord) {
  const std::string name = kCaller;
  ASSERT_EQ(FirstProbe(name, kRecords), 3);
  ASSERT_EQ(ProbeStep(name, kRecords), 7);
  // Probes 3, 10, then 17 reduced to 7.
  rawfile::MemoryFile file(UserFile(kRecords, {{7, Named("")}}));
  FreeSlot slot = FindFreeUserSlot(file, name);
  EXPECT_EQ(slot.outcome, FreeSlotOutcome::kFound);
  EXPECT_EQ(slot.record_number, 7);
  EXPECT_EQ(file.reads, 3);

  // Five records, five probes (3, 5, 2, 4, 1), none free.
  rawfile::MemoryFile full(UserFile(5, {}));
  EXPECT_EQ(FindFreeUserSlot(full, name).outcome, FreeSlotOutcome::kFull);
  EXPECT_EQ(full.reads, 5);
}

class DoorConfMemberTest : public ConferenceTest {
 protected:
  void SetUp() override {
    ConferenceTest::SetUp();
    // ECHO has type 'F' and no user file, so membership is kept in ECHOU.LKS inside its message
    // directory.
    SetConferences(
        {RbbsConference("MAIN", "C:\\BBS\\MAINU.DEF"), MsgDirConference("ECHO", "C:\\MSGS\\ECHO")});
    h.WriteFile("BBS/MAINU.DEF", UserFile(kRecords, {{FirstProbe(kCaller, kRecords), Caller()}}));
  }

  // Both read pointers start at the same value. The date stamp holds the bytes 26, 12 and 23, and
  // the last nine of the 48 bytes, from offset 39, are blanks.
  static std::string NewRecord(int last_read) {
    DoorConfUser r;
    r.name = kCaller;
    r.last_read = r.prev_last_read = last_read;
    r.date_stamp = std::string("\x1a\x0c\x17", 3);
    r.net_flags = 2;
    std::string bytes = r.Bytes();
    bytes.replace(39, 9, std::string(9, ' '));
    return bytes;
  }
};

// The file holds 48 + 10 bytes, so 38 zero bytes complete record 2 and the new record starts at 96
// as record 3. Without the padding the append would be out of step with the 48-byte records.
TEST_F(DoorConfMemberTest, MsgDirMemberIsAppendedAfterAPartialRecord) {
  DoorConfUser other;
  other.name = "OTHER 1";
  const std::string before = other.Bytes() + std::string(10, 'p');
  h.WriteFile("MSGS/ECHO/ECHOU.LKS", before);
  AddMsgDirMember(2);
  EXPECT_EQ(h.ReadFile("MSGS/ECHO/ECHOU.LKS"), before + std::string(38, '\0') + NewRecord(0));
  EXPECT_EQ(Conferences().Call(2).ConfUserRec, 3);
  EXPECT_EQ(Conferences().Call(2).ConfDoorRec, 1);
  EXPECT_EQ(CurrentConf().CurrentLastRead, 0);

  // A member is not added twice.
  AddMsgDirMember(2);
  EXPECT_EQ(h.ReadFile("MSGS/ECHO/ECHOU.LKS").size(), 3u * 48);
}

TEST_F(DoorConfMemberTest, JoinOfMsgDirConferenceAddsTheDoorRecord) {
  // The directory exists without a U.LKS file, so the join creates the file and the caller gets
  // record 1.
  std::filesystem::create_directories(h.HostPath("MSGS/ECHO"));
  JoinConference(2);
  EXPECT_EQ(h.ReadFile("MSGS/ECHO/ECHOU.LKS"), NewRecord(0));
  EXPECT_EQ(Conferences().Call(2).ConfUserRec, 1);
}

TEST_F(DoorConfMemberTest, RbbsDoorRecordIsFoundOrAppendedWithTheCurrentPointer) {
  DoorConfUser other;
  other.name = "OTHER 1";
  h.WriteFile("BBS/MAINU.LKS", other.Bytes());
  SelectConference(1);
  ASSERT_EQ(Conferences().Call(1).ConfDoorRec, 0);
  AddDoorConfUser(1);
  EXPECT_EQ(h.ReadFile("BBS/MAINU.LKS"), other.Bytes() + NewRecord(42));
  EXPECT_EQ(Conferences().Call(1).ConfDoorRec, 2);

  // Forgetting the number forces a new search; it finds the caller at 2 and the file stays at 96
  // bytes.
  Conferences().Call(1).ConfDoorRec = 0;
  AddDoorConfUser(1);
  EXPECT_EQ(h.ReadFile("BBS/MAINU.LKS").size(), 2u * 48);
  EXPECT_EQ(Conferences().Call(1).ConfDoorRec, 2);
}

}  // namespace
}  // namespace lark::conftest
