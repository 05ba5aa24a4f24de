// Whole calls of the real door reading and writing online: the caller reads
// MAIN since his last call, pages a long message, answers a private one
// with its quote, edits the answer and saves it private.  The message file
// and the user file are read back here by their published layout.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e_board.h"
#include "posted_message_check.h"

namespace lark::e2e {
namespace {

// Drives the door through reading, replying and hanging up, then compares the board's files with
// what they held before the call. SetUp posts three messages to MAIN and keeps a copy of the file,
// so a later difference comes from the door. The helpers walk the prompts into and out of the read
// command, and a byte in the caller's door user record decides whether reading moves his message
// pointer. Each test closes its call before it looks at the files.
constexpr char kSep = '\xE3';
const char kCommandPrompt[] = "A)bort, C)ontinue, D)elete, E)dit, I)nsert, L)ist, S)ave? ";

std::string Numbered(int count) {
  std::string text;
  for (int i = 1; i <= count; ++i) text += "Line " + std::to_string(i) + " of the long one\n";
  return text;
}

class OnlineReadingE2eTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string missing = MissingBuiltPrograms();
    ASSERT_EQ(missing, "") << "build the larkspur, rbbstool and larkcfg targets first";
    // The line on the FOSSIL-style driver, so that a whole answer can be
    // sent at once.
    board.dir.Write("LARK/DORINFO1.DEF",
                    "LARKSPUR TEST BOARD\r\nJANE\r\nDOE\r\nCOM1\r\n2400 BAUD,N,8,1\r\n0\r\nJOHN\r\n"
                    "SMITH\r\nSPRINGFIELD\r\n0\r\n5\r\n60\r\n-1\r\n");
    // She needs a user record of her own, because the reply to her is expected to set its mail
    // waiting flag.
    board.Rbbs("add-user " + board.Host(Board::kMainUsers) + " 'MARY ANN JONES' --security 5");
    Post("--from 'MARY JONES' --to ALL --subject 'A LONG ONE'", Numbered(30));
    Post("--from 'MARY ANN JONES' --to 'JOHN SMITH' --subject 'LUNCH PLANS' --private",
         "Hello John,\nLunch today?\nx\ny\nz\nThe usual place?\nSee you at TEH cafe.\n");
    Post("--from 'JANE DOE' --to ALL --subject 'NEWS'", "Board news.\n");
    // Taken after the last post, so that it holds the three messages as the door finds them.
    before_main = board.dir.Read(Board::kMain);
  }

  // The arguments go into the command line as they stand, so names with spaces must come already
  // quoted. The text travels through text.txt, which each call overwrites.
  void Post(const std::string& arguments, const std::string& text) {
    board.dir.Write("text.txt", text);
    board.Rbbs("post " + board.Host(Board::kMain) + " " + arguments + " --text " +
               board.Host("text.txt"));
  }

  // MoreFlags of the caller's door user record.
  void SetMoreFlags(uint8_t flags) {
    std::string users = board.dir.Read("LARK/LUSR.LKS");
    // Replaces the whole byte, so flags not given are cleared. The offset is fixed at 16 + 34 = 50
    // from the start of the file.
    users[16 + 34] = static_cast<char>(flags);
    board.dir.Write("LARK/LUSR.LKS", users);
  }

  int Pointer(const std::string& name) const {
    const std::string record = board.UserRecord(Board::kMainUsers, name);
    // The pointer is a signed 16-bit number, low byte first: bytes 3 and 0 give 3. The uint8_t
    // casts keep a byte of 0x80 or more from spreading its sign into the result. A record of the
    // wrong size gives -1, which matches none of the pointers expected here.
    return record.size() == 128 ? static_cast<int16_t>(static_cast<uint8_t>(record[50]) |
                                                       (static_cast<uint8_t>(record[51]) << 8))
                                : -1;
  }

  // From the main menu into MAIN, since the last call.
  static void ReadMainSinceLastOn(DoorCall& call) {
    ASSERT_TRUE(call.Answer("-> ", "R\r"));
    ASSERT_TRUE(call.Answer("Show conference descriptions ([Y]/N)? ", "n\r"));
    ASSERT_TRUE(call.Answer("Conference number (1 to 3), Q)uit, or [ENTER] to continue? ", "1\r"));
    ASSERT_TRUE(
        call.Answer("Read P)ersonal, [S]ince last on, or start with msg # (1 - 3)? ", "\r"));
  }
  // Back from the read command to the menu, and off.
  static void LeaveAfterReading(DoorCall& call) {
    // The read command asks for a conference again when reading ends, so Q is needed once here and
    // once more at the menu.
    ASSERT_TRUE(call.Answer("Show conference descriptions ([Y]/N)? ", "n\r"));
    ASSERT_TRUE(call.Answer("Conference number (1 to 3), Q)uit, or [ENTER] to continue? ", "Q\r"));
    ASSERT_TRUE(call.Answer("-> ", "Q\r"));
    EXPECT_EQ(call.Finish(), 0);
  }

