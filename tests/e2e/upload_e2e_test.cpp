// Whole calls of the real door: the caller uploads a reply packet with
// lrzsz's sz over the line, the door posts the replies, and the message and
// user files are read back here, by their published layout, byte by byte.
// The same packet uploaded again is refused as a duplicate.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include <ctime>
#include <string>
#include <vector>

#include "e2e_board.h"
#include "posted_message_check.h"
#include "reply/post_test_support.h"
#include "reply/reply_test_support.h"

namespace lark::e2e {
namespace {

using postcheck::StoredMessage;
using replytest::Joined;
using replytest::ReplyBlock;

const char kSep = '\xE3';

std::string NoticeHead(const ReplyBlock& r, const std::string& conference_name,
                       const std::string& reason) {
  std::string t = "Sorry, John, I cannot deliver the following message of yours:";
  t += std::string(2, kSep);
  t += "  Date:       " + r.date + kSep + "  Time:       " + r.time + kSep;
  t += "  Conference: " + r.conference + " - " + Padded(conference_name, 7) + kSep;
  t += "  To:         " + r.to + kSep + "  From:       " + r.from + kSep;
  t += "  Subject:    " + r.subject + kSep + kSep + reason;
  t += std::string(2, kSep) + "Your original text follows:" + kSep + std::string(27, '-') + kSep +
       kSep;
  return t;
}

// The reply file's stamp as the door computes it from the DOS date and time.
int32_t Stamp(int year, int month, int day, int hour, int minute, int second) {
  return second + 60 * minute + 3600 * hour + 86400 * (day - 1) + 2678400 * (month - 1) +
         32140800 * (year - 1980);
}

class UploadE2eTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const std::string missing = MissingTransferProgram(); !missing.empty())
      GTEST_SKIP() << missing << " is not installed (packages lrzsz, zip, unzip)";
    const std::string missing = MissingBuiltPrograms();
    ASSERT_EQ(missing, "") << "build the larkspur, rbbstool, larkcfg and doscmds targets first";
    for (int n = 1; n <= 2; ++n) {
      board.Rbbs("post " + board.Host(Board::kMain) +
                 " --from 'MARY JONES' --to ALL --subject 'Earlier " + std::to_string(n) +
                 "' --date 11-30-26 --time 10:00 --text /dev/null");
    }
  }

  // Zips the reply file (dated 2026-12-01 09:15:30) into the caller's
  // TESTBBS.REP.
  void MakePacket(const std::string& reply_file) {
    board.dir.Write("CALLER/TESTBBS.MSG", reply_file);
    struct tm t {};
    t.tm_year = 2026 - 1900;
    t.tm_mon = 11;
    t.tm_mday = 1;
    t.tm_hour = 9;
    t.tm_min = 15;
    t.tm_sec = 30;
    t.tm_isdst = -1;
    utimbuf times{mktime(&t), mktime(&t)};
    ASSERT_EQ(utime(board.dir.Sub("CALLER/TESTBBS.MSG").c_str(), &times), 0);
    int status = 0;
    std::string out = Capture("cd " + board.Host("CALLER") +
                                  " && rm -f TESTBBS.REP && zip -q -j TESTBBS.REP TESTBBS.MSG 2>&1",
                              &status);
    ASSERT_EQ(status, 0) << out;
  }

  // The caller's side of the upload: waits for the door to be ready, then
  // sends the packet with sz.
  void Upload(DoorCall& call) {
    ASSERT_TRUE(call.WaitFor("Upload is expected to be in .REP format only!"));
    ASSERT_TRUE(call.WaitFor("Ready to receive TESTBBS.REP\r\nvia Zmodem...\r\n"));
    EXPECT_EQ(call.RunOnLine("sz TESTBBS.REP", board.dir.Sub("CALLER")), 0);
  }

  Board board;
};

