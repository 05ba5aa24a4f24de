/*
 * Posts replies, notices and online messages into a small RBBS message file and compares the
 * result byte for byte, or shows that a refused post left the file as it was. The fixture writes a
 * checkpoint record and raw messages, runs Begin, Write and Finish on one post, then reads the
 * file back. Records are 128 bytes, record 1 is the checkpoint and record n starts at byte (n - 1)
 * * 128, so with NextFreeRecord 7 the new header is found at 6 * 128. Conference, session and
 * configuration state is global and is set before each test. The count cache lasts a whole test,
 * so tests that rewrite the file decide whether to clear it.
 */
#include "reply/rbbs_post.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/text.h"
#include "post_test_support.h"
#include "qwk/qwk_header.h"
#include "rbbs/conference_state.h"
#include "rbbs/rbbs_raw.h"
#include "reply/active_count_cache.h"
#include "reply/online_post.h"
#include "reply/rbbs_post_header.h"
#include "session/door_context.h"
#include "session/locks.h"
#include "support/door_harness.h"

namespace lark {
namespace {

using postcheck::CheckpointOf;
using postcheck::WalkByCheckpoint;
using rawfile::Checkpoint;
using rawfile::Message;

constexpr char kMessagePath[] = "C:\\BBS\\MESSAGES";
// Ends every stored text line and takes up one byte of the record, so a line of 127 characters
// fills a 128-byte record.
const std::string kSep = "\xE3";

// A conference MAIN whose message file holds messages 9 and 10 (records 2
// to 6), a caller JANE ROE and a sysop SAM SPADE; the clock reads
// 12-23-2026 14:00:00.
class PostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // This state outlives the fixture, so whatever an earlier test left in it must go before the
    // conference is filled in.
    Conferences() = ConferenceState();
    DoorSession& s = Session();
    s.LocalMode = true;
    s.FirstName = "Jane";
    s.LastName = "Roe";
    // A message to or from this name is expected to be stored with SYSOP in its place.
    Config().SysopFirstName = "Sam";
    Config().SysopLastName = "Spade";
    Config().SysopMsgName = "SAM SPADE";
    CurrentConferenceState& c = CurrentConf();
    c.CurrentConference = 1;
    // The name and the message file below carry trailing blanks, as fixed-width fields do. Posting
    // has to trim them: the file must still open, and the log line for a full base expects plain
    // MAIN.
    c.Record.Name = "MAIN    ";
    c.Record.MsgFile = std::string(kMessagePath) + "   ";
    c.Record.UserFile = "C:\\BBS\\USERS";
    c.Record.AliasFile = "NONE";
    c.Record.BaseType = "N";
    // Reappears as the security of every stored message; Expected() repeats this 7.
    c.Record.ReadSecurity = 7;
    // Message 9 takes records 2 and 3 and message 10 takes 4 to 6, which leaves 7 as the next free
    // one. These values must agree with the messages given to WriteBase, or the base counts as
    // damaged or as left by an interrupted writer.
    checkpoint.highest = 10;
    checkpoint.next_free = 7;
    checkpoint.last_record = 6;
    WriteBase(Message(9, 2) + Message(10, 3));
  }
  void TearDown() override {
    // A failed ASSERT can leave a test between Begin and Close with the post still open. After a
    // normal run this is a second close, so closing twice has to be harmless.
    CloseRbbsPost(&post);
    Conferences() = ConferenceState();
  }

  // Uses the checkpoint member as it stands now, so a test changes its fields first and then calls
  // this. The old file content is replaced.
  void WriteBase(const std::string& messages) {
    h.WriteFile("BBS/MESSAGES", checkpoint.Bytes() + messages);
  }
  std::string Base() const { return h.ReadFile("BBS/MESSAGES"); }

  // The reply as the reply run hands it over.
  static QwkMessageHeader Reply(char status = ' ', int blocks = 2) {
    QwkMessageHeader q;
    // A blank status makes a public reply; both '+' and '*' come out as private messages in the
    // header test.
    q.SetStatus(status);
    q.SetDate("12-01-26");
    q.SetTime("09:15");
    q.SetFrom("JANE ROE");
    q.SetTo("BOB SMITH");
    q.SetSubject("HELLO THERE");
    q.SetBlockCount(blocks);
    return q;
  }

