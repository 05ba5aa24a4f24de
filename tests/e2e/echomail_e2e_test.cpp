// Echomail through a real tosser: crashmail tosses a packet made with its own
// crashwrite into an echo area kept as a *.MSG directory; the door puts those
// messages into a QWK packet that multimail reads; a reply made in multimail
// is posted by the door as the area's next message file, and crashmail then
// exports it (the door's echo toss log naming the area) in a packet for the
// uplink.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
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

const char kSep = '\xE3';

// The tosser's own small world beside the board: inbound, outbound and the
// echo area, the board's node 1:234/56 and its uplink 1:234/100.
std::string CrashmailPrefs(const Board& board) {
  auto sub = [&](const char* relative) { return '"' + board.dir.Sub(relative) + "\""; };
  return "SYSOP \"Jane Doe\"\n"
         "LOGFILE " +
         sub("FTN/crashmail.log") +
         "\nLOGLEVEL 3\n"
         "DUPEFILE " +
         sub("FTN/dupes") +
         " 200\nDUPEMODE IGNORE\n"
         "STATSFILE " +
         sub("FTN/stats") +
         "\n"
         "INBOUND " +
         sub("FTN/in") + "\nOUTBOUND " + sub("FTN/out") +
         "\n"
         "TEMPDIR " +
         sub("FTN/tmp") + "\nCREATEPKTDIR " + sub("FTN/tmp") + "\nPACKETDIR " + sub("FTN/out") +
         "\n"
         "DEFAULTZONE 1\nAKA 1:234/56.0\n"
         "NODE 1:234/100.0 \"\" \"\" PACKNETMAIL\n"
         "NETMAIL \"NETMAIL\" 1:234/56.0 MSG " +
         sub("FTN/netmail") +
         "\n"
         "AREA \"BAD\" 1:234/56.0 MSG " +
         sub("FTN/bad") +
         "\n"
         "AREA \"TEST.ECHO\" 1:234/56.0 MSG " +
         sub("FIDO/ECHO") + "\nEXPORT 1:234/100.0\n";
}

std::string Crashmail(const Board& board, const std::string& arguments) {
  int status = 0;
  std::string out = Capture("crashmail SETTINGS " + Quoted(board.dir.Sub("FTN/crashmail.prefs")) +
                                " " + arguments + " 2>&1",
                            &status);
  EXPECT_EQ(status, 0) << out;
  return out;
}

// One message of a type-2 packet, as the uplink will receive it.
struct PackedMessage {
  std::string to, from, subject, text;
};
std::vector<PackedMessage> PacketMessages(const std::string& packet) {
  std::vector<PackedMessage> list;
  size_t at = 58;
  auto z = [&](size_t* p) {
    const size_t end = packet.find('\0', *p);
    std::string s = packet.substr(*p, end - *p);
    *p = end + 1;
    return s;
  };
  while (at + 34 <= packet.size() && packet[at] == 2) {
    at += 14 + 20;
    PackedMessage m;
    m.to = z(&at);
    m.from = z(&at);
    m.subject = z(&at);
    m.text = z(&at);
    list.push_back(m);
  }
  return list;
}

