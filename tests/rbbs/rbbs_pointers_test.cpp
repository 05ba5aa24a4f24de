#include "rbbs/rbbs_pointers.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>

#include "conference_fixture.h"
#include "fidonet/message/fido_message.h"
#include "msgdir_fixture.h"
#include "platform/text.h"
#include "rbbs/conference_state.h"
#include "rbbs/msgdir_index.h"
#include "rbbs/rbbs_user_file.h"
#include "rbbs/select_conference.h"
#include "rbbs_raw.h"
#include "session/door_context.h"
#include "session/locks.h"
#include "support/door_harness.h"
#include "support/lock_watch.h"

namespace lark {
namespace {

using rawfile::DoorConfUser;
using rawfile::UserRecord;

// Two conferences on real files under drive C, MAIN and TECH, selected by
// the door's own selection; the caller's records there were found earlier
// in the call (record 2 of MAIN's user file, record 1 of TECH's, record 1 of
// each U.LKS file).
class PointerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Conferences() = ConferenceState();
    // Every write to a user file or a U.LKS file is checked to be made under
    // its lock, as another node would find it taken.
    watch.Guard(".LKS", "LKFILES");
    watch.Guard("USERS", "USER");
    watch.Guard("TECHU", "USER");
    std::filesystem::create_directories(h.HostPath("BBS"));
    watch.Start("C:\\BBS\\MESSAGES");
    Session().NodeId = "1";
    Session().LocalMode = true;
    Session().UserName = PadRight("JANE ROE", 31);
    Door().conferences.Assign({conftest::RbbsConference("MAIN", "C:\\BBS\\USERS"),
                               conftest::RbbsConference("TECH", "C:\\BBS\\TECHU")});
    Config().ConferenceCount = 2;
    jane.name = "JANE ROE";
    jane.last_read = 10;
    jane.flags = 0x0203;
    jane.last_date = "01-01-90";
    jane.daily_counter = 5;
    UserRecord other;
    other.name = "OTHER ONE";
    h.WriteFile("BBS/USERS", other.Bytes() + jane.Bytes());
    UserRecord jane_tech = jane;
    jane_tech.last_read = 8;
    h.WriteFile("BBS/TECHU", jane_tech.Bytes());
    DoorConfUser door;
    door.name = "JANE ROE";
    door.last_read = 10;
    door.prev_last_read = 4;
    h.WriteFile("BBS/USERSU.LKS", door.Bytes());
    door.last_read = 8;
    h.WriteFile("BBS/TECHUU.LKS", door.Bytes());
    Found(1, 2);
    Found(2, 1);
    Profile().record.SetMoreFlags(kMoreUpdateAfterDownload);
  }
  void TearDown() override {
    watch.Stop();
    Conferences() = ConferenceState();
  }

  // The caller's records in conference n, as an earlier lookup found them.
  static void Found(int n, int16_t user_rec) {
    Conferences().Call(n).ConfUserRec = user_rec;
    Conferences().Call(n).ConfDoorRec = 1;
  }

  // Conference n's user file moves to `dos_path` (a copy of the old one,
  // `relative` under drive C) and is selected there; then the file goes,
  // with its directory when `whole_directory`.
  void UserFileGoesAfterSelection(int n, const std::string& dos_path, const std::string& relative,
                                  bool whole_directory) {
    ConferenceRecord record = Door().conferences.Get(n);
    h.WriteFile(relative, h.ReadFile("BBS/" + TrimFieldRight(record.UserFile).substr(7)));
    record.UserFile = dos_path;
    Door().conferences.Replace(n, record);
    SelectConference(n);
    const std::filesystem::path host = h.HostPath(relative);
    std::filesystem::remove_all(whole_directory ? host.parent_path() : host);
  }

  std::string UserBytes(const std::string& file, int rec) {
    return h.ReadFile(file).substr((rec - 1) * 128, 128);
  }

  // Conference 2 becomes the *.MSG directory FIDO holding 1.MSG to
  // `messages`.MSG, each with its own key; the caller's U.LKS record points
  // at message `pointer`.
  void MakeMsgDir(int messages, int pointer) {
    ConferenceRecord fido;
    fido.Name = "FIDO";
    fido.MsgFile = "C:\\ECHO";
    fido.BaseType = "F";
    Door().conferences.Assign({ConferenceRecord(), fido});
    for (int n = 1; n <= messages; ++n) {
      msgdir::Message m;
      m.subject = "Message " + std::to_string(n);
      h.WriteFile("ECHO/" + std::to_string(n) + ".MSG", m.Bytes());
    }
    DoorConfUser door;
    door.name = "JANE ROE";
    door.last_read = KeyOf(pointer);
    door.prev_last_read = 4;
    h.WriteFile("ECHO/FIDOU.LKS", door.Bytes());
  }
  int16_t KeyOf(int n) {
    return MessageKey(MsgHeader(h.ReadFile("ECHO/" + std::to_string(n) + ".MSG")));
  }