  // Posts a one-part reply: `chunks` through WriteRbbsText, then `last`.
  PostResult PostReply(const RbbsMessageHeader& header, int estimate,
                       const std::vector<std::string>& chunks, const std::string& last) {
    // Every refusal for a full or damaged base is expected here, before any text is handed over;
    // only the size that the text really reaches is judged in FinishRbbsPost.
    PostResult begun = BeginRbbsPost(&post, &cache, header, estimate);
    if (begun != PostResult::kPosted) {
      // Closed on this path too, so the same post object can be used again by the next case in a
      // loop.
      CloseRbbsPost(&post);
      return begun;
    }
    for (const std::string& chunk : chunks) WriteRbbsText(&post, chunk);
    // The first flag asks for the SEEN-BY line of a network caller, the second says that another
    // part follows and the lock must be held. A plain reply needs neither.
    PostResult finished = FinishRbbsPost(&post, last, false, false);
    CloseRbbsPost(&post);
    return finished;
  }

  // The header the tests expect, from the published layout.
  static rawfile::Header Expected(int number, int blocks) {
    rawfile::Header e;
    e.number = number;
    // The block count includes the header record: 2 means one header and one record of text.
    e.blocks = blocks;
    e.from = "JANE ROE";
    e.to = "BOB SMITH";
    // The reply says 09:15; the stored field has seconds, which are filled in as 00.
    e.time = "09:15:00";
    e.date = "12-01-26";
    e.subject = "HELLO THERE";
    // Public messages carry this password; Private() swaps it for the other one together with the
    // status.
    e.password = "^KILL^";
    e.security = 7;
    return e;
  }
  // A private message: status "*" and the password that keeps it.
  static rawfile::Header Private(rawfile::Header e) {
    e.status = '*';
    e.password = "^READ^";
    return e;
  }
  // Stamped with the clock instead of the reply's date and time.
  static rawfile::Header Clocked(rawfile::Header e) {
    e.time = "14:00:00";
    e.date = "12-23-26";
    return e;
  }
  // The stored header whose BlockCount " 2" stayed as first written, with
  // its leading blank: an estimate that was right, or an online message's
  // exact count.
  static std::string WithBlankLedCount(const rawfile::Header& e) {
    std::string bytes = e.Bytes();
    // Overwrites the four bytes of the block count at offset 116. Bytes() alone gives the form the
    // count has once Finish has had to correct it.
    rawfile::Put(bytes, 116, 4, " 2");
    return bytes;
  }

  testing::DoorHarness h;
  // The checkpoint as the test wants it on disk. Posting doesn't update this copy, so tests derive
  // the expected record from it by hand.
  Checkpoint checkpoint;
  // Carried from one PostReply to the next within a test, which
  // TheCountIsKeptUntilTheCheckpointChanges depends on.
  ActiveCountCache cache;
  RbbsPost post;
};

// The three lines take 9 + 9 + 10 = 28 bytes with their separators, so one text record is enough.
// Header and text move NextFreeRecord from 7 to 9 and LastRecord from 6 to 8.
TEST_F(PostTest, AReplyIsWrittenAfterTheDataAndTheCheckpointAdvanced) {
  const std::string before = Base();
  // The last piece is 14 bytes long, with three blanks and two NULs at its end. The explicit
  // length keeps the NULs in the string; the post must strip both kinds before it adds the
  // separator.
  ASSERT_EQ(PostReply(ReplyPostHeader(Reply()), 3, {"Line one" + kSep, "Line two" + kSep},
                      std::string("Last line   \0\0", 14)),
            PostResult::kPosted);

  std::string text = "Line one" + kSep + "Line two" + kSep + "Last line" + kSep;
  // The rest of the last text record is filled with blanks, not NULs or old data.
  text.resize(128, ' ');
  Checkpoint after = checkpoint;
  after.highest = 11;
  after.next_free = 9;
  after.last_record = 8;
  // The estimate of 3 records was wrong: the header carries the real 2.
  EXPECT_EQ(Base(), after.Bytes() + before.substr(128) + Expected(11, 2).Bytes() + text);
}