TEST_F(UploadE2eTest, RepliesSentWithSzArePostedAndTheSamePacketAgainIsADuplicate) {
  ReplyBlock to_mary;
  to_mary.to = "MARY JONES";
  to_mary.subject = "WEEKEND PLANS";
  const std::string mary_text = Joined({"Hi Mary,", "", "Caf\x82 at noon on Saturday?", "John"});
  ReplyBlock to_sysop;
  to_sysop.status = '*';
  to_sysop.conference = "2";
  to_sysop.to = "JANE DOE";
  to_sysop.subject = "A PRIVATE WORD";
  const std::string sysop_text = Joined({"Jane, the TECH base needs a look."});
  ReplyBlock foreign;
  foreign.from = "BOB BROWN";
  foreign.subject = "NOT MINE";
  const std::string foreign_text = Joined({"Written under another name."});
  ReplyBlock nowhere;
  nowhere.conference = "9";
  nowhere.subject = "LOST";
  const std::string nowhere_text = Joined({"Conference nine is gone."});
  const std::string reply_file = replytest::PacketBlock() + to_mary.Bytes(mary_text) +
                                 to_sysop.Bytes(sysop_text) + foreign.Bytes(foreign_text) +
                                 nowhere.Bytes(nowhere_text);
  MakePacket(reply_file);

  {
    DoorCall call(board, "/I");
    Upload(call);
    ASSERT_TRUE(call.WaitFor("Upload successful (ZIP reply packet)."));
    EXPECT_TRUE(call.WaitFor("Extracting uploaded messages.."));
    EXPECT_EQ(call.Finish(), 0) << call.output();
  }

  auto main = Messages(board, Board::kMain);
  ASSERT_EQ(main.size(), 5u);
  ExpectMessage(main[2], {' ', 3, "JOHN SMITH", "MARY JONES", "09:15:00", "12-01-26",
                          "WEEKEND PLANS", "^KILL^", 1, mary_text});
  const std::string reason1 = "because your name on this board/conference is not \"BOB BROWN\". ";
  ExpectMessage(main[3], {'*', 4, "LARKSPUR", "JOHN SMITH", "", "", "UNDELIVERED MESSAGE", "^READ^",
                          1, NoticeHead(foreign, "MAIN", reason1) + foreign_text});
  const std::string reason4 =
      std::string("Conference 9 is not available.  Most likely cause is uploading a REP packet") +
      kSep + "derived from a QWK packet which had a different list of conference numbers." + kSep +
      kSep + "Things to check:" + kSep + " - are you replying to a QWK from another mail door?" +
      kSep + " - did sysop renumber conferences in LARKSPR configuration?";
  // A conference that does not exist is named " --- ".
  ExpectMessage(main[4], {'*', 5, "LARKSPUR", "JOHN SMITH", "", "", "UNDELIVERED MESSAGE", "^READ^",
                          1, NoticeHead(nowhere, " --- ", reason4) + nowhere_text});
  auto tech = Messages(board, Board::kTech);
  ASSERT_EQ(tech.size(), 1u);
  ExpectMessage(tech[0], {'*', 1, "JOHN SMITH", "SYSOP", "09:15:00", "12-01-26", "A PRIVATE WORD",
                          "^READ^", 2, sysop_text});

  // The checkpoints: the highest number and the next free record after the
  // last message, which ends the file.
  for (const auto& [file, highest] : {std::pair{Board::kMain, 5}, std::pair{Board::kTech, 1}}) {
    SCOPED_TRACE(file);
    const std::string bytes = board.dir.Read(file);
    const postcheck::StoredCheckpoint cp = postcheck::CheckpointOf(bytes);
    EXPECT_EQ(cp.highest, highest);
    EXPECT_EQ(static_cast<size_t>(cp.next_free - 1) * 128, bytes.size());
  }

  // Mail waiting: the addressees of the replies and of the notices.
  EXPECT_TRUE(Board::MailWaiting(board.UserRecord(Board::kMainUsers, "MARY JONES")));
  EXPECT_TRUE(Board::MailWaiting(board.UserRecord(Board::kMainUsers, "JOHN SMITH")));
  EXPECT_TRUE(Board::MailWaiting(board.UserRecord(Board::kTechUsers, "JANE DOE")));
  EXPECT_FALSE(Board::MailWaiting(board.UserRecord(Board::kMainUsers, "JANE DOE")));
  EXPECT_FALSE(Board::MailWaiting(board.UserRecord(Board::kTechUsers, "JOHN SMITH")));

  // The reply file's stamp and size, kept for the duplicate test; the work
  // directory is empty again.
  const std::string head = board.DoorUserHead();
  auto int32_at = [&](size_t at) {
    return static_cast<int32_t>(static_cast<uint8_t>(head[at]) |
                                (static_cast<uint8_t>(head[at + 1]) << 8) |
                                (static_cast<uint8_t>(head[at + 2]) << 16) |
                                (static_cast<uint32_t>(static_cast<uint8_t>(head[at + 3])) << 24));
  };
  EXPECT_EQ(int32_at(53), Stamp(2026, 12, 1, 9, 15, 30));
  EXPECT_EQ(int32_at(57), static_cast<int32_t>(reply_file.size()));
  EXPECT_FALSE(board.dir.Exists("LARK/NODE1/TESTBBS.REP"));
  EXPECT_FALSE(board.dir.Exists("LARK/NODE1/TESTBBS.MSG"));
  EXPECT_NE(board.dir.Read("LARK/LKSP1.LOG").find("     Uploaded ZIP reply packet at "),
            std::string::npos);

  // The same packet again, from the main menu this time.
  const std::string main_before = board.dir.Read(Board::kMain);
  const std::string tech_before = board.dir.Read(Board::kTech);
  {
    DoorCall call(board, "");
    ASSERT_TRUE(call.WaitFor("-> "));
    call.Type("U\r");
    Upload(call);
    EXPECT_TRUE(call.WaitFor("Duplicate size/date/time as your previous REP.  Not posted!"));
    ASSERT_TRUE(call.WaitFor("-> "));
    call.Type("Q\r");
    EXPECT_EQ(call.Finish(), 0) << call.output();
  }
  EXPECT_EQ(board.dir.Read(Board::kMain), main_before);
  EXPECT_EQ(board.dir.Read(Board::kTech), tech_before);
  EXPECT_NE(board.dir.Read("LARK/LKSP1.LOG")
                .find("     Duplicate size/date/time as your previous REP.  Not posted!"),
            std::string::npos);
}