  testing::DoorHarness h;
  testing::LockWatch watch{h.env()};
  UserRecord jane;
  testing::ActiveConferences active{1, 2};
};

TEST_F(PointerTest, DownloadMovesPointersUpAndStampsEveryConference) {
  Conferences().Call(1).ConfPacketHigh = 20;
  Conferences().Call(2).ConfPacketHigh = 5;  // below the pointer: no change
  std::string tech_before = h.ReadFile("BBS/TECHU");
  UpdatePointersAfterDownload();

  std::string expected = jane.Bytes();
  rawfile::PutInt16(expected, 50, 20);
  rawfile::PutInt16(expected, 56, 0x0003);  // MailWaiting cleared
  rawfile::Put(expected, 105, 14, "12-23-26");
  rawfile::PutInt16(expected, 126, 0);  // new day in local mode
  EXPECT_EQ(UserBytes("BBS/USERS", 2), expected);
  EXPECT_EQ(CurrentConf().CurrentConference, 2);
  EXPECT_EQ(Conferences().Call(1).ConfUserRec, 2);

  std::string tech_expected = tech_before;
  rawfile::Put(tech_expected, 105, 14, "12-23-26");
  rawfile::PutInt16(tech_expected, 126, 0);
  EXPECT_EQ(h.ReadFile("BBS/TECHU"), tech_expected);

  DoorConfUser door;
  door.name = "JANE ROE";
  door.last_read = 20;
  door.prev_last_read = 10;
  door.date_stamp = "\x1a\x0c\x17";
  EXPECT_EQ(h.ReadFile("BBS/USERSU.LKS"), door.Bytes());
  door.last_read = 8;
  door.prev_last_read = 4;  // pointer unchanged: only the date moves
  EXPECT_EQ(h.ReadFile("BBS/TECHUU.LKS"), door.Bytes());

  std::string screen = h.screen.Text();
  EXPECT_NE(screen.find("Updating high message numbers in User File..."), std::string::npos);
  EXPECT_NE(screen.find("    1 MAIN:  Changing   10 to   20"), std::string::npos) << screen;
  EXPECT_EQ(screen.find("TECH:"), std::string::npos);
}

TEST_F(PointerTest, DownloadUpdateOnlyWhenTheCallerAskedForIt) {
  Profile().record.SetMoreFlags(0);
  Conferences().Call(1).ConfPacketHigh = 20;
  std::string before = h.ReadFile("BBS/USERS");
  UpdatePointersAfterDownload();
  EXPECT_EQ(h.ReadFile("BBS/USERS"), before);
}

TEST_F(PointerTest, DownloadKeepsDailyCounterOnRemoteCalls) {
  Session().LocalMode = false;
  Conferences().Call(1).ConfPacketHigh = 20;
  UpdatePointersAfterDownload();
  EXPECT_EQ(rawfile::Int16At(UserBytes("BBS/USERS", 2), 126), 5);
}

TEST_F(PointerTest, DownloadOpenFailureIsReported) {
  UserFileGoesAfterSelection(1, "C:\\NOPE\\USERS", "NOPE/USERS", true);
  Conferences().Call(1).ConfPacketHigh = 20;
  UpdatePointersAfterDownload();
  EXPECT_NE(h.screen.Text().find(" Error opening file, record not updated"), std::string::npos);
  EXPECT_EQ(h.ReadFile("DOOR/LKSP1.LOG"),
            "     Error #76 while updating last msg read in MAIN, file:C:\\NOPE\\USERS\r\n");
}

TEST_F(PointerTest, ReadingUpdateUsesHighestReadUnpadded) {
  Conferences().HighestRead = 15;
  UpdatePointerAfterReading(1);
  RbbsUserRecord r(UserBytes("BBS/USERS", 2));
  EXPECT_EQ(r.LastMsgRead(), 15);
  EXPECT_FALSE(r.MailWaiting());
  EXPECT_EQ(CurrentConf().CurrentLastRead, 15);
  EXPECT_NE(h.screen.Text().find("Last read:  Changing 10 to 15"), std::string::npos);
  // U.LKS keeps its copy: the reading update does not refresh it.
  EXPECT_EQ(rawfile::Int16At(h.ReadFile("BBS/USERSU.LKS"), 31), 10);
}