// Covers the fields that differ by kind: who is renamed to SYSOP, whether the clock or the reply
// gives the time, and whether the message is private.
TEST_F(PostTest, HeaderFieldsFollowTheKindOfMessage) {
  QwkMessageHeader to_sysop = Reply('+');
  to_sysop.SetTo("SAM SPADE");
  QwkMessageHeader from_sysop = Reply('*');
  from_sysop.SetFrom("SAM SPADE");
  // Each kind as it differs from a public reply.
  rawfile::Header private_to_sysop = Private(Expected(11, 2));
  private_to_sysop.to = "SYSOP";
  rawfile::Header private_by_sysop = Private(Expected(11, 2));
  private_by_sysop.from = "SYSOP";
  rawfile::Header notice = Clocked(Private(Expected(11, 2)));
  notice.from = "LARKSPUR";
  notice.to = "JANE ROE";
  notice.subject = "UNDELIVERED MESSAGE";
  rawfile::Header online = Clocked(Expected(11, 2));
  online.to = "SYSOP";
  online.subject = "ONLINE SUBJECT";
  struct Case {
    const char* name;
    RbbsMessageHeader header;
    rawfile::Header expected;
  };
  const Case cases[] = {
      {"private reply to the sysop", ReplyPostHeader(to_sysop), private_to_sysop},
      {"reply by the sysop", ReplyPostHeader(from_sysop), private_by_sysop},
      {"notice", NoticePostHeader(), notice},
      {"online, public", OnlinePostHeader("Sam Spade", "online subject", false), online},
  };

  const std::string original = Base();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts again from the same two messages and an empty cache, so every one of them
    // is posted as number 11 at record 7.
    h.WriteFile("BBS/MESSAGES", original);
    cache = ActiveCountCache();
    ASSERT_EQ(PostReply(c.header, 2, {}, "Text"), PostResult::kPosted);
    EXPECT_EQ(Base().substr(6 * 128, 128), WithBlankLedCount(c.expected));
  }
}

TEST_F(PostTest, CurrentDateSettingStampsRepliesWithTheClock) {
  Config().UseCurrentDate = "Y";
  ASSERT_EQ(PostReply(ReplyPostHeader(Reply()), 2, {}, "Text"), PostResult::kPosted);
  EXPECT_EQ(Base().substr(6 * 128, 128), WithBlankLedCount(Clocked(Expected(11, 2))));
}

// The text comes to 126 + 1 bytes for the line and 16 + 1 for SEEN-BY, 144 in all. That takes two
// text records, so with the header the count is 3 and NextFreeRecord goes from 7 to 10.
TEST_F(PostTest, NetworkCallersGetASeenByLineAndTextEndsOnRecordBoundaries) {
  Session().NetNodeId = "BIGNODE";
  // 126 text bytes + separator fill one record exactly; SEEN-BY needs a second.
  const std::string line(126, 'a');
  ASSERT_EQ(BeginRbbsPost(&post, &cache, ReplyPostHeader(Reply()), 2), PostResult::kPosted);
  // The two trailing blanks must be gone before the separator is added, or they would stand in
  // front of it in the stored text.
  ASSERT_EQ(FinishRbbsPost(&post, line + "  ", true, false), PostResult::kPosted);
  CloseRbbsPost(&post);
  std::string text = line + kSep + "SEEN-BY: BIGNODE" + kSep;
  text.resize(256, ' ');
  EXPECT_EQ(Base().substr(7 * 128), text);
  EXPECT_EQ(Base().substr(6 * 128, 128), Expected(11, 3).Bytes());
  EXPECT_EQ(CheckpointOf(Base()).next_free, 10);
}