TEST(EchomailE2eTest, MessagesFromTheTosserGoOutInAPacketAndAReplyGoesBackToTheTosser) {
  for (const char* program :
       {"crashmail", "crashwrite", "mm", "tmux", "sz", "rz", "zip", "unzip"}) {
    if (!HaveProgram(program)) {
      GTEST_SKIP() << program
                   << " is not installed (packages crashmail, multimail, tmux, lrzsz, zip, unzip)";
    }
  }
  ASSERT_EQ(MissingBuiltPrograms(), "")
      << "build the larkspur, rbbstool, larkcfg and doscmds targets first";
  Board board(Board::kWithEchoArea);
  for (const char* d : {"FTN/in", "FTN/out", "FTN/tmp", "FTN/netmail", "FTN/bad"})
    board.dir.MakeDir(d);
  board.dir.Write("FTN/crashmail.prefs", CrashmailPrefs(board));

  // The network's message: crashwrite packs it, crashmail tosses it.
  const std::string long_line =
      "This line is long enough that a reader of eighty columns needs it broken "
      "into two lines at a blank.";
  board.dir.Write("FTN/text.txt", "Hello board,\n" + long_line + "\nBye.\n");
  int status = 0;
  const std::string written = Capture("crashwrite DIR " + Quoted(board.dir.Sub("FTN/in")) +
                                          " FROMNAME 'Ann Author' FROMADDR 1:234/100 TONAME 'All' "
                                          "TOADDR 1:234/56 SUBJECT 'Network hello'"
                                          " AREA TEST.ECHO ORIGIN 'The uplink' TEXT " +
                                          Quoted(board.dir.Sub("FTN/text.txt")) + " 2>&1",
                                      &status);
  ASSERT_EQ(status, 0) << written;
  Crashmail(board, "TOSS NOSECURITY");
  const std::vector<std::string> tossed = [&] {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(board.dir.Sub("FIDO/ECHO")))
      names.push_back(e.path().filename().string());
    return names;
  }();
  ASSERT_TRUE(board.dir.Exists("FIDO/ECHO/2.msg")) << ::testing::PrintToString(tossed);
  // Its high-water mark, which the door must never take for a message.
  board.dir.Write("FIDO/ECHO/1.msg", std::string(190, '\0') + "high water\r" + '\0');

  // The door packs the area and sends it.
  ASSERT_NO_FATAL_FAILURE(DownloadPacket(board));
  const std::string dat =
      Capture("unzip -p " + Quoted(board.dir.Sub("CALLER/TESTBBS.QWK")) + " MESSAGES.DAT");
  ASSERT_GE(dat.size(), 256u);
  const std::string header = dat.substr(128, 128);
  const size_t blocks = static_cast<size_t>(DecimalValue(header.substr(116, 6)));
  ASSERT_EQ(dat.size(), 128 * (1 + blocks))
      << "the producer block and one message: 1.msg is not one";
  EXPECT_EQ(TrimRight(header.substr(46, 25)), "Ann Author");
  EXPECT_EQ(TrimRight(header.substr(21, 25)), "All");
  EXPECT_EQ(TrimRight(header.substr(71, 25)), "Network hello");
  const std::string text = dat.substr(256);
  EXPECT_EQ(text.find('\x01'), std::string::npos) << "kludges are not shown";
  EXPECT_EQ(text.find("SEEN-BY"), std::string::npos);
  EXPECT_EQ(text.find("high water"), std::string::npos);
  EXPECT_NE(text.find(std::string("Hello board,") + kSep), std::string::npos) << text;
  const size_t cut = long_line.rfind(' ', 78) + 1;  // after the last blank of the first 79
  EXPECT_NE(text.find(kSep + long_line.substr(0, cut) + kSep + long_line.substr(cut) + kSep),
            std::string::npos)
      << text;

  // multimail shows it and replies to it.
  const std::string home = board.dir.Sub("MMHOME");
  board.dir.MakeDir("MMHOME");
  SetUpMultimail(home, "Thanks Ann, the packet came through.\\nJohn\\n");
  std::string tmux_socket;
  {
    MultimailReader reader(home, Quoted(board.dir.Sub("CALLER/TESTBBS.QWK")));
    std::string screen = reader.WaitFor(kAreaListTitles);
    tmux_socket = reader.socket_path();
    EXPECT_TRUE(IsSocket(tmux_socket)) << tmux_socket;
    ToArea(reader, screen, "ECHO");
    reader.Keys("Enter");
    reader.WaitFor("Network hello");
    reader.Keys("Enter");
    screen = reader.WaitFor("Subj: Network hello");
    EXPECT_NE(screen.find("Ann Author"), std::string::npos) << screen;
    EXPECT_NE(screen.find("Hello board,"), std::string::npos) << screen;
    ReplyToShownLetter(reader, "Network hello");
    reader.WaitFor(kAreaListTitles);
    QuitWritingReplies(reader);
  }
  EXPECT_FALSE(IsSocket(tmux_socket)) << "tmux left its socket behind: " << tmux_socket;
  ASSERT_TRUE(board.dir.Exists("MMHOME/mmail/up/testbbs.rep"));

  // The door posts the reply as the next message file, named as the
  // tosser names its files.
  ASSERT_NO_FATAL_FAILURE(UploadReplies(board, home + "/mmail/up", " Message #3 posted."));
  ASSERT_TRUE(board.dir.Exists("FIDO/ECHO/3.msg"));
  const std::string posted = board.dir.Read("FIDO/ECHO/3.msg");
  const MsgHeader reply(posted.substr(0, 190));
  EXPECT_EQ(reply.FromUser(), "John Smith");
  EXPECT_EQ(reply.ToUser(), "Ann Author");
  EXPECT_EQ(reply.Subject(), "Re: Network hello");
  EXPECT_EQ(reply.Attribute(), kFidoLocal);
  EXPECT_EQ(posted.back(), '\0');
  EXPECT_EQ(board.dir.Read("FIDO/ECHOTOSS.LOG"), "TEST.ECHO\r\n");

  // The tosser exports it to the uplink.
  Crashmail(board, "SCANLIST " + Quoted(board.dir.Sub("FIDO/ECHOTOSS.LOG")));
  std::vector<PackedMessage> exported;
  for (const auto& e : std::filesystem::directory_iterator(board.dir.Sub("FTN/out"))) {
    if (e.path().extension() != ".pkt") continue;
    for (const PackedMessage& m :
         PacketMessages(board.dir.Read("FTN/out/" + e.path().filename().string())))
      exported.push_back(m);
  }
  ASSERT_EQ(exported.size(), 1u) << Capture("ls -l " + Quoted(board.dir.Sub("FTN/out")));
  const PackedMessage& m = exported[0];
  EXPECT_EQ(m.from, "John Smith");
  EXPECT_EQ(m.to, "Ann Author");
  EXPECT_EQ(m.subject, "Re: Network hello");
  EXPECT_EQ(m.text.rfind("AREA:TEST.ECHO\r", 0), 0u) << m.text;
  EXPECT_NE(m.text.find("Thanks Ann, the packet came through.\rJohn\r"), std::string::npos)
      << m.text;
  EXPECT_NE(m.text.find("\r--- LKSP+ 4.00a\r * Origin: Larkspur Test Board (1:234/56.0)\r"),
            std::string::npos)
      << m.text;
  EXPECT_EQ(m.text.find('\n'), std::string::npos) << "lines end with CR alone";
}

}  // namespace
}  // namespace lark::e2e

