/*
 * Runs uploaded reply files through ProcessReplyFile and checks what is posted, shown, logged and
 * kept in the caller's stored record. The file's time stamp and size are saved there after a run,
 * and a later file matching both is refused as a duplicate. The tests therefore depend on the
 * order of runs, with PutReplyFile setting bytes and stamp before each one.
 */
#include "reply/process_reply_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "reply/reply_file_stamp.h"
#include "session/door_context.h"
#include "upload_test_support.h"

namespace lark::replytest {
namespace {

// Packs a date and time the DOS way: seven bits of years since 1980, four of month and five of
// day, then hours, minutes and two-second units. 2026-12-01 09:15:30 gives date 46 * 512 + 12 * 32
// + 1 = 23937 and time 9 * 2048 + 15 * 32 + 15 = 18927. An odd second is rounded down.
DosStamp Stamp(int year, int month, int day, int hour, int minute, int second) {
  DosStamp s;
  s.date = static_cast<uint16_t>(((year - 1980) << 9) | (month << 5) | day);
  s.time = static_cast<uint16_t>((hour << 11) | (minute << 5) | (second / 2));
  return s;
}

// The value is a count of seconds in which each month has 31 days (2678400) and each year twelve
// such months (32140800). Real calendar gaps do not matter, since the value only has to tell
// stamps apart. For 2047 the sum is 2153433600, which wraps to -2141533696.
TEST(RepFileStampTest, CountsThirtyOneDayMonthsAndThreeHundredSeventyTwoDayYears) {
  struct Case {
    DosStamp stamp;
    int32_t value;
  } cases[] = {
      {Stamp(1980, 1, 1, 0, 0, 0), 0},
      {Stamp(1980, 1, 1, 0, 0, 58), 58},
      {Stamp(1980, 1, 1, 23, 59, 58), 23 * 3600 + 59 * 60 + 58},
      {Stamp(1980, 1, 31, 0, 0, 0), 30 * 86400},
      {Stamp(1980, 2, 1, 0, 0, 0), 2678400},
      {Stamp(1981, 1, 1, 0, 0, 0), 32140800},
      {Stamp(2026, 12, 1, 9, 15, 30), 30 + 15 * 60 + 9 * 3600 + 11 * 2678400 + 46 * 32140800},
      // 1980 + 66 is the last year below 2^31; later ones wrap as 32 bits.
      {Stamp(2047, 1, 1, 0, 0, 0), static_cast<int32_t>(67u * 32140800u)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RepFileStamp(c.stamp), c.value) << c.stamp.date << " " << c.stamp.time;
  }
  // Different stamps differ: the 31st of a month is not the 1st of the next.
  EXPECT_NE(RepFileStamp(Stamp(2026, 1, 31, 0, 0, 0)), RepFileStamp(Stamp(2026, 2, 1, 0, 0, 0)));
}

class ProcessReplyFileTest : public UploadTest {
 protected:
  // The stamp is set after the write, because writing changes the file's time. Calls that leave
  // out `stamp` get the same one, so equal bytes then make an equal file.
  void PutReplyFile(const std::string& bytes, DosStamp stamp = Stamp(2026, 12, 1, 9, 15, 30)) {
    h.WriteFile("DOOR/TESTBBS.MSG", bytes);
    ASSERT_EQ(Files().SetFileStamp("TESTBBS.MSG", stamp), 0);
  }
};

TEST_F(ProcessReplyFileTest, StoresTheStampAndSizeAndPostsTheReplies) {
  const std::string reply = OneReply();
  PutReplyFile(reply);
  // Read before the run, as the baseline for the byte comparison at the end.
  DoorUserRecord expected = StoredRecord();
  ProcessReplyFile();
  EXPECT_EQ(Posted(), 1u);
  EXPECT_NE(Shown().find("Extracting uploaded messages..\r\n"), std::string::npos) << Shown();
  const DoorUserRecord stored = StoredRecord();
  EXPECT_EQ(stored.LastRepStamp(), RepFileStamp(Stamp(2026, 12, 1, 9, 15, 30)));
  EXPECT_EQ(stored.LastRepSize(), static_cast<int32_t>(reply.size()));
  // Only the two fields changed in the stored head.
  expected.SetLastRepStamp(stored.LastRepStamp());
  // With both new values copied into the baseline, any other byte that differs is an unwanted
  // change.
  expected.SetLastRepSize(stored.LastRepSize());
  EXPECT_EQ(stored.record().bytes(), expected.record().bytes());
}

TEST_F(ProcessReplyFileTest, TheSameFileAgainIsADuplicateAndPostsNothing) {
  PutReplyFile(OneReply());
  ProcessReplyFile();
  ASSERT_EQ(Posted(), 1u);
  const std::string users = h.ReadFile("DOOR/LUSR.LKS");

  // The first run already showed "Extracting", so its output must go before the check that the
  // second run does not show it.
  h.line->output.clear();
  PutReplyFile(OneReply());
  ProcessReplyFile();
  const std::string text = "Duplicate size/date/time as your previous REP.  Not posted!";
  EXPECT_NE(Shown().find(text + "\r\n"), std::string::npos) << Shown();
  EXPECT_EQ(Shown().find("Extracting"), std::string::npos);
  EXPECT_NE(Log().find("     " + text), std::string::npos);
  EXPECT_EQ(Posted(), 1u);
  // A refused file leaves the user file untouched, byte for byte.
  EXPECT_EQ(h.ReadFile("DOOR/LUSR.LKS"), users);
}

TEST_F(ProcessReplyFileTest, ADifferentTimeOrSizeIsAcceptedAgain) {
  PutReplyFile(OneReply());
  ProcessReplyFile();
  // Two seconds later, same bytes.
  PutReplyFile(OneReply(), Stamp(2026, 12, 1, 9, 15, 32));
  // Two seconds is the smallest step a DOS stamp can hold, and it is enough to make the file count
  // as new.
  ProcessReplyFile();
  EXPECT_EQ(Posted(), 2u);
  // Same time, one more reply (a different size).
  ReplyBlock second;
  second.subject = "AGAIN";
  PutReplyFile(OneReply() + second.Bytes(Joined({"More"})), Stamp(2026, 12, 1, 9, 15, 32));
  ProcessReplyFile();
  // Two posts so far plus both replies in this file make four: the reply seen before is posted
  // again, because duplicates are judged by file and not by message.
  EXPECT_EQ(Posted(), 4u);
}

TEST_F(ProcessReplyFileTest, AnEmptyReplyFileIsNotFoundButItsStampIsStored) {
  PutReplyFile("");
  ProcessReplyFile();
  EXPECT_NE(Shown().find("No reply file found.\r\n"), std::string::npos) << Shown();
  EXPECT_NE(Log().find("     Reply file not found in uploaded packet."), std::string::npos);
  EXPECT_EQ(StoredRecord().LastRepStamp(), RepFileStamp(Stamp(2026, 12, 1, 9, 15, 30)));
  EXPECT_EQ(StoredRecord().LastRepSize(), 0);
  EXPECT_EQ(Posted(), 0u);
}

// A link or a directory named like the reply file is no reply file: the
// door never reads through a link into another file.
TEST_F(ProcessReplyFileTest, OnlyAPlainFileIsAReplyFile) {
  // The link's target holds a valid reply, so following the link would show up as a post.
  const std::string elsewhere = h.HostPath("BBS/SECRET.MSG");
  h.WriteFile("BBS/SECRET.MSG", OneReply("SECRET"));
  const std::string users = h.ReadFile("DOOR/LUSR.LKS");
  for (bool link : {true, false}) {
    SCOPED_TRACE(link ? "symbolic link" : "directory");
    const std::string path = h.HostPath("DOOR/TESTBBS.MSG");
    // Both cases use the same path, so each removes its entry before the next is made.
    ASSERT_EQ(link ? symlink(elsewhere.c_str(), path.c_str()) : mkdir(path.c_str(), 0755), 0);
    h.line->output.clear();
    ProcessReplyFile();
    EXPECT_NE(Shown().find("No reply file found.\r\n"), std::string::npos) << Shown();
    EXPECT_EQ(Posted(), 0u);
    // Unlike an empty plain file, these leave no stamp or size in the caller's record.
    EXPECT_EQ(h.ReadFile("DOOR/LUSR.LKS"), users);
    ASSERT_EQ(link ? unlink(path.c_str()) : rmdir(path.c_str()), 0);
  }
}

}  // namespace
}  // namespace lark::replytest