TEST_F(PostTest, ASplitReplyPostsConsecutivePartsUnderOneLock) {
  std::filesystem::create_directories(h.HostPath("BBS"));
  Session().NetworkType = 6;
  Session().HomeDir = "C:\\DOOR";
  // Opens IBMFLAGS beside the message file. The message lock is taken on that file, so it must be
  // open before the post begins and stay open until the last part is finished.
  OpenFlagsFile(kMessagePath);
  auto message_lock_held_elsewhere = [&] {
    // A second handle stands in for another node. If it can lock the two bytes at offset 0, nobody
    // holds the message lock; it then unlocks at once so that the probe doesn't block the post
    // itself.
    std::unique_ptr<File> probe;
    if (h.env()->OpenFile("C:\\BBS\\IBMFLAGS", OpenMode::kBinary, &probe) != kOk) return false;
    bool free = probe->TryLock(0, 2);
    if (free) probe->Unlock(0, 2);
    return !free;
  };
  RbbsMessageHeader header = ReplyPostHeader(Reply(' ', 9));
  ASSERT_EQ(BeginRbbsPost(&post, &cache, header, 9), PostResult::kPosted);
  for (int part = 1; part <= 3; ++part) {
    if (part > 1) {
      // The subject field is 25 wide: 22 characters of the padded subject leave exactly three for
      // "(2)" or "(3)".
      header.SetSubject(Left(PadRight("HELLO THERE", 25), 22) + "(" + std::to_string(part) + ")");
      ASSERT_EQ(BeginRbbsContinuation(&post, header), PostResult::kPosted);
    }
    // This text already ends in a separator, and the check further down expects just one, so
    // Finish must not add another.
    ASSERT_EQ(FinishRbbsPost(&post, "Part " + std::to_string(part) + kSep, false, part < 3),
              PostResult::kPosted);
    // The lock has to survive parts 1 and 2, or another node could post in between and break the
    // run of numbers. It is released once part 3 is finished.
    EXPECT_EQ(message_lock_held_elsewhere(), part < 3) << "after part " << part;
  }
  CloseRbbsPost(&post);
  CloseFlagsFiles();

  std::string problem;
  std::vector<postcheck::StoredMessage> stored = WalkByCheckpoint(Base(), &problem);
  ASSERT_EQ(problem, "");
  ASSERT_EQ(stored.size(), 5u);
  EXPECT_EQ(CheckpointOf(Base()).highest, 13);
  for (int part = 1; part <= 3; ++part) {
    // Messages 9 and 10 are stored[0] and stored[1], so part 1 is at index 2.
    const postcheck::StoredMessage& m = stored[part + 1];
    EXPECT_EQ(m.number, 10 + part);
    // Part 1 was begun with the plain subject, yet it must be stored with "(1)" like its
    // followers.
    EXPECT_EQ(m.header.substr(75, 25), "HELLO THERE           (" + std::to_string(part) + ")");
    EXPECT_EQ(postcheck::Unpadded(m.text), "Part " + std::to_string(part) + kSep);
  }
}

// ---- Full bases.

struct FullCase {
  const char* name;
  int highest, next_free, last_record, max_active;
  const char* base_type;
  // Records the whole message is thought to need, header included.
  int estimate;
  bool is_notice;
  bool full;
};

// Three limits are tried: the maximum number of messages, the end of a preformatted file, and the
// largest message number, 9999. Each is tested on both sides, and notices get no exception.
TEST_F(PostTest, FullBasesRefuseBeforeAnythingIsWritten) {
  const FullCase cases[] = {
      {"room", 10, 7, 6, 3, "N", 2, false, false},
      {"count reaches the maximum", 10, 7, 6, 2, "N", 2, false, true},
      {"a notice meets the count too", 10, 7, 6, 2, "N", 2, true, true},
      {"a notice fits where there is room", 10, 7, 6, 3, "N", 2, true, false},
      {"preformatted, 97 + 4 > 100", 10, 97, 100, 500, "Y", 4, false, true},
      {"preformatted, 97 + 3 fits", 10, 97, 100, 500, "Y", 3, false, false},
      {"number 10000 does not fit", 9999, 7, 6, 500, "N", 2, false, true},
      {"nor for a notice", 9999, 7, 6, 500, "N", 2, true, true},
      {"number 9999 fits", 9998, 7, 6, 500, "N", 2, false, false},
  };
  for (const FullCase& c : cases) {
    SCOPED_TRACE(c.name);
    checkpoint.highest = c.highest;
    checkpoint.next_free = c.next_free;
    checkpoint.last_record = c.last_record;
    checkpoint.max_active = c.max_active;
    CurrentConf().Record.BaseType = c.base_type;
    std::string messages = Message(9, 2) + Message(10, 3);
    // With the checkpoint in front, 99 records of messages and blanks make a file of 100 records,
    // matching LastRecord.
    if (c.next_free == 97) messages.resize(99 * 128, ' ');  // free space to record 100
    WriteBase(messages);
    const std::string before = Base();
    cache = ActiveCountCache();
    const RbbsMessageHeader header =
        c.is_notice ? NoticePostHeader() : ReplyPostHeader(Reply(' ', c.estimate));
    PostResult result = PostReply(header, c.estimate, {}, "x");
    EXPECT_EQ(result, c.full ? PostResult::kFull : PostResult::kPosted);
    if (c.full) {
      // A refusal must not touch the checkpoint either, so the whole file is compared.
      EXPECT_EQ(Base(), before);
    } else {
      EXPECT_EQ(CheckpointOf(Base()).highest, c.highest + 1);
    }
  }
}