  Board board;
  std::string before_main;
};

TEST_F(OnlineReadingE2eTest, AQuotedReplyEditedAndSavedPrivateIsPostedAndThePointerMoves) {
  // Turns on the pointer update that the next test leaves off; it is written before the call
  // starts.
  SetMoreFlags(0x08);
  {
    DoorCall call(board, "");
    ReadMainSinceLastOn(call);
    // The long message: 18 lines under its 5 header rows, then More.
    ASSERT_TRUE(call.WaitFor("Line 18 of the long one\r\n"));
    ASSERT_TRUE(call.Answer("More ([Y]es, N)o, R)eply)? ", "\r"));
    ASSERT_TRUE(call.WaitFor("Line 30 of the long one\r\n\r\n"));
    ASSERT_TRUE(call.Answer("Next message ([Y]es, N)o, R)eply)? ", "\r"));
    // The asterisk marks a private message; message 3, which is public, shows a space in its
    // place.
    ASSERT_TRUE(call.WaitFor("Msg # :*2"));
    ASSERT_TRUE(call.Answer("Next message ([Y]es, N)o, R)eply)? ", "R\r"));
    ASSERT_TRUE(call.Answer("Quote this message (Y)es, [N]o)? ", "Y\r"));
    ASSERT_TRUE(call.WaitFor("  To: MARY ANN JONES"));
    ASSERT_TRUE(call.WaitFor(" 7: MA> See you at TEH cafe.\r\n"));
    ASSERT_TRUE(call.Answer(kCommandPrompt, "D 3 5\r"));
    ASSERT_TRUE(call.Answer("Delete lines 3-5 ([Y]es, N)o, L)ist)? ", "\r"));
    ASSERT_TRUE(call.WaitFor("3 line(s) deleted."));
    ASSERT_TRUE(call.Answer(kCommandPrompt, "E 4\r"));
    // Old and new text go in one answer, parted by a semicolon. After the deletion the line with
    // TEH has moved from 7 to 4.
    ASSERT_TRUE(call.Answer("Old string? ", "TEH;THE\r"));
    ASSERT_TRUE(call.WaitFor(" 4: MA> See you at THE cafe.\r\n"));
    ASSERT_TRUE(call.Answer(kCommandPrompt, "I 1\r"));
    ASSERT_TRUE(call.WaitFor("87 lines available."));
    ASSERT_TRUE(call.Answer(" 1: ", "Sounds good, Mary.\r"));
    // An empty line ends the insertion and is not stored, so the message now has five lines.
    ASSERT_TRUE(call.Answer(" 2: ", "\r"));
    ASSERT_TRUE(call.Answer(kCommandPrompt, "L\r"));
    ASSERT_TRUE(call.WaitFor(" 1: Sounds good, Mary.\r\n 2: MA> Hello John,\r\n"));
    ASSERT_TRUE(call.Answer(kCommandPrompt, "C\r"));
    // The last line is offered again; Enter keeps it.
    ASSERT_TRUE(call.Answer(" 5: MA> See you at THE cafe.", "\r"));
    ASSERT_TRUE(call.Answer(" 6: ", "See you there.\r"));
    ASSERT_TRUE(call.Answer(" 7: ", "\r"));
    ASSERT_TRUE(call.Answer(kCommandPrompt, "S\r"));
    // The default here is private, in reply to a private message.
    ASSERT_TRUE(call.Answer("Post as p(U)blic, p[R]ivate, or A)bort? ", "R\r"));
    ASSERT_TRUE(call.WaitFor("Formatting PRIVATE message...done."));
    ASSERT_TRUE(call.WaitFor("Message #4 posted."));
    // Reading goes on after the reply.
    ASSERT_TRUE(call.WaitFor("Msg # : 3"));
    ASSERT_TRUE(call.Answer("Next message ([Y]es, N)o, R)eply)? ", "N\r"));
    ASSERT_TRUE(call.WaitFor("Updating message pointers..."));
    LeaveAfterReading(call);
  }

  const std::vector<StoredMessage> main = Messages(board, Board::kMain);
  ASSERT_EQ(main.size(), 4u);
  // The three messages read stay as they were but for message 2's receipt.
  const size_t posted_at = static_cast<size_t>(main[3].record - 1) * 128;
  std::string earlier = board.dir.Read(Board::kMain).substr(128, posted_at - 128);
  // The extra 128 is taken off because the copy in earlier starts at the file's second record.
  const size_t second = static_cast<size_t>(main[1].record - 1) * 128 - 128;
  EXPECT_NE(earlier.substr(second + 122, 6), std::string(6, '\0'))
      << "message 2 is stamped received";
  // Putting the old six bytes back lets one comparison cover the rest of the three messages.
  earlier.replace(second + 122, 6, before_main.substr(128 + second + 122, 6));
  EXPECT_EQ(earlier, before_main.substr(128, posted_at - 128));

  std::string text;
  for (const char* line : {"Sounds good, Mary.", "MA> Hello John,", "MA> Lunch today?",
                           "MA> The usual place?", "MA> See you at THE cafe.", "See you there."}) {
    // The file ends each line with this byte instead of a newline, the last line too. The six
    // lines make 113 bytes, which fill one block of 128 with padding.
    text += std::string(line) + kSep;
  }
  // The empty time and date stand for values set by the clock: the time is checked for its colons
  // only, the date not at all.
  ExpectMessage(main[3],
                {'*', 4, "JOHN SMITH", "MARY ANN JONES", "", "", "LUNCH PLANS", "^READ^", 1, text});
  EXPECT_TRUE(Board::MailWaiting(board.UserRecord(Board::kMainUsers, "MARY ANN JONES")));
  // The caller's own reply, number 4, does not count as read.
  EXPECT_EQ(Pointer("JOHN SMITH"), 3) << "the highest message read";
}

