// The real FidoNet programs as the peer: a crash message with a file attach
// and a file request written by the door is polled out of its outbound by
// the binkd mailer to a second binkd on localhost acting as the destination
// node, which receives the packet, the file and the request in one session;
// crashmail there tosses the packet into its netmail *.MSG directory.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "fidonet/crashmail_node.h"
#include "fidonet/netmail_fixture.h"
#include "fidonet/post_netmail.h"
#include "tools/doscmds_test_util.h"

namespace lark::fidotest {
namespace {

namespace fs = std::filesystem;
using testing::Capture;
using testing::HaveProgram;
using testing::Quoted;

// A localhost port nothing listens on now.
int FreePort() {
  // Binding to port 0 lets the system pick a free port, and getsockname tells which one. The
  // socket is closed again so that binkd can bind the port itself. The result is 0 when either
  // call fails.
  const int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof a;
  int port = 0;
  if (bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
      getsockname(s, reinterpret_cast<sockaddr*>(&a), &length) == 0) {
    port = ntohs(a.sin_port);
  }
  close(s);
  return port;
}

// Probes by connecting, which succeeds once a server listens on the port. The connection is closed
// with nothing sent, so the server sees an empty session before the real poll.
bool Listening(int port) {
  const int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const bool ok = connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  close(s);
  return ok;
}

// Serves both sides. The two kinds of inbound share dir/in, so received files are found there
// whether or not the session had a password. The 1 after the outbound path makes it the directory
// for zone 1. peer_line comes last and may hold several lines, as the node's does with iport and
// node.
std::string BinkdConfig(const std::string& dir, const std::string& outbound,
                        const std::string& address, const std::string& peer_line) {
  return "log " + dir +
         "/binkd.log\nloglevel 5\n"
         "domain fidonet " +
         outbound + " 1\naddress " + address +
         "@fidonet\n"
         "sysname \"Test\"\nlocation \"Here\"\nsysop \"Tester\"\nnodeinfo 9600,TCP,BINKP\n"
         "inbound " +
         dir + "/in\ninbound-nonsecure " + dir +
         "/in\n"
         "pid-file " +
         dir + "/binkd.pid\ntry 1\n" + peer_line + "\n";
}

class FidonetPeersTest : public NetmailTest {};

TEST_F(FidonetPeersTest, BinkdDeliversTheDoorsCrashMailAndCrashmailTossesIt) {
  ASSERT_TRUE(HaveProgram("binkd")) << "binkd is needed (scripts/install-deps installs it)";
  ASSERT_TRUE(HaveProgram("crashmail")) << "crashmail is needed (scripts/install-deps installs it)";

  // The door: a sysop's crash mail to 1:234/56 with a file attached; then a
  // file request to the same node.
  h.WriteFile("FILES/DEMO.ZIP", "the attached file");
  AtSysopLevel();
  Answer("Send message [N]ormally or C)rash? ", "C\r");
  Answer("File attach Y/[N]? ", "Y\r");
  Answer("Path\\Filename to attach ([ENTER] accepts): ",
         std::string(9, '\b') + "C:\\FILES\\DEMO.ZIP\r");
  Answer("Private message Y/N ([ENTER] = ", "\r");
  Answer("Search by I)D, or S)ysop name ([ENTER] = bypass the search)? ", "I\r");
  Answer("Destination (Zone:Net/Node[.Point]), [ENTER] aborts -> ", "1:234/56\r");
  Answer("S)earch again, or [A]ccept? ", "A\r");
  Answer("Post Message [Y]es, N)o, or M)odify? ", "Y\r");
  NetmailSource attach;
  attach.text = "Here is the file you wanted.\rRegards, John\r";
  ASSERT_EQ(PostNetmail(2, Prepared("Your file"), attach), NetmailOutcome::kPosted);
  Answer("Send message [N]ormally or C)rash? ", "C\r");
  Answer("File attach Y/[N]? ", "\r");
  Answer("File request Y/[N]? ", "Y\r");
  Answer("Name to request ([ENTER] accepts): ", std::string(9, '\b') + "FILES\r");
  Answer("Private message Y/N ([ENTER] = ", "\r");
  Answer("Search by I)D, or S)ysop name ([ENTER] = bypass the search)? ", "\r");
  Answer("Destination (Zone:Net/Node[.Point]), [ENTER] aborts -> ", "1:234/56\r");
  Answer("Post Message [Y]es, N)o, or M)odify? ", "Y\r");
  NetmailSource request;
  request.text = "Please send your file list.\r";
  ASSERT_EQ(PostNetmail(2, Prepared("Hello Bob"), request), NetmailOutcome::kPosted);

  // The door's mailer for 1:100/2 and the node 1:234/56 on localhost.
  const std::string ours = h.HostPath("MAILER");
  const std::string theirs = h.HostPath("NODE");
  for (const std::string& d : {ours + "/in", theirs + "/in", theirs + "/out", theirs + "/netmail",
                               theirs + "/bad", theirs + "/tmp"}) {
    fs::create_directories(d);
  }
  const int port = FreePort();
  ASSERT_GT(port, 0);
  h.WriteFile("MAILER/binkd.cfg",
              BinkdConfig(ours, h.HostPath("OUT"), "1:100/2",
                          "node 1:234/56@fidonet 127.0.0.1:" + std::to_string(port) + " - -"));
  h.WriteFile("NODE/binkd.cfg",
              BinkdConfig(theirs, theirs + "/out", "1:234/56",
                          "iport " + std::to_string(port) + "\nnode 1:100/2@fidonet - - -"));
  const pid_t server = fork();
  if (server == 0) {
    execlp("binkd", "binkd", "-s", "-q", (theirs + "/binkd.cfg").c_str(),
           static_cast<char*>(nullptr));
    _exit(127);
  }
  for (int i = 0; i < 100 && !Listening(port); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  int status = -1;
  const std::string poll = Capture(
      "timeout 30 binkd -p -q -P 1:234/56 " + Quoted(ours + "/binkd.cfg") + " 2>&1", &status);
  kill(server, SIGTERM);
  waitpid(server, nullptr, 0);
  ASSERT_EQ(status, 0) << poll << h.ReadFile("MAILER/binkd.log");

  // One poll delivered all three; the door's outbound is empty again and
  // the attached file itself stays where it was.
  std::vector<std::string> packets;
  bool file = false, req = false;
  for (const auto& e : fs::directory_iterator(theirs + "/in")) {
    const std::string name = e.path().filename().string();
    if (name.ends_with(".pkt")) packets.push_back(name);
    if (name == "DEMO.ZIP") file = h.ReadFile("NODE/in/DEMO.ZIP") == "the attached file";
    if (name.ends_with(".req")) req = h.ReadFile("NODE/in/" + name) == "FILES\r\n";
  }
  EXPECT_EQ(packets.size(), 1u) << h.ReadFile("NODE/binkd.log");
  EXPECT_TRUE(file);
  EXPECT_TRUE(req);
  for (const char* sent : {"OUT/00ea0038.cut", "OUT/00ea0038.clo", "OUT/00ea0038.req"}) {
    EXPECT_FALSE(h.Exists(sent)) << sent;
  }
  EXPECT_EQ(h.ReadFile("FILES/DEMO.ZIP"), "the attached file");

  // crashmail tosses the packet into the node's netmail directory.
  MakeCrashmailNode(theirs);
  const CrashmailToss toss = TossWithCrashmail(theirs);
  ASSERT_EQ(toss.status, 0) << toss.output;
  std::vector<StoredMsg> got = toss.tossed;
  ASSERT_EQ(got.size(), 2u) << toss.output << h.ReadFile("NODE/crashmail.log");
  EXPECT_TRUE(fs::is_empty(theirs + "/bad"));

  std::sort(got.begin(), got.end(),
            [](const StoredMsg& a, const StoredMsg& b) { return a.subject < b.subject; });
  for (const StoredMsg& m : got) {
    EXPECT_EQ(m.from, "John Smith");
    EXPECT_EQ(m.to, "Bob Node");
    EXPECT_EQ(m.orig_net, 100);
    EXPECT_EQ(m.orig_node, 2);
    EXPECT_EQ(m.dest_net, 234);
    EXPECT_EQ(m.dest_node, 56);
    EXPECT_EQ(m.date_time.substr(0, 19), "24 Dec 26  09:15:00");
    EXPECT_NE(m.body.find("\x01INTL 1:234/56 1:100/2\r"), std::string::npos) << m.body;
  }
  EXPECT_EQ(got[0].subject, "DEMO.ZIP");  // the bare name travels in the packet
  EXPECT_NE(got[0].body.find("Here is the file you wanted.\rRegards, John\r"), std::string::npos);
  EXPECT_EQ(got[1].subject, "FILES");  // a request's subject is the name requested
  EXPECT_NE(got[1].body.find("Please send your file list.\r"), std::string::npos);
  EXPECT_NE(got[1].body.find(" * Origin: Test Board (1:100/2.0)\r"), std::string::npos);
  EXPECT_NE(got[1].attribute & 0x0800, 0);  // file request
  EXPECT_NE(got[0].attribute & 0x0010, 0);  // file attach
}

// crashmail keeps its high-water mark in the netmail area's 1.msg and never
// exports that file: the door's first netmail in an empty area is 2.msg,
// which crashmail routes and packs for the destination.
TEST_F(FidonetPeersTest, CrashmailExportsTheDoorsFirstNetmailOfAnEmptyArea) {
  ASSERT_TRUE(HaveProgram("crashmail")) << "crashmail is needed (scripts/install-deps installs it)";
  Config().MsgFileCase = "L";  // named as crashmail names its files
  NetmailSource source;
  source.text = "TO: 1:234/56\rThe first netmail of the area.\r";
  ASSERT_EQ(PostNetmail(2, Prepared(), source), NetmailOutcome::kPosted);

  const std::string ftn = h.HostPath("FTN");
  for (const char* d : {"in", "out", "tmp", "bad"}) fs::create_directories(ftn + "/" + d);
  auto quoted = [&](const std::string& relative) { return "\"" + ftn + "/" + relative + "\""; };
  h.WriteFile("FTN/crashmail.prefs",
              "SYSOP \"Jane Doe\"\nLOGFILE " + quoted("crashmail.log") + "\nLOGLEVEL 6\nINBOUND " +
                  quoted("in") + "\nOUTBOUND " + quoted("out") + "\nTEMPDIR " + quoted("tmp") +
                  "\nCREATEPKTDIR " + quoted("tmp") + "\nPACKETDIR " + quoted("out") +
                  "\nDUPEFILE " + quoted("dupes") + " 200\nSTATSFILE " + quoted("stats") +
                  "\nDEFAULTZONE 1\nAKA 1:100/2.0\nNODE 1:234/56.0 \"\" \"\"\n"
                  "ROUTE \"*:*/*.*\" \"1:234/56.0\" 1:100/2.0\nMSG_HIGHWATER\n"
                  "NETMAIL \"NETMAIL\" 1:100/2.0 MSG \"" +
                  h.HostPath("BBS/NETM") + "\"\nAREA \"BAD\" 1:100/2.0 MSG " + quoted("bad") +
                  "\n");
  int status = 0;
  const std::string scan = Capture("cd " + Quoted(ftn) + " && timeout 30 crashmail SCAN SETTINGS " +
                                       Quoted(ftn + "/crashmail.prefs") + " 2>&1",
                                   &status);
  ASSERT_EQ(status, 0) << scan;
  ASSERT_TRUE(h.Exists("FTN/out/00ea0038.out")) << scan << h.ReadFile("FTN/crashmail.log");
  const ReadPacket p = ParsePacket(h.ReadFile("FTN/out/00ea0038.out"));
  ASSERT_TRUE(p.ok) << p.problem;
  ASSERT_EQ(p.messages.size(), 1u);
  EXPECT_EQ(p.messages[0].to, "Bob Node");
  EXPECT_EQ(p.messages[0].from, "John Smith");
  EXPECT_NE(p.messages[0].text.find("The first netmail of the area.\r"), std::string::npos);
}

}  // namespace
}  // namespace lark::fidotest