// The estimate of 2 passes BeginRbbsPost both times; only FinishRbbsPost knows the real length and
// has to refuse.
TEST_F(PostTest, AMessageTooBigForItsFieldsIsRefusedAtItsEnd) {
  // 9,999 records in all is the most a BlockCount can say.
  const std::string before = Base();
  ASSERT_EQ(BeginRbbsPost(&post, &cache, ReplyPostHeader(Reply()), 2), PostResult::kPosted);
  // These bytes fill 9,998 records. "more" starts text record 9,999, and the header makes it
  // 10,000, one over the limit.
  WriteRbbsText(&post, std::string(9998 * 128, 'a'));
  EXPECT_EQ(FinishRbbsPost(&post, "more", false, false), PostResult::kFull);
  CloseRbbsPost(&post);
  EXPECT_EQ(Base(), before);

  // In a preformatted file the message must end by LastRecord, whatever the
  // estimate promised.
  checkpoint.next_free = 97;
  checkpoint.last_record = 100;
  CurrentConf().Record.BaseType = "Y";
  std::string messages = Message(9, 2) + Message(10, 3);
  messages.resize(99 * 128, ' ');
  WriteBase(messages);
  const std::string preformatted = Base();
  ASSERT_EQ(BeginRbbsPost(&post, &cache, ReplyPostHeader(Reply()), 2), PostResult::kPosted);
  // Four full text records and the header need at least records 97 to 101, which passes LastRecord
  // 100.
  WriteRbbsText(&post, std::string(4 * 128, 'b'));
  EXPECT_EQ(FinishRbbsPost(&post, "", false, false), PostResult::kFull);
  CloseRbbsPost(&post);
  EXPECT_EQ(Base(), preformatted);
}

// The count is kept while the checkpoint stays as the door left it, and
// taken again once another writer posted or the file was packed.
TEST_F(PostTest, TheCountIsKeptUntilTheCheckpointChanges) {
  checkpoint.max_active = 3;
  WriteBase(Message(9, 2) + Message(10, 3));
  ASSERT_EQ(PostReply(ReplyPostHeader(Reply()), 2, {}, "one"), PostResult::kPosted);
  // The two messages found by counting plus the one just posted: the cache is carried forward
  // instead of the file being read again.
  EXPECT_EQ(cache.count, 3);
  EXPECT_EQ(cache.highest, 11);

  // Message 10's header is blanked in place, the checkpoint untouched: a
  // count would find 2, the kept count still says 3.
  std::string base = Base();
  // Record 4 holds the header of message 10 and starts at 3 * 128.
  base.replace(3 * 128, 128, std::string(128, ' '));
  h.WriteFile("BBS/MESSAGES", base);
  EXPECT_EQ(PostReply(ReplyPostHeader(Reply()), 2, {}, "two"), PostResult::kFull);

  // The file is packed (message 9 taken out, NextFreeRecord moves back):
  // counted again, 2 left, so the reply goes in.
  std::string packed = base.substr(0, 128) + base.substr(3 * 128);
  // The post above moved NextFreeRecord to 9; without the two records of message 9 it is 7. This
  // change is what makes the kept count invalid.
  rawfile::Put(packed, 74, 7, "7");
  h.WriteFile("BBS/MESSAGES", packed);
  EXPECT_EQ(PostReply(ReplyPostHeader(Reply()), 2, {}, "three"), PostResult::kPosted);
  // The recount finds message 11 alone, because the header of 10 is still blank, and the new
  // message 12 makes two.
  EXPECT_EQ(cache.count, 2);
  EXPECT_EQ(cache.highest, 12);

  // Someone else posts message 14: counted again, 3, so the base is full.
  const int64_t next_free = CheckpointOf(Base()).next_free;
  std::string posted = Base() + Message(14, 2);
  // Highest number, next free record and last record are all moved on, as a writer on another node
  // would leave them. Messages 11, 12 and 14 now reach the maximum of 3.
  rawfile::Put(posted, 0, 8, "14");
  rawfile::Put(posted, 74, 7, std::to_string(next_free + 2));
  rawfile::Put(posted, 81, 7, std::to_string(next_free + 1));
  h.WriteFile("BBS/MESSAGES", posted);
  EXPECT_EQ(PostReply(ReplyPostHeader(Reply()), 2, {}, "four"), PostResult::kFull);
}

