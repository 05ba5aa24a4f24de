// Whole downloads over a real line: the larkspur binary serves a remote
// caller on one end of a socket pair, the test plays the caller on the other
// end (keys, answers, then a real lrzsz receiver), and checks the packet that
// arrived, the door's log and what the door left in the BBS's files.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "e2e/caller_line.h"
#include "platform/temp_dir.h"
#include "rbbs/conference_state.h"
#include "rbbs/door_user_record.h"
#include "rbbs/rbbs_message_file.h"
#include "session/config_text.h"
#include "session/session_test_support.h"
#include "support/door_harness.h"
#include "tools/doscmds_test_util.h"

namespace lark::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

const std::string kRbbsTool = std::string(LARK_BINARY_DIR) + "/tools/rbbstool/rbbstool";
const std::string kDoor = std::string(LARK_BINARY_DIR) + "/larkspur";
constexpr const char* kCaller = "JOHN SMITH";

int Shell(const std::string& command) { return std::system((command + " >/dev/null").c_str()); }

struct Conference {
  std::string name, msg_file, user_file;
  int messages;
  std::set<int> to_caller;
};

const std::vector<Conference> kConferences = {
    {"MAIN", "MESSAGES", "USERS", 6, {2, 5}},
    {"CHAT", "CHATM.DEF", "CHATU.DEF", 4, {3}},
};

