/*
 * Runs FlagAddresseeMail and compares the whole user file afterwards, so a missing flag and a
 * stray change both show. UserFileBuilder places names where the hash lookup will search, the
 * fixture keeps the resulting record numbers, and FlaggedAt turns one into the expected bytes. A
 * lock watch started in SetUp checks that writes to the user file are made under USER. The reply
 * and online variants are told apart by their screen texts, their handling of @ addresses and the
 * online pause.
 */
#include "reply/flag_addressee.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rbbs/conference_state.h"
#include "rbbs/rbbs_raw.h"
#include "session/door_context.h"
#include "support/door_harness.h"
#include "support/lock_watch.h"

namespace lark {
namespace {

using rawfile::UserRecord;

constexpr int kRecords = 13;

// Places names in a user file of kRecords records by the BBS's hash and
// probe step, computed here from the published rule.
class UserFileBuilder {
 public:
  UserFileBuilder() : records_(kRecords, UserRecord{}) {}
  // Returns the 1-based record taken. BOB SMITH uses B, S and H: 6600 + 830 + 72 = 7502, remainder
  // 1, so record 2. The name needs at least two characters, since the second one gives the step.
  int Add(UserRecord user) {
    const std::string& n = user.name;
    auto c = [&](size_t position) {
      return static_cast<int>(static_cast<uint8_t>(n[position - 1]));
    };
    int probe = (100 * c(1) + 10 * c((n.size() + 1) / 2) + c(n.size())) % kRecords + 1;
    const int step = (10 * c(2) + 7) % kRecords;
    while (!records_[probe - 1].name.empty()) {
      probe += step;
      // The probe is at most 13 + 12 = 25 here, so the remainder is 1 to 12 and cannot become 0,
      // which is no record.
      if (probe > kRecords) probe %= kRecords;
    }
    records_[probe - 1] = user;
    return probe;
  }
  std::string Bytes() const {
    std::string bytes;
    for (const UserRecord& r : records_) bytes += r.Bytes();
    return bytes;
  }

 private:
  std::vector<UserRecord> records_;
};

class FlagAddresseeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Conferences() = ConferenceState();
    Session().LocalMode = true;
    Config().SysopFirstName = "SAM";
    Config().SysopLastName = "SPADE";
    Config().SysopMsgName = "Sam Spade";
    CurrentConferenceState& c = CurrentConf();
    c.CurrentConference = 1;
    c.Record.Name = "MAIN";
    c.Record.UserFile = "C:\\BBS\\USERS    ";
    c.Record.AliasFile = "NONE";
    // A record filled with one letter stands for the caller's own, so it is easily told from any
    // record read while looking for the addressee.
    c.UserRecord = RbbsUserRecord(std::string(128, 'c'));
    bob_rec = users.Add(Named("BOB SMITH", 0x0001));
    sysop_rec = users.Add(Named("SAM SPADE", 0x0000));
    // The order of adding matters. FLO FLAGGED has step 0 (767 % 13) and needs its first record,
    // 3, to be free. JANE ROE, added later, finds 9 taken by SAM SPADE, then 3 taken, and ends in
    // 10.
    flagged_rec = users.Add(Named("FLO FLAGGED", 0x0200));
    users.Add(Named("JANE ROE", 0x0000));
    h.WriteFile("BBS/USERS", users.Bytes());
    // Here a real name and its alias stand on lines of their own. The blanks and small letters
    // around bobby check that the alias is trimmed and compared without regard to case.
    h.WriteFile("BBS/ALIASES", "Bob Smith\r\n  bobby \r\nJane Roe\r\nJR\r\n");
    // The form the door appends a chosen alias in.
    h.WriteFile("BBS/CHOSEN", "\"JANE ROE\", \"JR\"\r\n\"BOB SMITH\", \"BLUE FOX\"\r\n");
    // Keeps the operator status of each redraw, so a test can tell afterwards whether LRU was
    // shown for a moment.
    Door().hooks.draw_status_line = [this] { statuses.push_back(Session().OpStatus); };
    // Each write to the user file is checked to be made under "USER", as
    // another node would find it taken.
    watch.Guard("USERS", "USER");
    watch.Start("C:\\BBS\\MESSAGES");
  }
  void TearDown() override {
    watch.Stop();
    Conferences() = ConferenceState();
  }

