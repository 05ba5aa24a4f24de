/*
 * Runs SelectConference on user files and door files written to the test disk, then checks the
 * cached record numbers, the session's security, the current conference state and the bytes left
 * on disk. Results are cached: selecting the current conference again reads nothing, and a known
 * standing is reused without a search. Tests that need a fresh lookup therefore reset
 * Conferences(), and those that check the cache select another conference in between. A second
 * fixture covers message directories, where membership itself is kept in the .LKS file.
 */
#include "rbbs/select_conference.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "conference_fixture.h"
#include "rbbs/door_conf_user_file.h"
#include "rbbs/message_base.h"
#include "rbbs/rbbs_message_file.h"
#include "session/door_log.h"

namespace lark::conftest {
namespace {

using rawfile::DoorConfUser;
using rawfile::UserRecord;

// The caller has a record in MAIN's user file but none in TECH's or SYSOP's. Those two differ in
// the last argument, "Y" or "N", which decides how a non-member sees the name.
class SelectConferenceTest : public ConferenceTest {
 protected:
  void SetUp() override {
    ConferenceTest::SetUp();
    // The caller's record is written at this number, and the same number must come back as
    // ConfUserRec.
    first = FirstProbe(kCaller, kRecords);
    SetConferences({RbbsConference("MAIN", "C:\\BBS\\MAINU.DEF"),
                    RbbsConference("TECH", "C:\\BBS\\TECHU.DEF", 5, "Y"),
                    RbbsConference("SYSOP", "C:\\BBS\\SYSOPU.DEF", 5, "N")});
    h.WriteFile("BBS/MAINU.DEF", UserFile(kRecords, {{first, Caller()}}));
    h.WriteFile("BBS/TECHU.DEF", UserFile(kRecords, {}));
    h.WriteFile("BBS/SYSOPU.DEF", UserFile(kRecords, {}));
    // The caller comes second in the door file, so ConfDoorRec must be 2. The last_read of 40
    // differs from the 42 in the user file, which tells the two pointers apart.
    DoorConfUser other, mine;
    other.name = "OTHER 1";
    mine.name = kCaller;
    mine.last_read = 40;
    mine.prev_last_read = 30;
    mine.net_flags = 0x12;
    h.WriteFile("BBS/MAINU.LKS", other.Bytes() + mine.Bytes());
  }
  int first = 0;
};

TEST_F(SelectConferenceTest, MemberGetsRecordsSecurityPointerAndName) {
  SelectConference(1);
  const CurrentConferenceState& c = CurrentConf();
  EXPECT_EQ(c.CurrentConference, 1);
  EXPECT_EQ(Conferences().Call(1).ConfUserRec, first);
  EXPECT_EQ(Conferences().Call(1).ConfDoorRec, 2);
  EXPECT_EQ(Session().ConferenceSecurity, 7);
  // Taken from the user record; the door record keeps its own 40, checked below.
  EXPECT_EQ(c.CurrentLastRead, 42);
  EXPECT_EQ(c.ConfDisplayName, "MAIN    ");
  EXPECT_EQ(c.DoorConfFilePath, "C:\\BBS\\MAINU.LKS");
  EXPECT_EQ(c.UserRecord.record().bytes(), Caller().Bytes());
  EXPECT_EQ(c.DoorRecord.LastRead(), 40);
  EXPECT_EQ(c.DoorRecord.NetFlags(), 0x12);
  EXPECT_EQ(CurrentBase().Kind(), BaseKind::kMessageFile);
}

TEST_F(SelectConferenceTest, TheMessageNumbersAreThoseOfTheSelectedConference) {
  active = {1, 2};
  h.WriteFile("BBS/TECHU.DEF", UserFile(kRecords, {{first, Caller()}}));
  // Builds a checkpoint and one two-block message, 384 bytes in all. The highest number is read
  // from the checkpoint and the lowest from the message header, so base(120, 100) must yield 120
  // and 100.
  const auto base = [](int highest, int lowest) {
    rawfile::Checkpoint checkpoint;
    checkpoint.highest = highest;
    return checkpoint.Bytes() + rawfile::Message(lowest, 2);
  };
  h.WriteFile("BBS/MAINM.DEF", base(120, 100));
  h.WriteFile("BBS/TECHM.DEF", base(470, 460));
  SelectConference(1);
  SelectConference(2);
  EXPECT_EQ(GetHighestMsgNumber(2), 470);
  EXPECT_EQ(GetLowestMsgNumber(2), 460);
  SelectConference(1);
  EXPECT_EQ(GetLowestMsgNumber(1), 100);
  EXPECT_EQ(GetHighestMsgNumber(1), 120);
  EXPECT_EQ(CurrentConf().CurrentConference, 1);  // asking selects nothing
  SelectConference(3);
  EXPECT_EQ(GetHighestMsgNumber(3), -1);  // not among the caller's conferences
}

TEST_F(SelectConferenceTest, CurrentConferenceIsNotReadAgainButOthersUseTheKnownRecord) {
  SelectConference(1);
  UserRecord moved = Caller(7, 50);
  h.WriteFile("BBS/MAINU.DEF", UserFile(kRecords, {{first, moved}}));
  // MAIN is still current, so the 50 now on disk is not picked up.
  SelectConference(1);
  EXPECT_EQ(CurrentConf().CurrentLastRead, 42);

  // Selected anew, the record number found before is read directly: a copy
  // of the caller's record elsewhere in the file is not searched for.
  UserRecord elsewhere = Caller(9, 60);
  h.WriteFile("BBS/MAINU.DEF", UserFile(kRecords, {{first, moved}, {1, elsewhere}}));
  // Leaving MAIN first makes the next selection a real one. A last read of 60 or a security of 9
  // would mean that record 1 had been used.
  SelectConference(2);
  SelectConference(1);
  EXPECT_EQ(CurrentConf().CurrentLastRead, 50);
  EXPECT_EQ(Session().ConferenceSecurity, 7);
}

TEST_F(SelectConferenceTest, UnusedSlotInAnyCaseIsUnavailable) {
  for (const char* name : {"{EMPTY}", "{empty}", "{Empty}"}) {
    SCOPED_TRACE(name);
    Conferences() = ConferenceState();
    // Both conferences name a user file that does hold the caller, so only the slot's name can
    // make the second one unavailable.
    SetConferences(
        {RbbsConference("MAIN", "C:\\BBS\\MAINU.DEF"), RbbsConference(name, "C:\\BBS\\MAINU.DEF")});
    SelectConference(2);
    EXPECT_EQ(Conferences().Call(2).ConfUserRec, kNotAvailable);
    EXPECT_EQ(CurrentConf().Record.Name, " ---");
    EXPECT_EQ(CurrentConf().ConfDisplayName, " ---    ");
  }
}

// standing is the expected ConfUserRec, which holds kNotMember or kNotAvailable in place of a
// record number when the caller has no record.
struct NonMemberCase {
  int conference;
  int16_t main_security;
  int16_t standing;
  const char* display;
};

TEST_F(SelectConferenceTest, NonMemberStandingAndDisplayName) {
  // Both conferences are set up with 5, so a main security of 20 is enough and 4 is not. Names
  // fill eight characters; the lower-case form also starts with a blank.
  const NonMemberCase cases[] = {
      {2, 20, kNotMember, "TECH    "},    // may join: upper case
      {3, 20, kNotMember, " sysop  "},    // may not join here: lower case
      {2, 4, kNotAvailable, " ---    "},  // security too low
  };
  for (const NonMemberCase& t : cases) {
    SCOPED_TRACE(t.display);
    // Drops the standing cached by the case before. The list of conferences survives this, so it
    // need not be set again.
    Conferences() = ConferenceState();
    Conferences().MainSecurity = t.main_security;
    SelectConference(t.conference);
    EXPECT_EQ(Conferences().Call(t.conference).ConfUserRec, t.standing);
    EXPECT_EQ(CurrentConf().ConfDisplayName, t.display);
    EXPECT_EQ(CurrentConf().CurrentLastRead, -1);
    // The search's last probe is someone else's record: it is not kept.
    EXPECT_EQ(CurrentConf().UserRecord.record().bytes(), std::string(128, ' '));
  }
}

TEST_F(SelectConferenceTest, NonMemberOfActiveConferenceIsDeactivatedAndStaysCached) {
  active = {2};
  SelectConference(2);
  EXPECT_EQ(active.count(2), 0u);
  // Known as a non-member, the conference is not searched again.
  h.WriteFile("BBS/TECHU.DEF", UserFile(kRecords, {{first, Caller()}}));
  // Going by way of MAIN makes TECH a new selection. The file now holds the caller, so kNotMember
  // can only come from the cache.
  SelectConference(1);
  SelectConference(2);
  EXPECT_EQ(Conferences().Call(2).ConfUserRec, kNotMember);
  EXPECT_EQ(CurrentConf().ConfDisplayName, "TECH    ");
}

TEST_F(SelectConferenceTest, SysopKeepsHisOwnSecurityEverywhere) {
  Session().MessageName = PadRight("SYSOP", 31);
  Session().Security = 100;
  SelectConference(1);
  // The user record is the one that gives other callers 7, as in the member test above; for the
  // sysop the session's 100 wins.
  EXPECT_EQ(Session().ConferenceSecurity, 100);
  EXPECT_EQ(CurrentConf().CurrentLastRead, 42);
}

TEST_F(SelectConferenceTest, ActiveConferenceWithoutDoorRecordGetsOne) {
  active = {1};
  DoorConfUser other;
  other.name = "OTHER 1";
  h.WriteFile("BBS/MAINU.LKS", other.Bytes());
  SelectConference(1);

  DoorConfUser added;
  added.name = kCaller;
  // A new door record starts with both pointers at the user record's last read, 42.
  added.last_read = 42;
  added.prev_last_read = 42;
  // One binary byte each for year, month and day: 26, 12, 23.
  added.date_stamp = std::string("\x1a\x0c\x17", 3);  // 26-12-23
  added.net_flags = 2;
  std::string expected = added.Bytes();
  // Bytes() leaves nine filler bytes from offset 39 to the end of the 48, where the door writes
  // blanks.
  expected.replace(39, 9, std::string(9, ' '));
  EXPECT_EQ(h.ReadFile("BBS/MAINU.LKS"), other.Bytes() + expected);
  EXPECT_EQ(Conferences().Call(1).ConfDoorRec, 2);
  EXPECT_EQ(active.count(1), 1u);
}

// Conference 1 is selected at start, before the caller's active
// conferences are loaded; selected again once it is known to be active, it
// gets the record it lacks.
TEST_F(SelectConferenceTest, AConferenceLookedUpBeforeItWasActiveGetsItsDoorRecordLater) {
  DoorConfUser other;
  other.name = "OTHER 1";
  h.WriteFile("BBS/MAINU.LKS", other.Bytes());
  SelectConference(1);
  // 0 means that no door record is known. As the conference is not active, none is added and the
  // file stays as it was.
  EXPECT_EQ(Conferences().Call(1).ConfDoorRec, 0);
  EXPECT_EQ(h.ReadFile("BBS/MAINU.LKS"), other.Bytes());

  active = {1};
  SelectConference(2);
  SelectConference(1);
  EXPECT_EQ(Conferences().Call(1).ConfDoorRec, 2);
  const std::string lks = h.ReadFile("BBS/MAINU.LKS");
  // Two records of 48 bytes: the new one is appended behind the existing one. ASSERT stops here on
  // a short file, before substr reads past its end.
  ASSERT_EQ(lks.size(), 2 * other.Bytes().size());
  EXPECT_EQ(lks.substr(other.Bytes().size(), 31), PadRight(kCaller, 31));
  EXPECT_EQ(active.count(1), 1u);

  // Later selections use the record it has now.
  SelectConference(2);
  SelectConference(1);
  // An unchanged file shows that no second record was appended.
  EXPECT_EQ(h.ReadFile("BBS/MAINU.LKS"), lks);
}

TEST_F(SelectConferenceTest, ActiveConferenceIsDeactivatedWhenItsDoorRecordCannotBeWritten) {
  active = {1};
  std::filesystem::remove(h.HostPath("BBS/MAINU.LKS"));
  // A directory of the same name stands where the file should be, so the door record can be
  // neither read nor written.
  std::filesystem::create_directories(h.HostPath("BBS/MAINU.LKS"));
  SelectConference(1);
  // The caller is still a member through the user file; only the active mark is lost.
  EXPECT_EQ(Conferences().Call(1).ConfUserRec, first);
  EXPECT_EQ(Conferences().Call(1).ConfDoorRec, 0);
  EXPECT_EQ(active.count(1), 0u);
}

TEST_F(SelectConferenceTest, MissingUserFileMakesConferenceUnavailableWithoutCreatingIt) {
  std::filesystem::remove(h.HostPath("BBS/TECHU.DEF"));
  SelectConference(2);
  EXPECT_EQ(Conferences().Call(2).ConfUserRec, kNotAvailable);
  EXPECT_EQ(CurrentConf().ConfDisplayName, " ---    ");
  EXPECT_FALSE(h.Exists("BBS/TECHU.DEF"));
}

TEST_F(SelectConferenceTest, NumberOutsideTheConferencesLeavesTheResetState) {
  SelectConference(1);
  // MAIN was selected first, so its name, paths and pointer must be cleared rather than left
  // behind by a number beyond the three conferences.
  SelectConference(9);
  const CurrentConferenceState& c = CurrentConf();
  EXPECT_EQ(c.CurrentConference, 9);
  EXPECT_EQ(c.Record.Name, " ---");
  EXPECT_EQ(c.Record.UserFile, " ");
  EXPECT_EQ(c.Record.MsgFile, " ");
  EXPECT_EQ(c.ConfDisplayName, std::string(8, ' '));
  EXPECT_EQ(c.CurrentLastRead, -1);
}

TEST_F(SelectConferenceTest, TroubleshootingLogTracesSearchesAndSelection) {
  Session().TroubleshootLog = true;
  OpenTroubleshootLog(false);
  SelectConference(1);
  // Closed before it is read, so the log on disk is complete.
  CloseTroubleshootLog();
  const std::string log = h.ReadFile("DOOR/TSHT1.LOG");
  EXPECT_NE(log.find("FINDING <JOHN SMITH> in C:\\BBS\\MAINU.DEF\r\n"), std::string::npos) << log;
  // The door file is searched from the front: OTHER 1 gives "no match", then the caller's second
  // record gives "match".
  EXPECT_NE(log.find("FINDING <JOHN SMITH> in C:\\BBS\\MAINU.LKS\r\nno match\r\nmatch\r\n"),
            std::string::npos);
  EXPECT_NE(
      log.find("Conf:1 MAIN Rec1:" + std::to_string(first) + " Rec2:2 Active:0 LastRead:42\r\n"),
      std::string::npos);
}

// Message-directory conferences keep the caller in U.LKS.
class MsgDirSelectTest : public ConferenceTest {
 protected:
  void SetUp() override {
    ConferenceTest::SetUp();
    SetConferences({RbbsConference("MAIN", "C:\\BBS\\MAINU.DEF"),
                    MsgDirConference("ECHO", "c:\\msgs\\echo", 10)});
    // The directory's index: message 17 has the key 0x1234.
    h.WriteFile("MSGS/ECHO/ECHOU.NDX", std::string("\x11\x00\x34\x12", 4));
  }
};

TEST_F(MsgDirSelectTest, MemberFoundInDoorFileWithPointerFromKey) {
  DoorConfUser other, mine;
  other.name = "OTHER 1";
  // Lower case here, while the search must still find it: names are compared without regard to
  // case.
  mine.name = "john smith";
  // Not a message number but a key, which the index turns into 17.
  mine.last_read = 0x1234;
  h.WriteFile("MSGS/ECHO/ECHOU.LKS", other.Bytes() + mine.Bytes());
  SelectConference(2);
  EXPECT_EQ(CurrentBase().Kind(), BaseKind::kEchoArea);
  EXPECT_EQ(CurrentConf().DoorConfFilePath, "C:\\MSGS\\ECHO\\ECHOU.LKS");
  // For a directory this is the caller's place in the .LKS file. ConfDoorRec below is 1 although
  // record 1 belongs to OTHER 1, so it must not be taken for a position here.
  EXPECT_EQ(Conferences().Call(2).ConfUserRec, 2);
  EXPECT_EQ(Conferences().Call(2).ConfDoorRec, 1);
  EXPECT_EQ(CurrentConf().CurrentLastRead, 17);
  // A door record has no security field, so this value cannot come from the file.
  EXPECT_EQ(Session().ConferenceSecurity, 20);
  EXPECT_EQ(CurrentConf().ConfDisplayName, "ECHO    ");
}

TEST_F(MsgDirSelectTest, NonMemberMayJoinUnlessSecurityIsTooLow) {
  SelectConference(2);
  EXPECT_EQ(Conferences().Call(2).ConfUserRec, kNotMember);
  EXPECT_EQ(CurrentConf().ConfDisplayName, "ECHO    ");
  EXPECT_FALSE(h.Exists("MSGS/ECHO/ECHOU.LKS"));

  Conferences() = ConferenceState();
  // One below the 10 that ECHO is set up with.
  Session().Security = 9;
  SelectConference(2);
  EXPECT_EQ(Conferences().Call(2).ConfUserRec, kNotAvailable);
  EXPECT_EQ(CurrentConf().ConfDisplayName, " ---    ");
}

struct PathCase {
  ConferenceRecord record;
  const char* path;
};

TEST(DoorConfUserFilePathTest, DerivedFromTheUserFileOrTheDirectory) {
  // An extension is replaced, and the "U" is added only where the name has none: MAINU.DEF gives
  // MAINU.LKS, USERS gives USERSU.LKS. For a directory the file name comes from the conference
  // name, as the last case shows: MSGS yields ECHOU.LKS.
  const PathCase cases[] = {
      {RbbsConference("MAIN", "C:\\BBS\\MAINU.DEF"), "C:\\BBS\\MAINU.LKS"},
      {RbbsConference("MAIN", "C:\\BBS\\USERS"), "C:\\BBS\\USERSU.LKS"},
      {RbbsConference("MAIN", "C:\\BBS.1\\TECHU.DEF"), "C:\\BBS.1\\TECHU.LKS"},
      {RbbsConference("MAIN", "..\\BBS\\MAINU.DEF"), "..\\BBS\\MAINU.LKS"},
      {MsgDirConference("ECHO", "c:\\msgs\\echo"), "C:\\MSGS\\ECHO\\ECHOU.LKS"},
      {MsgDirConference("ECHO", "C:\\MSGS\\"), "C:\\MSGS\\ECHOU.LKS"},
  };
  for (const PathCase& t : cases) EXPECT_EQ(DoorConfUserFilePath(t.record), t.path);
}

}  // namespace
}  // namespace lark::conftest