// The BBS of one test: two conferences with mail for JOHN SMITH, who calls
// on node 1 with a door user record that scans both and advances the
// pointers after a download.
class DownloadE2eTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* program : {"rz", "sz", "zip", "unzip"}) {
      if (!HaveProgram(program)) GTEST_SKIP() << program << " is not installed";
    }
    ASSERT_TRUE(std::filesystem::exists(kDoor)) << kDoor;
    dir_.MakeDir("BBS");
    dir_.MakeDir("DOOR");
    dir_.MakeDir("CALLER");
    std::string sections;
    for (size_t i = 0; i < kConferences.size(); ++i) {
      const Conference& c = kConferences[i];
      MakeConference(c);
      if (i == 0) continue;
      sections += "\n[conference " + std::to_string(i + 1) + "]\nName = " + c.name +
                  "\nUserFile = C:\\BBS\\" + c.user_file + "\nMsgFile = C:\\BBS\\" + c.msg_file +
                  "\nReadSecurity = 1\nPostSecurity = 1\nJoinAllowed = Y\nAliasFile = NONE\n"
                  "BaseType = N\n";
    }
    std::string config, error;
    ASSERT_EQ(
        CompileConfigText(TestConfigText("XferEnvVar = DSZLOG\nLogDir = C:\\DOOR\\\n", sections),
                          "e2e.cfg.txt", &config, &error),
        0)
        << error;
    dir_.Write("DOOR/LKSP.CFG", config);
    dir_.Write("DOOR/DORINFO1.DEF", DoorInfoText("COM1", "38400 BAUD,N,8,1", "JOHN", "SMITH"));
    dir_.Write("DOOR/LKSP.ARL", "PKZip,ZIP,PKZIP -a [FILE] [INC],PKUNZIP -O [FILE] [REPLY]\r\n");
    WriteDoorUser(' ', 0);
  }

  void MakeConference(const Conference& c) {
    const std::string msgs = dir_.Sub("BBS/" + c.msg_file);
    const std::string users = dir_.Sub("BBS/" + c.user_file);
    ASSERT_EQ(Shell(kRbbsTool + " create-msgs " + Quoted(msgs)), 0);
    for (int n = 1; n <= c.messages; ++n) {
      const std::string to = c.to_caller.count(n) ? kCaller : "ALL";
      ASSERT_EQ(Shell("echo 'Message " + std::to_string(n) + " of " + c.name + "' | " + kRbbsTool +
                      " post " + Quoted(msgs) + " --from 'MARY JONES' --to " + Quoted(to) +
                      " --subject 'Note " + std::to_string(n) + "' --text -"),
                0);
    }
    ASSERT_EQ(Shell(kRbbsTool + " create-users " + Quoted(users) + " 16"), 0);
    ASSERT_EQ(Shell(kRbbsTool + " add-user " + Quoted(users) + " 'MARY JONES' --security 5"), 0);
    ASSERT_EQ(Shell(kRbbsTool + " add-user " + Quoted(users) + " " + Quoted(kCaller) +
                    " --security 5 --last-read 0"),
              0);
  }

  // The caller's door user record: both conferences active, pointers
  // advanced after a download, the ZIP archiver.
  void WriteDoorUser(char protocol, uint8_t options) {
    DoorUserRecord record = DoorUserRecord::New();
    record.SetName(kCaller);
    record.SetPacketFormat('Q');
    record.SetProtocol(protocol);
    record.SetOptionFlags(options);
    record.SetMoreFlags(kMoreUpdateAfterDownload);
    record.SetArchiver("ZIP");
    record.SetLastLogon("000101");
    std::string flags(kFlagBlockSize, '\0');
    flags[0] = 0x03;
    dir_.Write("DOOR/LUSR.LKS",
               DoorUserFileHeader::New(1).record().bytes() + record.record().bytes() + flags);
  }

  // Starts the door for node 1 with the line on a socket pair.
  void StartDoor() {
    int line[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, line), 0);
    door_ = StartDoorChild(kDoor + " 1 2>/dev/null", dir_.Sub("DOOR"),
                           {"LARKSPUR_DRIVES=C=" + dir_.path(), "LARKSPUR_COM1=socket:0"}, line[0]);
    close(line[0]);
    caller_fd_ = line[1];
    caller_ = std::make_unique<e2e::CallerLine>(caller_fd_);
  }

  void TearDown() override {
    if (door_ > 0) {
      kill(door_, SIGKILL);
      WaitChild(door_);
    }
    if (caller_fd_ >= 0) close(caller_fd_);
  }

  // Expects the text from the door; on a miss the test ends with what came.
  void Expect(const std::string& text, int seconds = 30) {
    if (!caller_->WaitFor(text, seconds)) {
      // The rest of the call is lost: end it so that later waits end too.
      if (door_ > 0) kill(door_, SIGKILL);
      FAIL() << "the door never showed \"" << text << "\"; it sent:\n" << caller_->Tail();
    }
  }

  // Runs a receiver on the caller's end of the line in C:\CALLER.
  int Receive(const std::string& command, const std::vector<std::string>& variables = {}) {
    std::vector<std::string> vars = {"LARKSPUR_DRIVES=C=" + dir_.path()};
    vars.insert(vars.end(), variables.begin(), variables.end());
    return WaitChild(StartDoorChild(command, dir_.Sub("CALLER"), vars, caller_fd_));
  }

  // The menu, "D", and the door's work up to the transfer.
  void AskForPacket() {
    StartDoor();
    Expect("Your choice, John");
    caller_->Type("D\r");
  }

  // After the transfer: the key at the end, then quitting.
  int FinishCall() {
    Expect("Press a key to continue...");
    caller_->Type(" ");
    Expect("Your choice, John");
    caller_->Type("Q\r");
    caller_->ReadToEnd();
    int status = WaitChild(door_);
    door_ = -1;
    return status;
  }

  int LastRead(const Conference& c) {
    std::string shown = Capture(kRbbsTool + " show-user " + Quoted(dir_.Sub("BBS/" + c.user_file)) +
                                " " + Quoted(kCaller));
    size_t at = shown.find("LastMsgRead:");
    return at == std::string::npos ? -1 : std::atoi(shown.c_str() + at + 12);
  }

  // Message number -> received stamp (6 bytes) of every header of the file.
  std::map<int, std::string> ReceivedStamps(const Conference& c) {
    const std::string bytes = dir_.Read("BBS/" + c.msg_file);
    RbbsCheckpoint checkpoint(bytes.substr(0, kRbbsRecordSize));
    std::map<int, std::string> stamps;
    int64_t offset = RecordOffset(checkpoint.FirstHeaderRecord());
    const int64_t end = RecordOffset(checkpoint.NextFreeRecord());
    while (offset < end &&
           offset + static_cast<int64_t>(kRbbsRecordSize) <= static_cast<int64_t>(bytes.size())) {
      RbbsMessageHeader header(bytes.substr(offset, kRbbsRecordSize));
      if (!header.IsValidHeader()) break;
      stamps[header.MsgNumber()] =
          header.IsReceived() ? header.ReceivedDate() + header.ReceivedTime() : "";
      offset += header.BlockCount() * static_cast<int64_t>(kRbbsRecordSize);
    }
    return stamps;
  }

  std::string DoorLog() { return dir_.Read("DOOR/LKSP1.LOG"); }

  // The packet files the door left in its node directory, by name.
  std::map<std::string, std::string> WorkFiles(const std::string& except) {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir_.Sub("DOOR/NODE1"))) {
      const std::string name = entry.path().filename().string();
      if (name != except) files[name] = dir_.Read("DOOR/NODE1/" + name);
    }
    return files;
  }

  // The members of a zip archive with their contents.
  std::map<std::string, std::string> ZipMembers(const std::string& archive) {
    std::map<std::string, std::string> members;
    std::string names = Capture("unzip -Z1 " + Quoted(archive) + " 2>/dev/null");
    size_t start = 0;
    while (start < names.size()) {
      size_t end = names.find('\n', start);
      if (end == std::string::npos) end = names.size();
      std::string name = names.substr(start, end - start);
      if (!name.empty())
        members[name] = Capture("unzip -p " + Quoted(archive) + " " + Quoted(name));
      start = end + 1;
    }
    return members;
  }

  void ExpectPointersAndStamps() {
    std::time_t now = std::time(nullptr);
    std::tm today{};
    localtime_r(&now, &today);
    for (const Conference& c : kConferences) {
      EXPECT_EQ(LastRead(c), c.messages) << c.name;
      for (const auto& [number, stamp] : ReceivedStamps(c)) {
        if (!c.to_caller.count(number)) {
          EXPECT_EQ(stamp, "") << c.name << " message " << number << " is not the caller's";
          continue;
        }
        ASSERT_EQ(stamp.size(), 6u) << c.name << " message " << number << " has no received stamp";
        EXPECT_EQ(static_cast<int>(stamp[0]), today.tm_mon + 1);
        EXPECT_EQ(static_cast<int>(stamp[1]), today.tm_mday);
        EXPECT_EQ(static_cast<int>(stamp[2]), today.tm_year % 100);
      }
    }
  }

  void ExpectNothingMoved() {
    for (const Conference& c : kConferences) {
      EXPECT_EQ(LastRead(c), 0) << c.name;
      for (const auto& [number, stamp] : ReceivedStamps(c)) EXPECT_EQ(stamp, "") << number;
    }
  }

  TempDir dir_;
  pid_t door_ = -1;
  int caller_fd_ = -1;
  std::unique_ptr<e2e::CallerLine> caller_;
};

