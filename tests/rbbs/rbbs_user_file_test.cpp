/*
 * Checks the hashed lookup of a caller in a user file, the readers of fixed-size records and the
 * field access of the user record. The hash cases fix the first record and the step, and the
 * search tests then follow those probes through small files made by UserFile. The FindUserRecord
 * tests run the lookup against the current conference and look at the returned offset, the log
 * files and the conference's record buffer.
 */
#include "rbbs/rbbs_user_file.h"

#include <gtest/gtest.h>

#include <map>

#include "rbbs/conference_state.h"
#include "rbbs/door_conf_user_file.h"
#include "rbbs/rbbs_message_file.h"
#include "rbbs_raw.h"
#include "session/door_context.h"
#include "session/door_log.h"
#include "support/door_harness.h"

namespace lark {
namespace {

using rawfile::MemoryFile;
using rawfile::UserRecord;

TEST(HashUserNameTest, PlacementRule) {
  struct Case {
    std::string name;
    int records;
    bool ok;
    int first, step;
  };
  // The first sum modulo the record count, plus one, gives first; the second modulo the count
  // gives step. For ABC in 10 records, 7227 leaves 7, so first is 8, and 667 leaves 7. In 23
  // records 7227 leaves 5, so first is 6, and 667 = 29 * 23 leaves a step of 0. Two characters or
  // an empty file are refused.
  const Case cases[] = {
      // 100*'A' + 10*'B' + 'C' = 7227; 10*'B' + 7 = 667
      {"ABC", 10, true, 8, 7},
      {"abc   ", 10, true, 8, 7},
      // 'J','O', middle (8+1)/2 = 4th 'N', last 'E': 8249 and 797
      {"JOHN DOE", 100, true, 50, 97},
      {"ABC", 23, true, 6, 0},
      {"AB", 10, false, 0, 0},
      {"ABC", 0, false, 0, 0},
  };
  for (const Case& c : cases) {
    UserHash hash;
    EXPECT_EQ(HashUserName(c.name, c.records, &hash), c.ok) << c.name;
    // For a refused name just the return value is checked; what hash then holds is left open.
    if (!c.ok) continue;
    EXPECT_EQ(hash.first, c.first) << c.name;
    EXPECT_EQ(hash.step, c.step) << c.name;
  }
}

// Ten records; the named ones hold other members, `target` holds ABC.
std::string UserFile(const std::vector<int>& occupied, int target, int records = 10) {
  // Record numbers start at 1. A record that is neither the target nor occupied gets a blank name,
  // which the search cases count on as an empty record.
  std::string bytes;
  for (int n = 1; n <= records; ++n) {
    UserRecord r;
    r.filler = ' ';
    if (n == target) r.name = "ABC";
    // Runs after the target is named, so a number given in both places ends up as another member.
    for (int o : occupied)
      if (o == n) r.name = "OTHER " + std::to_string(n);
    bytes += r.Bytes();
  }
  return bytes;
}

TEST(SearchUserFileTest, ProbesWrapAndEmptyRecordRules) {
  // ABC in ten records probes 8, 15->5, 12->2, 9, 16->6, 13->3, 10, ...
  struct Case {
    std::vector<int> occupied;
    int target;
    UserSearchOutcome outcome;
    int found;
  };
  // In the third row ABC does exist in record 7, but the chain breaks at the empty record 5 before
  // reaching it. The last row has no empty record at all, so the search has to end by itself after
  // going round.
  const Case cases[] = {
      {{}, 8, UserSearchOutcome::kFound, 8},
      {{8}, 5, UserSearchOutcome::kFound, 5},     // wrapped modulo the count
      {{8}, 7, UserSearchOutcome::kNotFound, 0},  // record 5 empty: search ends
      // Record 10, the last, empty: the search goes on from the step (7).
      {{8, 5, 2, 9, 6, 3}, 7, UserSearchOutcome::kFound, 7},
      {{8, 5, 2, 9, 6, 3, 10, 7, 4, 1}, 0, UserSearchOutcome::kNotFound, 0},
  };
  for (const Case& c : cases) {
    MemoryFile file(UserFile(c.occupied, c.target));
    RbbsUserRecord record;
    // The name is given in lower case while the file holds ABC, so the lookup must fold case. The
    // record count comes from the file length: 1280 / 128 = 10.
    UserSearchResult r = SearchUserFile(file, "abc", &record);
    EXPECT_EQ(r.outcome, c.outcome) << c.target;
    EXPECT_EQ(r.records, 10);
    if (c.outcome == UserSearchOutcome::kFound) {
      EXPECT_EQ(r.record_number, c.found);
      // Record numbers count from 1 and offsets from 0, so record 5 lies at 4 * 128 = 512.
      EXPECT_EQ(r.offset, (c.found - 1) * 128);
      EXPECT_EQ(record.Name(), "ABC");
    }
  }
}

TEST(SearchUserFileTest, StepZeroAndFullFilesEnd) {
  // 23 records: first probe 6, step 0.  Record 6 held by another member.
  MemoryFile file(UserFile({6}, 0, 23));
  RbbsUserRecord record;
  UserSearchResult r = SearchUserFile(file, "ABC", &record);
  EXPECT_EQ(r.outcome, UserSearchOutcome::kNotFound);
  // With step 0 the next probe would be record 6 again, so a bound of one read per record shows
  // that the search does not circle for ever.
  EXPECT_LE(file.reads, 23);
}

TEST(SearchUserFileTest, TraceLines) {
  MemoryFile file(UserFile({8, 5, 2, 9, 6, 3}, 7));
  RbbsUserRecord record;
  std::vector<std::string> lines;
  // Each line is copied into a string, because a string_view does not own the text it points to.
  SearchUserFile(file, "ABC", &record, [&](std::string_view l) { lines.emplace_back(l); });
  EXPECT_EQ(lines, (std::vector<std::string>{"              File length 1280  Records 10",
                                             "              1st hash 8  2nd hash 7",
                                             "Last record, keep going"}));
  // Record 8 is taken and record 5, the next probe, is empty, so this search gives up although ABC
  // stands in record 7.
  MemoryFile aborted(UserFile({8}, 7));
  lines.clear();
  SearchUserFile(aborted, "ABC", &record, [&](std::string_view l) { lines.emplace_back(l); });
  EXPECT_EQ(lines.back(), "Abort search");
}

// A record cut short by the end of the file is an error, never a record
// padded out, and a failed read leaves the caller's record as it was.
TEST(RecordReadersTest, ShortRecordIsInputPastEndAndRecordZeroIsRefused) {
  UserRecord raw;
  raw.name = "JANE ROE";
  // One whole record and 60 bytes of a second, which makes record 2 the short one.
  MemoryFile users(raw.Bytes() + std::string(60, 'x'));
  RbbsUserRecord user;
  // The failing reads come first, while user is still blank; after a good read an empty name could
  // no longer show that nothing was stored.
  EXPECT_EQ(ReadUserRecord(users, 2, &user), kReadPastEnd);
  EXPECT_EQ(user.Name(), "");
  EXPECT_EQ(ReadUserRecord(users, 0, &user), kBadFileName);
  ASSERT_EQ(ReadUserRecord(users, 1, &user), kOk);
  EXPECT_EQ(user.Name(), "JANE ROE");

  // The same checks with 48-byte records: 8 + 40 bytes make the first, and 20 bytes begin the
  // second.
  MemoryFile door(std::string("JANE ROE") + std::string(40, ' ') + std::string(20, 'y'));
  DoorConfUserRecord member;
  EXPECT_EQ(ReadDoorConfUserRecord(door, 2, &member), kReadPastEnd);
  EXPECT_EQ(member.Name(), "");
  EXPECT_EQ(ReadDoorConfUserRecord(door, 0, &member), kBadFileName);
  ASSERT_EQ(ReadDoorConfUserRecord(door, 1, &member), kOk);
  EXPECT_EQ(member.Name(), "JANE ROE");

  MemoryFile messages(std::string(128 + 127, 'm'));
  RbbsMessageHeader header;
  EXPECT_EQ(ReadMessageHeader(messages, 128, &header), kReadPastEnd);
  EXPECT_EQ(header.From(), "");
  RbbsCheckpoint checkpoint;
  // One byte short of a checkpoint and full of the digit 1, so a partial copy would show up as a
  // highest number other than 0.
  MemoryFile stub(std::string(127, '1'));
  EXPECT_EQ(ReadCheckpoint(stub, &checkpoint), kReadPastEnd);
  EXPECT_EQ(checkpoint.HighestMsgNumber(), 0);
}

TEST(RbbsUserRecordTest, FieldsAndUntouchedBytes) {
  UserRecord raw;
  raw.name = "JANE ROE";
  raw.security = -7;
  raw.last_read = 321;
  // Two bits are set so that clearing mail waiting can be seen to drop 0x0200 and leave 0x0001
  // alone.
  raw.flags = 0x0201;
  std::string bytes = raw.Bytes();
  RbbsUserRecord r(bytes);
  EXPECT_EQ(r.Name(), "JANE ROE");
  EXPECT_EQ(r.Security(), -7);
  EXPECT_EQ(r.LastMsgRead(), 321);
  EXPECT_TRUE(r.MailWaiting());
  EXPECT_FALSE(r.IsEmpty());
  r.SetMailWaiting(false);
  r.SetNewFilesDate(26, 12, 23);
  r.SetLastDate("12-23-26");
  // Starts from the original bytes and patches just the three changed fields; the 'u' filler
  // elsewhere exposes a write outside them. The new files date is stored as binary year, month and
  // day: 26, 12, 23 are 1a 0c 17.
  std::string expected = bytes;
  rawfile::PutInt16(expected, 56, 0x0001);
  expected.replace(119, 3, "\x1a\x0c\x17");
  rawfile::Put(expected, 105, 14, "12-23-26");
  EXPECT_EQ(r.record().bytes(), expected);
  EXPECT_TRUE(RbbsUserRecord(std::string(128, ' ')).IsEmpty());
}

class FindUserRecordTest : public ::testing::Test {
 protected:
  // The conference state lives outside the fixture, so it is reset here and again in TearDown to
  // keep tests independent. The name and path set here reappear in the error block and the trace.
  void SetUp() override {
    Conferences() = ConferenceState();
    Session().NodeId = "1";
    CurrentConf().Record.Name = "MAIN";
    CurrentConf().Record.UserFile = "C:\\BBS\\USERS";
  }
  void TearDown() override { Conferences() = ConferenceState(); }
  testing::DoorHarness h;
};

TEST_F(FindUserRecordTest, TwoCharacterNameWritesTheErrorBlock) {
  Session().TroubleshootLog = true;
  OpenTroubleshootLog(false);
  MemoryFile file(UserFile({}, 8));
  // Two characters cannot be hashed, which gives -1. The conference number passed in is the one
  // printed in the block.
  EXPECT_EQ(FindUserRecord(3, file, "AB"), -1);
  CloseTroubleshootLog();
  EXPECT_EQ(h.ReadFile("DOOR/LKSP1.LOG"),
            "     **************************************\r\n"
            "     *  ERROR attempting to locate user!  *\r\n"
            "     **************************************\r\n"
            "        Conf  #3 MAIN\r\n"
            "        File  #1\r\n"
            "        FName  C:\\BBS\\USERS\r\n"
            "        Length 1280\r\n"
            "        High  #10\r\n"
            "        Name: 'AB'\r\n");
  std::string trace = h.ReadFile("DOOR/TSHT1.LOG");
  EXPECT_NE(trace.find("FINDING <AB> in C:\\BBS\\USERS\r\n"
                       "              File length 1280  Records 10\r\n"
                       "              1st hash 0  2nd hash 0\r\n"
                       "Hash error.  Check log file\r\n"),
            std::string::npos)
      << trace;
}

TEST_F(FindUserRecordTest, FoundRecordIsLeftInTheConferenceBuffer) {
  MemoryFile file(UserFile({8}, 5));
  // Record 8 is taken, so ABC is met at the second probe, 5. The result is a byte offset, not a
  // record number.
  EXPECT_EQ(FindUserRecord(1, file, "ABC"), 4 * 128);
  EXPECT_EQ(CurrentConf().UserRecord.Name(), "ABC");
  EXPECT_FALSE(h.Exists("DOOR/LKSP1.LOG"));
}

}  // namespace
}  // namespace lark