// Two headers in one group count as one message, and a killed message still takes up a place until
// it is packed away, so the result is 2.
TEST_F(PostTest, CountingTakesAHeaderGroupOnceAndKilledMessagesToo) {
  rawfile::Header first;
  first.number = 9;
  first.header_count = 2;
  // Two header records and one of text. The group fills records 2 to 4 and the killed message 5
  // and 6, hence NextFreeRecord 7.
  first.blocks = 3;
  rawfile::Header second = first;
  second.to = "SECOND";
  rawfile::Header killed;
  killed.number = 10;
  killed.active = 0xE2;
  killed.blocks = 2;
  std::string messages = first.Bytes() + second.Bytes() + rawfile::Text({"x"}, 1) + killed.Bytes() +
                         rawfile::Text({"y"}, 1);
  checkpoint.next_free = 7;
  WriteBase(messages);
  std::unique_ptr<File> file;
  ASSERT_EQ(h.env()->OpenFile(kMessagePath, OpenMode::kInput, &file), kOk);
  RbbsCheckpoint cp(Base().substr(0, 128));
  int32_t count = 0;
  ASSERT_EQ(CountMessages(*file, cp, false, &count), kOk);
  EXPECT_EQ(count, 2);
}

// ---- Files that cannot take a post.

TEST_F(PostTest, AMissingOrDamagedBaseIsReportedAndLeftAlone) {
  CurrentConf().Record.MsgFile = "C:\\BBS\\NOSUCH";
  EXPECT_EQ(PostReply(ReplyPostHeader(Reply()), 2, {}, "x"), PostResult::kFailed);
  EXPECT_FALSE(h.Exists("BBS/NOSUCH")) << "a missing base is not created";
  EXPECT_NE(h.ReadFile("DOOR/LKSP.LOG").find("     *** Error #53 on message file C:\\BBS\\NOSUCH."),
            std::string::npos);

  CurrentConf().Record.MsgFile = kMessagePath;
  // Records 2-3 hold message 9; NextFreeRecord 4 is just past the end.
  struct Damage {
    int next_free;
    const char* base_type;
  };
  for (const Damage& d : {Damage{0, "N"}, Damage{-5, "N"}, Damage{5, "N"}, Damage{99999, "N"},
                          Damage{9999999, "N"}, Damage{5, "Y"}, Damage{99999, "Y"}}) {
    SCOPED_TRACE(std::to_string(d.next_free) + " " + d.base_type);
    checkpoint.next_free = d.next_free;
    // Set high so that a preformatted base with NextFreeRecord 5 can't be refused as full. With
    // 99999 the post would not fit either, yet kFailed is expected: damage is judged before room.
    checkpoint.last_record = 99999;
    CurrentConf().Record.BaseType = d.base_type;
    WriteBase(Message(9, 2));
    const std::string before = Base();
    EXPECT_EQ(PostReply(ReplyPostHeader(Reply()), 2, {}, "x"), PostResult::kFailed);
    EXPECT_EQ(Base(), before) << "nothing written, nothing grown";
    EXPECT_NE(h.screen.Text().find("Message base error!  Message not posted."), std::string::npos);
    EXPECT_NE(h.ReadFile("DOOR/LKSP.LOG")
                  .find("     *** Damaged checkpoint record in C:\\BBS\\MESSAGES."),
              std::string::npos);
  }
}

