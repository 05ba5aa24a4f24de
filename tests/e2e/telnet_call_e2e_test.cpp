// Whole calls over the internet: Debian's telnet client on a terminal,
// connected to the door through a loopback socket, once in character mode
// and once in line mode with pasted lines.  The door runs its own driver
// (CommMethod as the sample's), which on a serial line drops what waits
// behind a key; on a telnet line every key arrives.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "e2e_board.h"
#include "posted_message_check.h"
#include "telnet_client.h"

namespace lark::e2e {
namespace {

constexpr char kSep = '\xE3';
const char kCommandPrompt[] = "A)bort, C)ontinue, D)elete, E)dit, I)nsert, L)ist, S)ave? ";

class TelnetCallE2eTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(MissingBuiltPrograms(), "") << "build the larkspur, rbbstool and larkcfg targets";
    ASSERT_TRUE(HaveProgram("telnet")) << "install inetutils-telnet";
    ASSERT_TRUE(HaveProgram("tmux")) << "install tmux";
    board.dir.Write("text.txt", "Hello John,\nare you on the internet now?\n");
    board.Rbbs("post " + board.Host(Board::kMain) +
               " --from 'MARY JONES' --to 'JOHN SMITH' --subject 'INTERNET' --text " +
               board.Host("text.txt"));
  }

  // The client on its terminal, connected; the door started on the
  // connection.
  void Connect(DoorCall::Line line, const std::string& arguments = "") {
    client = std::make_unique<TmuxTerminal>(board.dir.Sub("tmux.socket"),
                                            "telnet 127.0.0.1 " + std::to_string(listener.port()));
    const int connection = listener.Accept();
    ASSERT_GE(connection, 0) << client->Screen();
    call = std::make_unique<DoorCall>(board, arguments, line, connection);
    close(connection);
  }

  // No telnet command byte the client sent showed as a key: the door echoes
  // what it takes, and the command bytes are not text.
  void ExpectNoNegotiationShown(const std::string& screen) {
    for (char c : std::string("\xfb\xfc\xfd\xfe\xff")) {
      EXPECT_EQ(screen.find(c), std::string::npos) << screen;
    }
  }

  Board board;
  TelnetListener listener;
  std::unique_ptr<TmuxTerminal> client;
  std::unique_ptr<DoorCall> call;
};