TEST_F(DownloadE2eTest, ZmodemDownloadDeliversThePacketAndMovesThePointers) {
  // Asked before sending; the protocol is chosen from the built-in list.
  WriteDoorUser(' ', kOptionAskBeforeSending);
  AskForPacket();
  Expect("Do you wish to receive this packet ([Y]/N)? ");
  caller_->Type("Y\r");
  Expect("Your choice --> ");
  caller_->Type("Z\r");
  Expect("Ready to send TESTBBS.QWK (");
  Expect("via Zmodem...");
  EXPECT_EQ(Receive("rz -b -y -q 2>/dev/null"), 0);
  Expect("Download successful.");
  EXPECT_EQ(FinishCall(), 0) << caller_->Tail();

  // What arrived is the packet the door made, member for member the packet
  // files left beside it.
  const std::string packet = dir_.Read("DOOR/NODE1/TESTBBS.QWK");
  ASSERT_FALSE(packet.empty());
  EXPECT_EQ(dir_.Read("CALLER/TESTBBS.QWK"), packet);
  const auto members = ZipMembers(dir_.Sub("CALLER/TESTBBS.QWK"));
  EXPECT_EQ(members, WorkFiles("TESTBBS.QWK"));
  for (const char* name :
       {"MESSAGES.DAT", "CONTROL.DAT", "DOOR.ID", "001.NDX", "002.NDX", "PERSONAL.NDX"})
    EXPECT_EQ(members.count(name), 1u) << name;
  EXPECT_EQ(members.at("MESSAGES.DAT").size(), 128u * (1 + 2 * 10));

  // The transfer log said success: the log line names the protocol, and
  // the log file was read and removed.
  const std::string log = DoorLog();
  EXPECT_THAT(log, HasSubstr("     Downloaded TESTBBS.QWK (" + std::to_string(packet.size()) +
                             " bytes), using Z at "));
  EXPECT_FALSE(dir_.Exists("DOOR/NODE1/XFER-1.DEF"));
  ExpectPointersAndStamps();
}