// A two-record post would move NextFreeRecord from 9,999,998 to 10,000,000, which has eight
// digits.
TEST_F(PostTest, ARecordNumberPastItsSevenDigitsIsAFullBase) {
  // A sparse file reaching record 9,999,998: the next post would end at
  // 10,000,001, which the checkpoint's fields cannot hold.
  checkpoint.next_free = 9999998;
  checkpoint.last_record = 9999997;
  WriteBase(Message(9, 2));
  const std::string head = Base().substr(0, 128);
  // The file ends where record 9,999,998 would begin, so the checkpoint agrees with its length and
  // isn't taken as damaged.
  std::filesystem::resize_file(h.HostPath("BBS/MESSAGES"), RecordOffset(9999998));
  EXPECT_EQ(PostReply(ReplyPostHeader(Reply()), 2, {}, "x"), PostResult::kFull);
  // Base() would load about 1.28 GB, so only the checkpoint is read, and the unchanged size shows
  // that nothing was appended.
  std::ifstream file(h.HostPath("BBS/MESSAGES"), std::ios::binary);
  std::string now(128, '\0');
  file.read(now.data(), 128);
  EXPECT_EQ(now, head);
  EXPECT_EQ(static_cast<int64_t>(std::filesystem::file_size(h.HostPath("BBS/MESSAGES"))),
            RecordOffset(9999998));
}

TEST_F(PostTest, WhatAnInterruptedWriterLeftIsTakenInOrCleared) {
  // Past NextFreeRecord of a file that is not preformatted: a whole active
  // message 11 lacked only its checkpoint, and is kept; a killed header
  // with half its text is cut.
  rawfile::Header killed;
  killed.number = 10;
  killed.active = 0xE2;
  killed.blocks = 4;
  struct Case {
    const char* name;
    std::string left;
    // 12 when the leftover is accepted as message 11, and 11 when it is cut off.
    int64_t new_number;
  };
  // Only a complete message whose number is the checkpoint's highest plus one, here 11, is
  // accepted. A wrong number, three records out of four, or bytes that make no full record all
  // fail this.
  const Case cases[] = {
      {"finished message", Message(11, 4), 12},
      {"finished message, wrong number", Message(12, 4), 11},
      {"finished header, text short", Message(11, 4).substr(0, 3 * 128), 11},
      {"killed header, text short", killed.Bytes() + std::string(100, 't'), 11},
      {"a few stray bytes", "xyz", 11},
  };
  const std::string base = Base();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    h.WriteFile("BBS/MESSAGES", base + c.left);
    cache = ActiveCountCache();
    ASSERT_EQ(PostReply(ReplyPostHeader(Reply()), 2, {}, "fresh"), PostResult::kPosted);
    std::string problem;
    auto stored = WalkByCheckpoint(Base(), &problem);
    EXPECT_EQ(problem, "");
    ASSERT_FALSE(stored.empty());
    EXPECT_EQ(stored.back().number, c.new_number);
    EXPECT_EQ(postcheck::Unpadded(stored.back().text), "fresh" + kSep);
    const int64_t next_free = CheckpointOf(Base()).next_free;
    // Record NextFreeRecord - 1 must be the last in the file. The kept leftover gives 7 + 4 + 2 =
    // 13, so 12 records; a cut one gives 9, so 8 records.
    EXPECT_EQ(Base().size(), static_cast<size_t>(next_free - 1) * 128)
        << "nothing after the new message";
    if (c.new_number == 12) {
      EXPECT_EQ(Base().substr(6 * 128, 4 * 128), c.left);
    }
  }

  // In a preformatted file those records are free space: kept as they are.
  checkpoint.next_free = 7;
  checkpoint.last_record = 20;
  CurrentConf().Record.BaseType = "Y";
  std::string messages = Message(9, 2) + Message(10, 3) + Message(11, 4);
  // 19 records after the checkpoint bring the file to LastRecord 20. The 'f' filler would show any
  // write beyond the new message.
  messages.resize(19 * 128, 'f');
  WriteBase(messages);
  const std::string before = Base();
  cache = ActiveCountCache();
  ASSERT_EQ(PostReply(ReplyPostHeader(Reply()), 2, {}, "fresh"), PostResult::kPosted);
  EXPECT_EQ(Base().size(), before.size());
  // The new message takes records 7 and 8 over the old leftover; everything from record 9 on must
  // be unchanged.
  EXPECT_EQ(Base().substr(8 * 128), before.substr(8 * 128));
  EXPECT_EQ(CheckpointOf(Base()).highest, 11);
  EXPECT_EQ(CheckpointOf(Base()).last_record, 20) << "LastRecord of a preformatted file stays";
}