TEST_F(TelnetCallE2eTest, CharacterModeMenusConfigurationReadingAndAReply) {
  Connect(DoorCall::kTelnetSocket, "/TS");
  TmuxTerminal& t = *client;
  ExpectNoNegotiationShown(t.WaitFor("-> "));

  // The configuration menu starts on a cleared screen at the top left.
  t.Type("C");
  t.Keys("Enter");
  std::string screen = t.WaitFor("Enter your choice(s), John");
  EXPECT_EQ(screen.find("Configuration options:"), 0u) << screen;
  t.Type("F");
  t.Keys("Enter");
  t.WaitFor("Abort packet if no messages .......................: Yes");
  t.Type("Q");
  t.Keys("Enter");
  t.WaitFor("Save this setup for future sessions ([Y],N)? ");
  t.Type("Y");
  t.Keys("Enter");
  t.WaitFor("Your choice, John");

  // Reading MAIN: the message, a reply from the editor.
  t.Type("R");
  t.Keys("Enter");
  t.WaitFor("Show conference descriptions ([Y]/N)? ");
  t.Type("n");
  t.Keys("Enter");
  t.WaitFor("Conference number (1 to 3), Q)uit, or [ENTER] to continue? ");
  t.Type("1");
  t.Keys("Enter");
  t.WaitFor("Read P)ersonal, [S]ince last on, or start with msg # (1 - 1)? ");
  t.Keys("Enter");
  t.WaitFor("are you on the internet now?");
  t.WaitFor("Next message ([Y]es, N)o, R)eply)? ");
  t.Type("R");
  t.Keys("Enter");
  t.WaitFor("Quote this message (Y)es, [N]o)? ");
  t.Type("N");
  t.Keys("Enter");
  t.WaitFor(" 1: ");
  t.Type("Yes, through telnet.");
  t.Keys("Enter");
  t.WaitFor(" 2: ");
  t.Keys("Enter");
  t.WaitFor(kCommandPrompt);
  t.Type("S");
  t.Keys("Enter");
  t.WaitFor("Post as p[U]blic, p(R)ivate, or A)bort? ");
  t.Type("U");
  t.Keys("Enter");
  t.WaitFor("Message #2 posted.");
  // Reading goes on with the reply itself.
  t.WaitFor("Msg # : 2");
  t.WaitFor("Next message ([Y]es, N)o, R)eply)? ");
  t.Type("N");
  t.Keys("Enter");
  t.WaitFor("Show conference descriptions ([Y]/N)? ");
  t.Type("n");
  t.Keys("Enter");
  t.WaitFor("Conference number (1 to 3), Q)uit, or [ENTER] to continue? ");
  t.Type("Q");
  t.Keys("Enter");
  screen = t.WaitFor("-> ");
  ExpectNoNegotiationShown(screen);
  t.Type("Q");
  t.Keys("Enter");
  EXPECT_EQ(call->Finish(), 0);

  const std::vector<StoredMessage> main = Messages(board, Board::kMain);
  ASSERT_EQ(main.size(), 2u);
  EXPECT_EQ(main[1].text, Padded(std::string("Yes, through telnet.") + kSep, 128));
  // The option the caller set is kept.
  EXPECT_NE(board.DoorUserHead()[33] & 0x08, 0) << "abort if no messages";
  // What the client told of itself is in the troubleshooting log.
  const std::string log = board.dir.Read("LARK/TSHT1.LOG");
  EXPECT_NE(log.find("Telnet terminal type: XTERM\r\n"), std::string::npos) << log;
  EXPECT_NE(log.find("Telnet window size: 80 x 25\r\n"), std::string::npos) << log;
}

TEST_F(TelnetCallE2eTest, LineModeWithPastedLinesKeepsEveryKey) {
  // The door's standard input and output are the connection, as from inetd.
  Connect(DoorCall::kTelnetStdio);
  TmuxTerminal& t = *client;
  t.WaitFor("Your choice, John");
  t.Keys("C-]");
  t.WaitFor("telnet>");
  t.Type("mode line");
  t.Keys("Enter");
  // Each answer is pasted whole with its line end: the client sends the
  // line in one burst.
  t.Paste("P\n");
  t.WaitFor("Show conference descriptions ([Y]/N)? ");
  t.Paste("n\n");
  t.WaitFor("Conference number (1 to 3), Q)uit, or [ENTER] to continue? ");
  t.Paste("1\n");
  t.WaitFor("Message to [ENTER] = ALL : ");
  t.Paste("\n");
  t.WaitFor("Subject : ");
  t.Paste("Pasted in one go\n");
  t.WaitFor(" 1: ");
  t.Paste("A pasted line, 2 3 and all its keys.\n");
  t.WaitFor(" 2: ");
  t.Paste("\n");
  t.WaitFor(kCommandPrompt);
  t.Paste("S\n");
  t.WaitFor("Post as p[U]blic, p(R)ivate, or A)bort? ");
  t.Paste("U\n");
  t.WaitFor("Message #2 posted.");
  ExpectNoNegotiationShown(t.WaitFor("Your choice, John"));
  t.Paste("Q\n");
  EXPECT_EQ(call->Finish(), 0);

  const std::vector<StoredMessage> main = Messages(board, Board::kMain);
  ASSERT_EQ(main.size(), 2u);
  EXPECT_EQ(main[1].header.substr(75, 25), Padded("PASTED IN ONE GO", 25));
  EXPECT_EQ(main[1].text, Padded(std::string("A pasted line, 2 3 and all its keys.") + kSep, 128));
}

}  // namespace
}  // namespace lark::e2e
