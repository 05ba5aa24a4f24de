// Long names and subjects through a real offline reader: the door packs an
// RBBS-PC message with a 31-character author and a *.MSG echo message with a
// 60-character subject; multimail shows both whole and lists the caller's
// areas, and a reply typed in multimail with a 50-character subject reaches
// the echo area's next message file whole.
#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "e2e_board.h"
#include "fidonet/message/fido_message.h"
#include "multimail_reader.h"
#include "packet_calls.h"
#include "platform/text.h"

namespace lark::e2e {
namespace {

// A QWK header holds 25 characters of a name, so the reader can show these 31 whole only if the
// packet also carries the name outside that field.
const std::string kAuthor31 = "MAXIMILIAN BARTHOLOMEW FITZROYS";  // 31 characters
const std::string kSubject60 = "A subject of sixty characters that no QWK header field holds";
const std::string kReplySubject50 = "Fifty characters of reply subject, typed by caller";

TEST(QwkeMultimailTest, LongNamesAndSubjectsShowWholeAndAReplysLongSubjectIsPostedWhole) {
  for (const char* program : {"mm", "tmux", "sz", "rz", "zip", "unzip"}) {
    if (!HaveProgram(program)) {
      GTEST_SKIP() << program << " is not installed (packages multimail, tmux, lrzsz, zip, unzip)";
    }
  }
  ASSERT_EQ(MissingBuiltPrograms(), "")
      << "build the larkspur, rbbstool, larkcfg and doscmds targets first";
  ASSERT_EQ(kAuthor31.size(), 31u);
  ASSERT_EQ(kSubject60.size(), 60u);
  ASSERT_EQ(kReplySubject50.size(), 50u);
  Board board(Board::kWithEchoArea);
  board.dir.Write("RBBS/TEXT.TXT", "A long name for a long letter.\n");
  board.Rbbs("post " + board.Host(Board::kMain) + " --from " + Quoted(kAuthor31) +
             " --to 'JOHN SMITH' --subject 'Long names' --date 12-01-26 --time 08:00 --text " +
             board.Host("RBBS/TEXT.TXT"));
  // The tosser's high-water mark, which no tool writes as a message.
  board.dir.Write("FIDO/ECHO/1.msg", std::string(190, '\0') + "high water\r" + '\0');
  board.dir.Write("text.txt", "Echo text with a long subject.\n");
  board.Rbbs("add-msg " + board.Host("FIDO/ECHO") + " --from 'Ann Author' --to All --subject " +
             Quoted(kSubject60) + " --date 12-24-26 --time 20:00 --text " + board.Host("text.txt"));
  ASSERT_NO_FATAL_FAILURE(DownloadPacket(board));

  const std::string home = board.dir.Sub("MMHOME");
  board.dir.MakeDir("MMHOME");
  SetUpMultimail(home, "A long subject came through.\\n");
  std::string tmux_socket;
  {
    MultimailReader reader(home, Quoted(board.dir.Sub("CALLER/TESTBBS.QWK")));
    std::string screen = reader.WaitFor(kAreaListTitles);
    tmux_socket = reader.socket_path();
    EXPECT_TRUE(IsSocket(tmux_socket)) << tmux_socket;
    // The numbered rows are the caller's conferences: MAIN, TECH and ECHO,
    // not CHAT, which he does not take.
    std::vector<std::string> conferences;
    for (const std::string& row : AreaRows(screen)) {
      std::istringstream words(row.substr(row.find_first_not_of(" x#")));
      std::string number, name;
      words >> number >> name;
      if (number.find_first_not_of("0123456789") == std::string::npos)
        conferences.push_back(number + " " + name);
    }
    EXPECT_EQ(conferences, (std::vector<std::string>{"1 MAIN", "2 TECH", "4 ECHO"})) << screen;

    ToArea(reader, screen, "MAIN");
    reader.Keys("Enter");
    reader.WaitFor("LONG NAMES");
    reader.Keys("Enter");
    screen = reader.WaitFor("Subj: LONG NAMES");
    EXPECT_NE(screen.find("From: " + kAuthor31 + " "), std::string::npos) << screen;
    reader.Keys("q");
    reader.Keys("q");
    screen = reader.WaitFor(kAreaListTitles);

    ToArea(reader, screen, "ECHO");
    reader.Keys("Enter");
    reader.WaitFor("Ann Author");
    reader.Keys("Enter");
    screen = reader.WaitFor("Subj: " + kSubject60);
    EXPECT_NE(screen.find("Subj: " + kSubject60 + "\n"), std::string::npos) << screen;
    ReplyToShownLetter(reader, kSubject60.substr(0, 20), kReplySubject50);
    reader.WaitFor(kAreaListTitles);
    QuitWritingReplies(reader);
  }
  EXPECT_FALSE(IsSocket(tmux_socket)) << "tmux left its socket behind: " << tmux_socket;
  ASSERT_TRUE(board.dir.Exists("MMHOME/mmail/up/testbbs.rep"));
  ASSERT_NO_FATAL_FAILURE(UploadReplies(board, home + "/mmail/up", " Message #3 posted."));
  ASSERT_TRUE(board.dir.Exists("FIDO/ECHO/3.msg"));
  const std::string posted = board.dir.Read("FIDO/ECHO/3.msg");
  const MsgHeader reply(posted.substr(0, 190));
  EXPECT_EQ(reply.Subject(), kReplySubject50);
  EXPECT_EQ(reply.ToUser(), "Ann Author");
  EXPECT_EQ(reply.FromUser(), "John Smith");
  EXPECT_EQ(posted.find("Subject: "), std::string::npos) << "the head line left the text";
  EXPECT_NE(posted.find("A long subject came through.\r"), std::string::npos) << posted.substr(190);
}

}  // namespace
}  // namespace lark::e2e