// ---- The online post.

class OnlinePostTest : public PostTest {};

TEST_F(OnlinePostTest, PostsTheLinesFiltersAppliedAndFlagsTheAddressee) {
  std::vector<std::string> lines = {"Hello Bob,", "bye"};
  int filtered = 0;
  TextFilter filter = [&](std::string& text) {
    ++filtered;
    text = UpperCase(text);
  };
  ASSERT_EQ(PostOnlineRbbsMessage(OnlinePostHeader("all", "greeting", true), lines, filter),
            PostResult::kPosted);
  // The filter is called once for two lines, so it gets the joined text, separators included, and
  // must cope with them.
  EXPECT_EQ(filtered, 1);
  rawfile::Header e = Clocked(Private(Expected(11, 2)));
  e.to = "ALL";
  e.subject = "GREETING";
  const std::string header = WithBlankLedCount(e);
  std::string text = "HELLO BOB," + kSep + "BYE" + kSep;
  text.resize(128, ' ');
  // No length is given, so this also shows that the file ends with the new message.
  EXPECT_EQ(Base().substr(6 * 128), header + text);
  Checkpoint after = checkpoint;
  after.highest = 11;
  after.next_free = 9;
  after.last_record = 8;
  EXPECT_EQ(Base().substr(0, 128), after.Bytes());
  const std::string screen = h.screen.Text();
  EXPECT_NE(screen.find("done."), std::string::npos);
  EXPECT_NE(screen.find("Finding next available message..."), std::string::npos);
  EXPECT_NE(screen.find("Message #11 posted."), std::string::npos);
  EXPECT_NE(screen.find("Looking for addressee...  Done."), std::string::npos) << screen;
}

// Online posts are judged by their text records alone: 97 + 3 = 100 still fits although the header
// makes four records, 97 to 100.
TEST_F(OnlinePostTest, AFullBaseIsReportedAndNothingWritten) {
  struct Case {
    const char* name;
    int highest, next_free, last_record, max_active, lines;
    bool full;
  };
  const Case cases[] = {
      {"maximum reached", 10, 7, 6, 2, 1, true},
      {"preformatted, 100 is not below 97 + 3", 10, 97, 100, 500, 3, false},
      {"preformatted, 100 is below 97 + 4", 10, 97, 100, 500, 4, true},
      {"number 10000", 9999, 7, 6, 500, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    checkpoint.highest = c.highest;
    checkpoint.next_free = c.next_free;
    checkpoint.last_record = c.last_record;
    checkpoint.max_active = c.max_active;
    CurrentConf().Record.BaseType = c.next_free == 97 ? "Y" : "N";
    std::string messages = Message(9, 2) + Message(10, 3);
    if (c.next_free == 97) messages.resize(99 * 128, ' ');
    WriteBase(messages);
    const std::string before = Base();
    // Lines of 127 characters: one record each with the separator.
    std::vector<std::string> lines(c.lines, std::string(127, 'z'));
    // An empty filter is allowed and leaves the text as typed.
    PostResult result = PostOnlineRbbsMessage(OnlinePostHeader("ALL", "S", false), lines, {});
    EXPECT_EQ(result, c.full ? PostResult::kFull : PostResult::kPosted);
    if (c.full) {
      EXPECT_EQ(Base(), before);
    } else {
      // Four records from 97 on give 101, one past the end of the preformatted file, while
      // LastRecord stays at 100.
      EXPECT_EQ(CheckpointOf(Base()).next_free, 101);
      EXPECT_EQ(CheckpointOf(Base()).last_record, 100);
    }
  }
  EXPECT_NE(h.screen.Text().find("Message base is full!"), std::string::npos);
  EXPECT_NE(h.ReadFile("DOOR/LKSP.LOG")
                .find("     *** MAIN message base FULL.  Online message not posted."),
            std::string::npos);
}

}  // namespace
}  // namespace lark