  static UserRecord Named(const std::string& name, int flags) {
    UserRecord u;
    u.name = name;
    u.flags = flags;
    return u;
  }
  // The user file with the MailWaiting bit set in record `rec` (0: none).
  std::string FlaggedAt(int rec) const {
    std::string bytes = users.Bytes();
    if (rec > 0) {
      // The flags are a 16-bit word at byte 56 of a 128-byte record, so for record 2 they lie at
      // 184. The bit is added to those already set, such as the 0x0001 of BOB SMITH.
      size_t at = static_cast<size_t>(rec - 1) * 128 + 56;
      int flags = rawfile::Int16At(bytes, at) | 0x0200;
      rawfile::PutInt16(bytes, at, flags);
    }
    return bytes;
  }

  testing::DoorHarness h;
  testing::LockWatch watch{h.env()};
  UserFileBuilder users;
  int bob_rec = 0, sysop_rec = 0, flagged_rec = 0;
  std::vector<std::string> statuses;
};

struct AddresseeCase {
  const char* to;
  AddresseeVariant variant;
  const char* alias_file;
  int flagged;  // 1 bob, 2 sysop, 0 none
  // This is searched for anywhere on the screen, so it may be just a part of what is shown.
  const char* shown;
};

TEST_F(FlagAddresseeTest, TheAddresseeRulesPickWhoseFlagIsSet) {
  const auto reply = AddresseeVariant::kReply;
  const auto online = AddresseeVariant::kOnline;
  // SYSOP and the sysop's message name both lead to the sysop's record. A reply drops the part
  // from the @ on, which leaves @BOB SMITH without a name, while the online form keeps the address
  // whole and finds nobody. BOBBY is found only when an alias file is set.
  const AddresseeCase cases[] = {
      {"BOB SMITH", reply, "NONE", 1,
       "      Looking for addressee ... User's RBBS mail waiting flag set."},
      {"SYSOP", reply, "NONE", 2, "User's RBBS mail waiting flag set."},
      {"SAM SPADE", reply, "NONE", 2, "User's RBBS mail waiting flag set."},
      {"BOB SMITH@FIDONET", reply, "NONE", 1, "User's RBBS mail waiting flag set."},
      {"@BOB SMITH", reply, "NONE", 0, "Not a local member of this conference."},
      {"BOBBY", reply, "C:\\BBS\\ALIASES  ", 1, "User's RBBS mail waiting flag set."},
      {"BOBBY", reply, "NONE", 0, "Not a local member of this conference."},
      {"NOBODY HERE", reply, "NONE", 0,
       "      Looking for addressee ... Not a local member of this conference."},
      {"ALL", reply, "NONE", 0, "      Looking for addressee ...  Message posted"},
      {"ALL", online, "NONE", 0, "Looking for addressee...  Done."},
      {"SYSOP", online, "NONE", 2, "Looking for addressee...  User's RBBS mail waiting flag set."},
      {"sam spade", online, "NONE", 2, "User's RBBS mail waiting flag set."},
      {"BOB SMITH@FIDONET", online, "NONE", 0, "Not a local member of this conference."},
      {"BOBBY", online, "C:\\BBS\\ALIASES", 1, "User's RBBS mail waiting flag set."},
      {"BLUE FOX", reply, "C:\\BBS\\CHOSEN", 1, "User's RBBS mail waiting flag set."},
  };
  for (const AddresseeCase& c : cases) {
    SCOPED_TRACE(c.to);
    // The file is written anew for each case, so a flag set by the one before cannot hide a
    // missing one.
    h.WriteFile("BBS/USERS", users.Bytes());
    h.screen.Clear();
    CurrentConf().Record.AliasFile = c.alias_file;
    const RbbsUserRecord callers = CurrentConf().UserRecord;
    FlagAddresseeMail(c.to, c.variant);
    const int rec = c.flagged == 1 ? bob_rec : c.flagged == 2 ? sysop_rec : 0;
    EXPECT_EQ(h.ReadFile("BBS/USERS"), FlaggedAt(rec));
    EXPECT_NE(h.screen.Text().find(c.shown), std::string::npos) << h.screen.Text();
    EXPECT_EQ(CurrentConf().UserRecord.record().bytes(), callers.record().bytes())
        << "the caller's own record is restored";
  }
}