TEST_F(PointerTest, ReadingUpdateIgnoresInactiveConference) {
  active = {2};
  Conferences().HighestRead = 15;
  std::string before = h.ReadFile("BBS/USERS");
  UpdatePointerAfterReading(1);
  EXPECT_EQ(h.ReadFile("BBS/USERS"), before);
}

TEST_F(PointerTest, SetPointerMovesDownWithoutStampingOrClearingMail) {
  EXPECT_TRUE(SetPointer(1, 3));
  std::string expected = jane.Bytes();
  rawfile::PutInt16(expected, 50, 3);
  EXPECT_EQ(UserBytes("BBS/USERS", 2), expected);
  DoorConfUser door;
  door.name = "JANE ROE";
  door.last_read = 3;
  door.prev_last_read = 10;
  EXPECT_EQ(h.ReadFile("BBS/USERSU.LKS"), door.Bytes());
  EXPECT_EQ(CurrentConf().CurrentLastRead, 3);
}

TEST_F(PointerTest, SetPointerRefusals) {
  std::string before = h.ReadFile("BBS/USERS");
  EXPECT_FALSE(SetPointer(1, -1));
  Session().UserName = PadRight("SOMEONE ELSE", 31);
  EXPECT_FALSE(SetPointer(1, 3));
  Session().UserName = PadRight("JANE ROE", 31);
  active = {2};
  EXPECT_FALSE(SetPointer(1, 3));
  EXPECT_EQ(h.ReadFile("BBS/USERS"), before);
}

TEST_F(PointerTest, StampNewFilesDate) {
  StampNewFilesDate(1);
  std::string expected = jane.Bytes();
  expected.replace(119, 3, "\x1a\x0c\x17");
  EXPECT_EQ(UserBytes("BBS/USERS", 2), expected);

  UserFileGoesAfterSelection(2, "C:\\NOPE\\TECHU", "NOPE/TECHU", true);
  StampNewFilesDate(2);
  EXPECT_NE(h.screen.Text().find("     Error 76 updating user file"), std::string::npos);
  EXPECT_EQ(h.ReadFile("DOOR/LKSP1.LOG"),
            "     Error 76 updating user file  File: [C:\\NOPE\\TECHU]\r\n");
}

// Another node may have moved the records since the selection: a record
// that now holds someone else is never written, whichever update runs.
TEST_F(PointerTest, NoUpdateWritesARecordThatIsNotTheCallers) {
  const std::pair<const char*, std::function<void()>> updates[] = {
      {"download",
       [] {
         Conferences().Call(1).ConfPacketHigh = 20;
         UpdatePointersAfterDownload();
       }},
      {"reading",
       [] {
         Conferences().HighestRead = 15;
         UpdatePointerAfterReading(1);
       }},
      {"set", [] { EXPECT_FALSE(SetPointer(1, 3)); }},
      {"new files date", [] { StampNewFilesDate(1); }},
  };
  UserRecord someone = jane;
  someone.name = "SOMEONE ELSE";
  DoorConfUser door;
  door.name = "SOMEONE ELSE";
  for (const auto& [what, update] : updates) {
    SCOPED_TRACE(what);
    h.WriteFile("BBS/USERS", UserRecord{}.Bytes() + someone.Bytes());
    h.WriteFile("BBS/USERSU.LKS", door.Bytes());
    const std::string users = h.ReadFile("BBS/USERS");
    CurrentConf().CurrentConference = 0;  // selected afresh
    update();
    EXPECT_EQ(h.ReadFile("BBS/USERS"), users);
    EXPECT_EQ(h.ReadFile("BBS/USERSU.LKS"), door.Bytes());
  }
}

// A user file that has gone is reported, not created empty in its place.
TEST_F(PointerTest, AMissingUserFileIsNotCreated) {
  UserFileGoesAfterSelection(1, "C:\\BBS\\GONE", "BBS/GONE", false);
  Conferences().HighestRead = 15;
  UpdatePointerAfterReading(1);
  EXPECT_FALSE(h.Exists("BBS/GONE"));
  EXPECT_EQ(h.ReadFile("DOOR/LKSP1.LOG"),
            "     Error #53 while updating last msg read in MAIN file C:\\BBS\\GONE\r\n");
  EXPECT_EQ(CurrentConf().CurrentLastRead, 10);
}