// A reply packet an earlier call left in the node's work directory (its
// upload did not finish) belongs to that call's caller: the next call
// neither posts it nor deletes it, but keeps it aside for the sysop.
TEST_F(UploadE2eTest, APacketLeftByAnEarlierCallIsKeptAsideNotPostedOrDeleted) {
  ReplyBlock reply;
  reply.from = "MARY JONES";
  reply.status = '*';
  reply.to = "JANE DOE";
  reply.subject = "MARYS PRIVATE WORD";
  MakePacket(replytest::PacketBlock() + reply.Bytes(Joined({"For Jane only."})));
  const std::string leftover = board.dir.Read("CALLER/TESTBBS.REP");
  board.dir.Write("LARK/NODE1/TESTBBS.REP", leftover);
  const std::string main_before = board.dir.Read(Board::kMain);
  // LastRepStamp and LastRepSize.
  const std::string stamp_before = board.DoorUserHead().substr(53, 8);
  {
    DoorCall call(board, "");
    ASSERT_TRUE(call.WaitFor("-> "));
    call.Type("Q\r");
    EXPECT_EQ(call.Finish(), 0) << call.output();
  }
  EXPECT_EQ(board.dir.Read(Board::kMain), main_before);
  EXPECT_EQ(board.DoorUserHead().substr(53, 8), stamp_before);
  EXPECT_FALSE(board.dir.Exists("LARK/NODE1/TESTBBS.REP"));
  ASSERT_TRUE(board.dir.Exists("LARK/NODE1/TESTBBS.K01"));
  EXPECT_EQ(board.dir.Read("LARK/NODE1/TESTBBS.K01"), leftover);
  EXPECT_NE(board.dir.Read("LARK/LKSP1.LOG")
                .find("     Reply packet TESTBBS.REP kept as TESTBBS.K01: left in the work "
                      "directory by an earlier call."),
            std::string::npos);
}

}  // namespace
}  // namespace lark::e2e