TEST_F(DownloadE2eTest, CancelledZmodemTransferMovesNothing) {
  WriteDoorUser('Z', 0);  // the stored protocol: no question
  AskForPacket();
  Expect("via Zmodem...");
  // The sender's first header, then the caller's cancel: eight CANs.
  Expect("B00");
  caller_->Send(std::string(8, '\x18') + std::string(8, '\b'));
  Expect("Download aborted.", 60);
  EXPECT_EQ(FinishCall(), 0) << caller_->Tail();
  EXPECT_THAT(DoorLog(), HasSubstr("     Download aborted, using Z at "));
  EXPECT_THAT(DoorLog(), Not(HasSubstr("Downloaded TESTBBS.QWK")));
  ExpectNothingMoved();
}

struct ProFileCase {
  const char* name;
  char letter;
  const char* shown;
  const char* receive;
};

class ProtocolFileDownloadTest : public DownloadE2eTest,
                                 public ::testing::WithParamInterface<ProFileCase> {};

// The sysop's protocol file offers XMODEM and 1K-XMODEM (YMODEM) through DSZ;
// the caller picks one from the file's list and receives with lrzsz (through
// the caller-side DSZ command).
TEST_P(ProtocolFileDownloadTest, SendsWithTheChosenEntry) {
  const ProFileCase& p = GetParam();
  dir_.Write("DOOR/LKSP.PRO",
             "\"X) Xmodem\",0,E,,,,,,0.8,,,\"DSZ port [PORT#] speed [BAUD] sx [FILE]\","
             "\"DSZ port [PORT#] speed [BAUD] rx [FILE]\"\r\n"
             "\"Y) Ymodem (1K blocks)\",0,E,,,,,,0.95,,\"1=E\","
             "\"DSZ port [PORT#] speed [BAUD] sx -k [FILE]\","
             "\"DSZ port [PORT#] speed [BAUD] rx -k [FILE]\"\r\n"
             "\"N) None\",0,E,,,,,,,,,\"VER\",\"VER\"\r\n");
  AskForPacket();
  Expect("Available protocols:");
  Expect("Your choice -> ");
  caller_->Type(std::string(1, p.letter) + "\r");
  Expect(std::string(p.shown) + "...");
  EXPECT_EQ(Receive(p.receive, {"DSZLOG=C:\\CALLER\\DSZLOG.TXT"}), 0);
  Expect("Download successful.", 60);
  EXPECT_EQ(FinishCall(), 0) << caller_->Tail();

  // XMODEM pads the last block with Ctrl-Z.
  const std::string packet = dir_.Read("DOOR/NODE1/TESTBBS.QWK");
  const std::string got = dir_.Read("CALLER/TESTBBS.QWK");
  ASSERT_FALSE(packet.empty());
  ASSERT_GE(got.size(), packet.size());
  EXPECT_EQ(got.substr(0, packet.size()), packet);
  EXPECT_EQ(got.substr(packet.size()).find_first_not_of('\x1a'), std::string::npos);
  EXPECT_THAT(DoorLog(), HasSubstr(std::string("bytes), using ") + p.letter + " at "));
  ExpectPointersAndStamps();
}

INSTANTIATE_TEST_SUITE_P(
    XmodemAndYmodem, ProtocolFileDownloadTest,
    ::testing::Values(ProFileCase{"Xmodem", 'X', "via X) Xmodem",
                                  "DSZ port 1 speed 38400 rx TESTBBS.QWK 2>/dev/null"},
                      ProFileCase{"Ymodem", 'Y', "via Y) Ymodem (1K blocks)",
                                  "DSZ port 1 speed 38400 rx -k TESTBBS.QWK 2>/dev/null"}),
    [](const ::testing::TestParamInfo<ProFileCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lark::testing