TEST_F(PointerTest, MessageDirectoryPointerMovesToTheKeyOfTheLastMessageRead) {
  MakeMsgDir(9, 3);
  Conferences().HighestRead = KeyOf(9);
  UpdatePointerAfterReading(2);
  DoorConfUser door;
  door.name = "JANE ROE";
  door.last_read = KeyOf(9);
  door.prev_last_read = KeyOf(3);
  EXPECT_EQ(h.ReadFile("ECHO/FIDOU.LKS"), door.Bytes());
  EXPECT_EQ(CurrentConf().CurrentLastRead, 9);
  EXPECT_NE(h.screen.Text().find("Last read:  Changing    3 to    9"), std::string::npos);
  // The index the numbers came from is left for the next lookup.
  EXPECT_TRUE(h.Exists("ECHO/FIDOU.NDX"));

  // Reading an older message again never moves the pointer down.
  const std::string after = h.ReadFile("ECHO/FIDOU.LKS");
  Conferences().HighestRead = KeyOf(5);
  UpdatePointerAfterReading(2);
  EXPECT_EQ(h.ReadFile("ECHO/FIDOU.LKS"), after);
}

TEST_F(PointerTest, SetPointerOfAMessageDirectoryStoresTheKeyForTheCallersOwnRecord) {
  MakeMsgDir(7, 7);
  // The index as the key lookup before a setting leaves it.
  BuildMsgDirIndex(MsgDirPlaceOf(2));
  const std::string before = h.ReadFile("ECHO/FIDOU.LKS");
  // A record that names someone else is left alone.
  Session().UserName = PadRight("SOMEONE ELSE", 31);
  EXPECT_FALSE(SetPointer(2, KeyOf(2)));
  EXPECT_EQ(h.ReadFile("ECHO/FIDOU.LKS"), before);

  Session().UserName = PadRight("JANE ROE", 31);
  EXPECT_TRUE(SetPointer(2, KeyOf(2)));  // down as well as up
  DoorConfUser door;
  door.name = "JANE ROE";
  door.last_read = KeyOf(2);
  door.prev_last_read = KeyOf(7);
  EXPECT_EQ(h.ReadFile("ECHO/FIDOU.LKS"), door.Bytes());
  EXPECT_EQ(CurrentConf().CurrentLastRead, 2);
}

// Two nodes change the same record at once under shared-file locking: one
// moves the read pointer up, the other stamps the new-files date.  Without
// the lock one node's rewrite of the whole record would undo the other's.
TEST_F(PointerTest, TwoProcessesNeverLoseAnUpdate) {
  Session().NetworkType = 6;
  constexpr int kRounds = 300;
  auto child = [&](bool reader) -> pid_t {
    pid_t pid = fork();
    if (pid != 0) return pid;
    Door().resources.rbbs_flags.reset();
    OpenFlagsFile("C:\\BBS\\MAIN.MSG");  // this process's own lock owner
    for (int i = 1; i <= kRounds; ++i) {
      if (reader) {
        Conferences().HighestRead = static_cast<int16_t>(100 + i);
        UpdatePointerAfterReading(1);
      } else {
        h.clock.Set(LocalDateTime{2026, 1 + (i - 1) / 28, 1 + (i - 1) % 28, 12, 0, 0});
        StampNewFilesDate(1);
      }
    }
    _exit(0);
  };
  pid_t a = child(true);
  pid_t b = child(false);
  int going_back = 0;
  int last_read = 0, last_date = 0;
  const std::string path = h.HostPath("BBS/USERS");
  for (int done = 0; done < 2;) {
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() >= 256) {
      std::string rec = bytes.substr(128, 128);
      int read = rawfile::Int16At(rec, 50);
      int date = static_cast<uint8_t>(rec[120]) * 100 + static_cast<uint8_t>(rec[121]);
      if (rec[119] != 'u') {  // stamped at least once
        if (date < last_date) ++going_back;
        last_date = date;
      }
      if (read < last_read) ++going_back;
      last_read = read;
    }
    int status = 0;
    for (pid_t* p : {&a, &b}) {
      if (*p > 0 && waitpid(*p, &status, WNOHANG) == *p) {
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        *p = 0;
        ++done;
      }
    }
  }
  EXPECT_EQ(going_back, 0);
  RbbsUserRecord r(UserBytes("BBS/USERS", 2));
  EXPECT_EQ(r.LastMsgRead(), 100 + kRounds);
  EXPECT_EQ(r.NewFilesDate(), std::string("\x1a\x0b\x14", 3));  // round 300: 11-20-26
  EXPECT_EQ(r.Name(), "JANE ROE");
}

}  // namespace
}  // namespace lark