TEST_F(FlagAddresseeTest, AnAlreadySetFlagIsLeftAndReported) {
  FlagAddresseeMail("FLO FLAGGED", AddresseeVariant::kReply);
  // FLO FLAGGED was built with 0x0200 already set, so the file must stay byte for byte the same
  // although the screen reports success.
  EXPECT_EQ(h.ReadFile("BBS/USERS"), users.Bytes());
  EXPECT_NE(h.screen.Text().find("User's RBBS mail waiting flag set."), std::string::npos);
}

TEST_F(FlagAddresseeTest, TheRecordIsChangedUnderTheUserLock) {
  FlagAddresseeMail("BOB SMITH", AddresseeVariant::kReply);
  EXPECT_NE(std::find(statuses.begin(), statuses.end(), "LRU"), statuses.end());
  // The write itself is made while "USER" is held (the fixture's watch
  // checks every write).
  EXPECT_EQ(watch.checked(), 1);
  // The first call left LRU in the list, so it is emptied before checking that ALL does not bring
  // it up.
  statuses.clear();
  FlagAddresseeMail("ALL", AddresseeVariant::kReply);
  EXPECT_EQ(std::find(statuses.begin(), statuses.end(), "LRU"), statuses.end())
      << "ALL touches no record";
}

TEST_F(FlagAddresseeTest, AnAliasFileThatWillNotOpenIsLoggedAndTheNameUsedAsItIs) {
  CurrentConf().Record.AliasFile = "C:\\BBS\\MISSING.ALS";
  FlagAddresseeMail("BOB SMITH", AddresseeVariant::kReply);
  EXPECT_EQ(h.ReadFile("BBS/USERS"), FlaggedAt(bob_rec));
  EXPECT_NE(h.ReadFile("DOOR/LKSP.LOG").find("     Can't open alias file C:\\BBS\\MISSING.ALS\r\n"),
            std::string::npos);
}

TEST_F(FlagAddresseeTest, AMissingUserFileIsNotCreated) {
  CurrentConf().Record.UserFile = "C:\\BBS\\NOUSERS";
  FlagAddresseeMail("BOB SMITH", AddresseeVariant::kReply);
  // Looking someone up must not make an empty user file as a side effect of opening it.
  EXPECT_FALSE(h.Exists("BBS/NOUSERS"));
  EXPECT_NE(h.screen.Text().find("Not a local member of this conference."), std::string::npos);
}

TEST_F(FlagAddresseeTest, TheOnlineFormPausesTwoSeconds) {
  const LocalDateTime before = h.clock.Now();
  FlagAddresseeMail("ALL", AddresseeVariant::kOnline);
  const LocalDateTime after = h.clock.Now();
  // Only minutes and seconds are counted, so the harness clock must not pass a full hour between
  // the readings. From 0:59 to 1:01 gives 61 - 59 = 2.
  const int elapsed = (after.minute * 60 + after.second) - (before.minute * 60 + before.second);
  EXPECT_GE(elapsed, 2);
  FlagAddresseeMail("ALL", AddresseeVariant::kReply);
  EXPECT_EQ(h.clock.Now().second, after.second) << "the reply form does not pause";
}

}  // namespace
}  // namespace lark