namespace lark::e2e {
namespace {

const char kEditorPrompt[] = "A)bort, C)ontinue, D)elete, E)dit, I)nsert, L)ist, S)ave? ";

// Online: the caller reads the echo area and replies with the editor; the
// reply is an n.MSG the tosser exports, and the pointer is the key of the
// last message read.
TEST(EchomailE2eTest, AnOnlineReplyInTheEchoAreaIsAMessageFileTheTosserExports) {
  if (!HaveProgram("crashmail")) GTEST_SKIP() << "crashmail is not installed";
  ASSERT_EQ(MissingBuiltPrograms(), "")
      << "build the larkspur, rbbstool, larkcfg and doscmds targets first";
  Board board(Board::kWithEchoArea);
  for (const char* d : {"FTN/in", "FTN/out", "FTN/tmp", "FTN/netmail", "FTN/bad"})
    board.dir.MakeDir(d);
  board.dir.Write("FTN/crashmail.prefs", CrashmailPrefs(board));
  // The FOSSIL-style driver, so that a whole answer can be sent at once;
  // pointers move after reading (MoreFlags 0x08).
  board.dir.Write("LARK/DORINFO1.DEF",
                  "LARKSPUR TEST BOARD\r\nJANE\r\nDOE\r\nCOM1\r\n2400 BAUD,N,8,1\r\n0\r\nJOHN\r\n"
                  "SMITH\r\nSPRINGFIELD\r\n0\r\n5\r\n60\r\n-1\r\n");
  std::string users = board.dir.Read("LARK/LUSR.LKS");
  users[16 + 34] = 0x08;
  board.dir.Write("LARK/LUSR.LKS", users);
  // The tosser's high-water mark, which no tool writes as a message.
  board.dir.Write("FIDO/ECHO/1.msg", std::string(190, '\0') + "high water\r" + '\0');
  board.dir.Write("text.txt", "Anyone on the echo tonight?\n");
  board.Rbbs(
      "add-msg " + board.Host("FIDO/ECHO") +
      " --from 'Ann Author' --to All --subject 'Echo check' --date 12-24-26 --time 20:00 --text " +
      board.Host("text.txt"));
  {
    DoorCall call(board, "");
    ASSERT_TRUE(call.Answer("-> ", "R\r"));
    ASSERT_TRUE(call.Answer("Show conference descriptions ([Y]/N)? ", "n\r"));
    ASSERT_TRUE(call.Answer("Conference number (1 to 4), Q)uit, or [ENTER] to continue? ", "4\r"));
    ASSERT_TRUE(
        call.Answer("Read P)ersonal, [S]ince last on, or start with msg # (2 - 2)? ", "\r"));
    ASSERT_TRUE(call.WaitFor("Msg # : 2"));
    ASSERT_TRUE(call.WaitFor("  From: Ann Author "));
    ASSERT_TRUE(call.WaitFor("Sent: 24 Dec 26  20:00:00"));
    ASSERT_TRUE(call.WaitFor("Anyone on the echo tonight?"));
    ASSERT_TRUE(call.Answer("Next message ([Y]es, N)o, R)eply)? ", "R\r"));
    ASSERT_TRUE(call.Answer("Quote this message (Y)es, [N]o)? ", "N\r"));
    ASSERT_TRUE(call.Answer(" 1: ", "I am, Ann.\r"));
    ASSERT_TRUE(call.Answer(" 2: ", "\r"));
    ASSERT_TRUE(call.Answer(kEditorPrompt, "S\r"));
    ASSERT_TRUE(call.Answer("Post as p[U]blic, p(R)ivate, or A)bort? ", "U\r"));
    ASSERT_TRUE(call.WaitFor(" Message #3 posted."));
    // Reading goes on, to the reply itself.
    ASSERT_TRUE(call.WaitFor("Msg # : 3"));
    ASSERT_TRUE(call.Answer("Next message ([Y]es, N)o, R)eply)? ", "N\r"));
    ASSERT_TRUE(call.WaitFor("Updating message pointers..."));
    ASSERT_TRUE(call.Answer("Show conference descriptions ([Y]/N)? ", "n\r"));
    ASSERT_TRUE(call.Answer("Conference number (1 to 4), Q)uit, or [ENTER] to continue? ", "Q\r"));
    ASSERT_TRUE(call.Answer("-> ", "Q\r"));
    EXPECT_EQ(call.Finish(), 0);
  }
  ASSERT_TRUE(board.dir.Exists("FIDO/ECHO/3.msg"));
  const std::string posted = board.dir.Read("FIDO/ECHO/3.msg");
  const MsgHeader reply(posted.substr(0, 190));
  EXPECT_EQ(reply.FromUser(), "John Smith");
  EXPECT_EQ(reply.ToUser(), "Ann Author");
  EXPECT_EQ(reply.Attribute(), kFidoLocal);
  EXPECT_EQ(posted.substr(190),
            std::string("I am, Ann.\r--- LKSP+ 4.00a\r * Origin: Larkspur Test Board "
                        "(1:234/56.0)\r") +
                '\0');
  // The pointer: the key of the last message read, as stored in the
  // caller's record.
  const std::string member = board.dir.Read("FIDO/ECHO/ECHOU.LKS");
  const int16_t key = MessageKey(MsgHeader(board.dir.Read("FIDO/ECHO/3.msg")));
  EXPECT_EQ(static_cast<int16_t>(static_cast<uint8_t>(member[31]) |
                                 (static_cast<uint8_t>(member[32]) << 8)),
            key);

  Crashmail(board, "SCANLIST " + Quoted(board.dir.Sub("FIDO/ECHOTOSS.LOG")));
  std::vector<PackedMessage> exported;
  for (const auto& e : std::filesystem::directory_iterator(board.dir.Sub("FTN/out")))
    if (e.path().extension() == ".pkt")
      for (const PackedMessage& m :
           PacketMessages(board.dir.Read("FTN/out/" + e.path().filename().string())))
        exported.push_back(m);
  // Both local messages go out: the one written with rbbstool and the reply.
  ASSERT_EQ(exported.size(), 2u);
  const PackedMessage& sent = exported[0].from == "John Smith" ? exported[0] : exported[1];
  EXPECT_EQ(sent.from, "John Smith");
  EXPECT_EQ(sent.to, "Ann Author");
  EXPECT_NE(sent.text.find("I am, Ann.\r"), std::string::npos) << sent.text;
}

}  // namespace
}  // namespace lark::e2e