TEST_F(OnlineReadingE2eTest, WithoutOptionMReadingChangesNoPointer) {
  SetMoreFlags(0);
  {
    DoorCall call(board, "");
    ReadMainSinceLastOn(call);
    // N at More drops the rest of this message only; reading still goes on to the next.
    ASSERT_TRUE(call.Answer("More ([Y]es, N)o, R)eply)? ", "N\r"));
    ASSERT_TRUE(call.Answer("Next message ([Y]es, N)o, R)eply)? ", "\r"));
    ASSERT_TRUE(call.Answer("Next message ([Y]es, N)o, R)eply)? ", "\r"));
    ASSERT_TRUE(call.Answer("Next message ([Y]es, N)o, R)eply)? ", "\r"));
    LeaveAfterReading(call);
    // Searched after the call has ended, so the output covers the log-off as well.
    EXPECT_EQ(call.output().find("Updating message pointers..."), std::string::npos);
  }
  EXPECT_EQ(Pointer("JOHN SMITH"), 0);
  EXPECT_EQ(Pointer("JANE DOE"), 0);
  EXPECT_EQ(Messages(board, Board::kMain).size(), 3u);
}

TEST_F(OnlineReadingE2eTest, HangingUpInTheEditorPostsNothing) {
  {
    DoorCall call(board, "");
    ASSERT_TRUE(call.Answer("-> ", "P\r"));
    ASSERT_TRUE(call.Answer("Show conference descriptions ([Y]/N)? ", "n\r"));
    ASSERT_TRUE(call.Answer("Conference number (1 to 3), Q)uit, or [ENTER] to continue? ", "1\r"));
    ASSERT_TRUE(call.Answer("Message to [ENTER] = ALL : ", "\r"));
    ASSERT_TRUE(call.Answer("Subject : ", "unfinished\r"));
    ASSERT_TRUE(call.Answer(" 1: ", "a whole line\r"));
    // Without a carriage return the second line is still being typed when the line drops.
    ASSERT_TRUE(call.Answer(" 2: ", "half a li"));
    // Waiting for the echo makes sure the door has taken the half line before the hangup.
    call.WaitFor("half a li");
    call.HangUp();
    call.Finish();
  }
  // The whole file is compared, its first record included, so even a changed count would show.
  EXPECT_EQ(board.dir.Read(Board::kMain), before_main);
  EXPECT_NE(board.dir.Read("LARK/LKSP1.LOG").find("Carrier dropped"), std::string::npos)
      << board.dir.Read("LARK/LKSP1.LOG");
}

}  // namespace
}  // namespace lark::e2e
