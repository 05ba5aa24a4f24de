#include "qwk/download_flow.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text.h"
#include "qwk/archive_type.h"
#include "qwk/extraction_fixture.h"
#include "qwk/mail_packet_command.h"
#include "qwk/pack_packet.h"
#include "qwk/transfer_time.h"
#include "rbbs/conference_state.h"
#include "rbbs/door_user_session.h"
#include "rbbs/rbbs_message_file.h"
#include "rbbs/rbbs_user_record.h"
#include "support/env_wrapper.h"
#include "tools/doscmds_test_util.h"

namespace lark::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// --- EstimateTransferTime -------------------------------------------------

struct TimeCase {
  int64_t size;
  int32_t baud;
  int efficiency;
  int32_t minutes, seconds;
};

TEST(EstimateTransferTimeTest, TenBitsACharacterTruncatedAndAnExactMinuteShowsOneSecond) {
  const TimeCase cases[] = {
      {19200, 2400, 87, 1, 32},   // 208 cps, 92 s
      {10000, 9600, 100, 0, 10},  // 960 cps
      {57600, 9600, 100, 1, 1},   // exactly 60 s
      {10000, 0, 100, 0, 10},     // no connect rate: 9600
      {19200, 2400, 0, 1, 32},    // no efficiency: 87
      {100, 9600, 87, 0, 1},      // nothing whole: 0 s shows 1
      {5, 1, 1, 0, 5},            // at least one character a second
      {int64_t{40} * 1000 * 1000, 2400, 87, 3205, 7},
  };
  for (const TimeCase& c : cases) {
    const TransferTime t = EstimateTransferTime(c.size, c.baud, c.efficiency);
    EXPECT_EQ(t.minutes, c.minutes) << c.size << " bytes at " << c.baud;
    EXPECT_EQ(t.seconds, c.seconds) << c.size << " bytes at " << c.baud;
  }
}

// --- The download after a real extraction run -----------------------------

// A remote caller with mail in two conferences; the protocol file holds a
// stand-in transfer program that writes the result line the test asks for
// into the transfer log.
class DownloadFlowTest : public ExtractionTest {
 protected:
  DownloadFlowTest() {
    DoorSession& s = Session();
    s.HomeDir = "C:\\DOOR";
    s.ComPort = "COM1";
    s.ConnectBaud = s.DorinfoBaud = 9600;
    s.ArlFilePath = "C:\\DOOR\\LKSP.ARL";
    s.ProFilePath = "C:\\DOOR\\LKSP.PRO";
    s.XferFile = "XFER-1.DEF";
    s.ExitAfterDownload = false;
    Config().DefaultArchiver = "ZIP";
    Profile().record = DoorUserRecord::New();
    Profile().record.SetArchiver("ZIP");
    Profile().record.SetProtocol('T');
    Profile().record.SetMoreFlags(kMoreUpdateAfterDownload);
    TestMessage to_caller = Msg(3, "MARY JONES", kExtractionCaller);
    TestConference main;
    main.messages = {Msg(1), Msg(2), to_caller, Msg(4)};
    main_ = AddConference(main);
    TestConference chat;
    chat.name = "CHAT";
    chat.messages = {Msg(7), Msg(8, "BOB", kExtractionCaller)};
    chat.last_read = 6;
    chat_ = AddConference(chat);
    h.WriteFile("DOOR/LKSP.ARL", "PKZip,ZIP,PKZIP -a [FILE] [INC],PKUNZIP -O [FILE] [REPLY]\r\n");
    TransferWrites("Z 1234 9600 bps 960 cps 0 errors 0 1024 TESTBBS.QWK -1");
  }

  // The stand-in protocol "T": its send command writes `result` to the log
  // named by DSZLOG, as DSZ does.
  void TransferWrites(const std::string& result, const std::string& flags = "") {
    h.WriteFile("DOOR/LKSP.PRO", "\"T) Test transfer\",0,E,,,," + std::string(",") + flags +
                                     ",1,,,\"echo " + result + " > $DSZLOG\",\"VER\"\r\n");
  }

  // The extraction run, then the download with no extras built.  After the
  // run (which takes pending keys as abort keys) the sysop types `keys` and
  // the caller sends `line_keys` (the pauses of the flow would take the
  // sysop's keys).
  DownloadEnd Download(const std::string& line_keys = " ", const std::string& keys = "") {
    EXPECT_EQ(Run(), ExtractionOutcome::kContinue);
    h.keyboard.Type(keys);
    h.line->Feed(line_keys);
    PacketCaller packet_caller;
    packet_caller.OptionFlags = caller.OptionFlags;
    return DownloadFlow(packet_caller, PacketExtras{}, false);
  }

  int16_t LastRead(const std::string& name) const {
    return RbbsUserRecord(StoredUserRecord(name)).LastMsgRead();
  }

  // Message number -> received date and time bytes ("" when not received).
  std::map<int, std::string> Received(const std::string& name) const {
    const std::string bytes = h.ReadFile("BBS/" + name + "M.DEF");
    std::map<int, std::string> stamps;
    size_t at = kRbbsRecordSize;
    while (at + kRbbsRecordSize <= bytes.size()) {
      RbbsMessageHeader header(bytes.substr(at, kRbbsRecordSize));
      if (!header.IsValidHeader()) break;
      stamps[header.MsgNumber()] =
          header.IsReceived() ? header.ReceivedDate() + header.ReceivedTime() : "";
      at += static_cast<size_t>(header.BlockCount()) * kRbbsRecordSize;
    }
    return stamps;
  }

  std::string Screen() const { return h.screen.Text(); }

  int main_ = 0, chat_ = 0;
};

TEST_F(DownloadFlowTest, SuccessfulTransferMovesPointersAndStampsPersonalMail) {
  Download(" ");  // the key after the download
  EXPECT_THAT(Sent(), HasSubstr("Ready to send TESTBBS.QWK ("));
  EXPECT_THAT(Sent(), HasSubstr("via T) Test transfer..."));
  EXPECT_THAT(Sent(), HasSubstr("Download successful."));
  EXPECT_THAT(Log(), HasSubstr("     Downloaded TESTBBS.QWK ("));
  EXPECT_THAT(Log(), HasSubstr(" bytes), using T at 14:"));
  EXPECT_FALSE(h.Exists("DOOR/XFER-1.DEF"));  // read and removed
  EXPECT_EQ(LastRead("MAIN"), 4);
  EXPECT_EQ(LastRead("CHAT"), 8);

  const std::string stamp = std::string("\x0c\x17\x1a\x0e", 4);  // 12-23-26 14:..
  const auto main = Received("MAIN");
  EXPECT_EQ(main.at(3).substr(0, 4), stamp);
  for (int n : {1, 2, 4}) EXPECT_EQ(main.at(n), "") << n;
  const auto chat = Received("CHAT");
  EXPECT_EQ(chat.at(8).substr(0, 4), stamp);
  EXPECT_EQ(chat.at(7), "");
  EXPECT_THAT(Sent(), HasSubstr("Marking any messages to you as `RECEIVED' ..."));
  EXPECT_THAT(Sent(), HasSubstr("    1 MAIN: "));
  EXPECT_THAT(Sent(), HasSubstr(" 3"));
}

// Every opening of a conference's message file takes a second.
class SlowMessageFiles : public EnvWrapper {
 public:
  SlowMessageFiles(Env* target, FakeClock* clock) : EnvWrapper(target), clock_(clock) {}
  DosStatus OpenFile(std::string_view path, OpenMode mode, std::unique_ptr<File>* file) override {
    if (path.ends_with("M.DEF")) clock_->Advance(1000);
    return EnvWrapper::OpenFile(path, mode, file);
  }

 private:
  FakeClock* clock_;
};

TEST_F(DownloadFlowTest, PersonalMailOfOnePacketSharesOneReceivedStamp) {
  ASSERT_EQ(Run(), ExtractionOutcome::kContinue);
  // Time passes while the marking moves from conference to conference.
  SlowMessageFiles slow(h.env(), &h.clock);
  Door().platform.env = &slow;
  h.line->Feed(" ");
  PacketCaller packet_caller;
  DownloadFlow(packet_caller, PacketExtras{}, false);
  Door().platform.env = h.env();
  const std::string stamp = Received("MAIN").at(3);
  EXPECT_EQ(stamp.size(), 6u);
  EXPECT_EQ(Received("CHAT").at(8), stamp);
}

TEST_F(DownloadFlowTest, FailedOrSilentTransferMovesNothing) {
  // "E" is DSZ's failure, a carrier loss is no success, and a protocol that
  // wrote nothing did not send the file.
  for (const std::string result : {"E 1234 lost", "L 0 carrier", ""}) {
    SCOPED_TRACE(result);
    if (result.empty()) {
      h.WriteFile("DOOR/LKSP.PRO", "\"T) Test transfer\",0,E,,,,,,1,,,\"true\",\"VER\"\r\n");
    } else {
      TransferWrites(result);
    }
    Download(" ");
    EXPECT_THAT(Sent(), HasSubstr("Download aborted."));
    EXPECT_THAT(Log(), HasSubstr("     Download aborted, using T at "));
    EXPECT_THAT(Log(), Not(HasSubstr("Downloaded TESTBBS.QWK")));
    EXPECT_EQ(LastRead("MAIN"), 0);
    EXPECT_EQ(LastRead("CHAT"), 6);
    for (const auto& [number, stamp] : Received("MAIN")) EXPECT_EQ(stamp, "") << number;
  }
}

// A success line left by an earlier transfer would pass for the result of a
// protocol that wrote nothing, and the caller's mail would count as sent.
TEST_F(DownloadFlowTest, AnOldTransferLogThatCannotBeRemovedFailsTheDownload) {
  h.WriteFile("DOOR/LKSP.PRO", "\"T) Test transfer\",0,E,,,,,,1,,,\"touch " +
                                   h.HostPath("DOOR/RAN") + "\",\"VER\"\r\n");
  ASSERT_EQ(Run(), ExtractionOutcome::kContinue);
  h.WriteFile("DOOR/XFER-1.DEF", "Z 1234 9600 bps 960 cps 0 errors 0 1024 TESTBBS.QWK -1\r\n");
  UndeletableFile undeletable(h.env(), "XFER-1.DEF");
  Door().platform.env = &undeletable;
  h.line->Feed(" ");
  PacketCaller packet_caller;
  DownloadFlow(packet_caller, PacketExtras{}, false);
  Door().platform.env = h.env();
  EXPECT_THAT(Sent(), HasSubstr("Download aborted."));
  EXPECT_FALSE(h.Exists("DOOR/RAN"));
  EXPECT_THAT(Log(), HasSubstr("     Error 70 deleting old XFER-1.DEF.  Transfer not started."));
  EXPECT_THAT(Log(), Not(HasSubstr("Downloaded TESTBBS.QWK")));
  EXPECT_EQ(LastRead("MAIN"), 0);
  EXPECT_EQ(LastRead("CHAT"), 6);
}

TEST_F(DownloadFlowTest, ProtocolMarkedNotToBeCheckedSucceedsWithoutALog) {
  h.WriteFile("DOOR/LKSP.PRO", "\"T) Test transfer\",0,E,,,,,F,1,,,\"true\",\"VER\"\r\n");
  Download(" ");
  EXPECT_THAT(Sent(), HasSubstr("Download successful."));
  EXPECT_EQ(LastRead("MAIN"), 4);
}

TEST_F(DownloadFlowTest, LocalModeSendsNothingAndCountsAsSuccess) {
  // A local /A call: nothing is sent, and the end of the download leaves
  // the door without waiting for a key.
  Session().LocalMode = true;
  Session().AutoMode = true;
  Session().ExitAfterDownload = true;
  Door().line.reset();
  bool left = false;
  try {
    Download("");
  } catch (const DoorExit&) {
    left = true;
  }
  EXPECT_TRUE(left);
  EXPECT_THAT(Log(), HasSubstr("     Downloaded TESTBBS.QWK ("));
  EXPECT_THAT(Log(), HasSubstr(" bytes), using  at "));
  EXPECT_TRUE(h.Exists("DOOR/TESTBBS.QWK"));
  EXPECT_EQ(LastRead("MAIN"), 4);
  EXPECT_EQ(LastRead("CHAT"), 8);
}

// An export call posts no replies; a reply packet that arrived with its
// download is kept aside, not left for the next call to post.
TEST_F(DownloadFlowTest, AnExportCallKeepsAReplyPacketAsideInsteadOfLeavingIt) {
  Session().LocalMode = true;
  Session().ExportMode = true;
  Session().ExitAfterDownload = true;
  Door().line.reset();
  h.WriteFile("DOOR/TESTBBS.REP", "the caller's replies");
  bool left = false;
  try {
    DownloadReplyCheck();
  } catch (const DoorExit&) {
    left = true;
  }
  EXPECT_TRUE(left);
  EXPECT_FALSE(h.Exists("DOOR/TESTBBS.REP"));
  ASSERT_TRUE(h.Exists("DOOR/TESTBBS.K01"));
  EXPECT_EQ(h.ReadFile("DOOR/TESTBBS.K01"), "the caller's replies");
  EXPECT_THAT(
      Log(),
      HasSubstr("     Reply packet TESTBBS.REP kept as TESTBBS.K01: received in an export call."));
}

TEST_F(DownloadFlowTest, PackCommandThatLeavesNoArchiveSaysUnableToPack) {
  h.WriteFile("DOOR/LKSP.ARL", "Broken,ZIP,VER [FILE] [INC],VER\r\n");
  Download(" ");  // "Press any key to continue..."
  EXPECT_THAT(
      Sent(),
      HasSubstr(
          "Unable to pack TESTBBS.QWK using: VER TESTBBS.QWK *.DAT DOOR.ID TOREADER.EXT *.NDX"));
  EXPECT_THAT(Sent(), HasSubstr("Press any key to continue..."));
  EXPECT_THAT(Sent(), Not(HasSubstr("Ready to send")));
  const std::string log = Log();
  EXPECT_THAT(log, HasSubstr("     Unable to pack TESTBBS.QWK using: VER TESTBBS.QWK *.DAT DOOR.ID "
                             "TOREADER.EXT *.NDX"));
  EXPECT_THAT(log, HasSubstr("     TESTBBS.QWK not created.  Possible causes:\r\n"
                             "     - archive utility not in dos path\r\n"
                             "     - not enough memory for archive utility\r\n"
                             "     - not enough disk space to pack archive\r\n"));
  EXPECT_EQ(LastRead("MAIN"), 0);
}

TEST_F(DownloadFlowTest, CallerWhoDeclinesThePacketLosesItsFiles) {
  caller.OptionFlags = kOptionAskBeforeSending;
  ASSERT_EQ(Run(), ExtractionOutcome::kContinue);
  h.keyboard.Type("n\r");
  h.WriteFile("DOOR/NEWS", "news\r\n");
  h.WriteFile("DOOR/BLT-1.1", "bulletin\r\n");
  PacketCaller packet_caller;
  packet_caller.OptionFlags = caller.OptionFlags;
  PacketExtras extras;
  extras.news = true;
  extras.bulletins = 1;
  DownloadFlow(packet_caller, extras, true);
  EXPECT_THAT(Sent(), HasSubstr("Do you wish to receive this packet ([Y]/N)? "));
  EXPECT_THAT(Log(), HasSubstr("     User chose not to download packet."));
  for (const char* name : {"DOOR/MESSAGES.DAT", "DOOR/001.NDX", "DOOR/PERSONAL.NDX", "DOOR/NEWS",
                           "DOOR/BLT-1.1", "DOOR/TESTBBS.QWK", "DOOR/DOOR.ID"})
    EXPECT_FALSE(h.Exists(name)) << name;
  EXPECT_EQ(LastRead("MAIN"), 0);
}

TEST_F(DownloadFlowTest, StoredProtocolNoLongerOfferedIsAskedFor) {
  // "Q" is neither in the protocol file nor built in: the caller is asked,
  // and the answer is kept in the caller's record.
  Profile().record.SetProtocol('Q');
  Download(" ", "t\r");
  EXPECT_THAT(Sent(), HasSubstr("Available protocols:"));
  EXPECT_THAT(Sent(), HasSubstr("Download successful."));
  EXPECT_EQ(Profile().record.Protocol(), 'T');
}

TEST_F(DownloadFlowTest, StoredBuiltInProtocolIsKeptThoughTheFileLacksIt) {
  // "z" is not in the protocol file but is a built-in modem: the caller is
  // not asked, and the packet is offered via DSZ's Zmodem (declined here so
  // that nothing runs).
  Profile().record.SetProtocol('z');
  caller.OptionFlags = kOptionAskBeforeSending;
  ASSERT_EQ(Run(), ExtractionOutcome::kContinue);
  h.keyboard.Type("n\r");
  PacketCaller packet_caller;
  packet_caller.OptionFlags = caller.OptionFlags;
  DownloadFlow(packet_caller, PacketExtras{}, false);
  EXPECT_THAT(Sent(), Not(HasSubstr("Available protocols:")));
  EXPECT_THAT(Sent(), Not(HasSubstr("Select protocol:")));
  EXPECT_THAT(Sent(), HasSubstr("via Zmodem...\r\n"));
  EXPECT_EQ(Profile().record.Protocol(), 'Z');
}

TEST_F(DownloadFlowTest, ReplyPacketBroughtByTheTransferGoesToTheUpload) {
  h.WriteFile("DOOR/LKSP.PRO",
              "\"T) Test transfer\",0,E,,,,,,1,,,"
              "\"echo Z 1 > $DSZLOG; echo reply > TESTBBS.REP\",\"VER\"\r\n");
  EXPECT_EQ(Download(""), DownloadEnd::kUploadReply);
  EXPECT_THAT(Sent(), Not(HasSubstr("Press a key to continue")));
}

// --- Each archive type through the archiver list and the built-in commands ---

struct PackCase {
  const char* type;
  const char* tool;      // the real program that lists the archive
  const char* listing;   // its listing command
  const char* detected;  // what the first bytes show
};

class PackPacketTest : public DownloadFlowTest, public ::testing::WithParamInterface<PackCase> {
 protected:
  void SetUp() override {
    if (!HaveProgram(GetParam().tool)) GTEST_SKIP() << GetParam().tool << " is not installed";
    h.WriteFile("DOOR/MESSAGES.DAT", std::string(256, 'M'));
    h.WriteFile("DOOR/CONTROL.DAT", "control\r\n");
    h.WriteFile("DOOR/DOOR.ID", "DOOR = LARKSPR+\r\n");
    h.WriteFile("DOOR/001.NDX", std::string(5, 'x'));
    h.WriteFile("DOOR/TESTBBS.RBX", "text mail\r\n");
    Profile().record.SetArchiver(GetParam().type);
  }

  std::string Listing(const std::string& archive) {
    return Capture(std::string(GetParam().listing) + " " + Quoted(h.HostPath("DOOR/" + archive)) +
                   " 2>&1");
  }
};

TEST_P(PackPacketTest, ArchiverListEntryPacksTheQwkPacket) {
  const std::string type = GetParam().type;
  h.WriteFile("DOOR/LKSP.ARL",
              "PKZip,ZIP,PKZIP -a [FILE] [INC],x\r\nARJ,ARJ,ARJ a [FILE] [INC],x\r\n"
              "LHA,LZH,LHA a [FILE] [INC],x\r\nARC,ARC,PKARC -oct a [FILE] [INC],x\r\n");
  const PacketPack pack = PlanPacketPack(true, true);
  EXPECT_TRUE(pack.FromArchiverList);
  EXPECT_EQ(pack.Archive, "TESTBBS.QWK");
  EXPECT_EQ(pack.FileList, "*.DAT DOOR.ID *.NDX");
  int64_t size = 0;
  ASSERT_EQ(PackPacket(pack, true, &size), kOk) << Screen();
  EXPECT_GT(size, 0);
  const std::string listing = Listing("TESTBBS.QWK");
  for (const char* name : {"MESSAGES.DAT", "CONTROL.DAT", "DOOR.ID", "001.NDX"})
    EXPECT_THAT(UpperCase(listing), HasSubstr(name)) << listing;
  EXPECT_THAT(UpperCase(listing), Not(HasSubstr("TESTBBS.RBX")));
  EXPECT_EQ(DetectArchiveType(&Files(), "TESTBBS.QWK"), GetParam().detected);
}

TEST_P(PackPacketTest, BuiltInCommandPacksTheTextPacket) {
  h.WriteFile("DOOR/LKSP.ARL", "; no entries\r\n");
  const PacketPack pack = PlanPacketPack(false, true);
  const std::string archive = std::string("TESTBBS.") + GetParam().type;
  EXPECT_FALSE(pack.FromArchiverList);
  EXPECT_EQ(pack.Archive, archive);
  EXPECT_EQ(pack.FileList, "TESTBBS.RBX *.DAT");
  int64_t size = 0;
  ASSERT_EQ(PackPacket(pack, false, &size), kOk) << pack.Command << "\n" << Screen();
  const std::string listing = Listing(archive);
  for (const char* name : {"TESTBBS.RBX", "MESSAGES.DAT", "CONTROL.DAT"})
    EXPECT_THAT(UpperCase(listing), HasSubstr(name)) << listing;
  EXPECT_EQ(DetectArchiveType(&Files(), archive), GetParam().detected);
}

INSTANTIATE_TEST_SUITE_P(EveryType, PackPacketTest,
                         ::testing::Values(PackCase{"ZIP", "unzip", "unzip -l", "ZIP"},
                                           PackCase{"ARJ", "arj", "arj l", "ARJ"},
                                           PackCase{"LZH", "lha", "lha l", "LZH"},
                                           PackCase{"ARC", "arc", "arc l", ""}),
                         [](const ::testing::TestParamInfo<PackCase>& info) {
                           return std::string(info.param.type);
                         });

TEST_F(DownloadFlowTest, QwkPacketWithoutAnEntryRunsTheSysopsBatchFile) {
  h.WriteFile("DOOR/LKSP.ARL", "; no entries\r\n");
  h.WriteFile("DOOR/MESSAGES.DAT", std::string(128, 'M'));
  // The sysop's RBBSQWK.BAT: a shell script here, given id, type and node.
  h.WriteFile("DOOR/RBBSQWK.BAT", "echo \"$1 $2 $3\" > \"$1.QWK\"\n");
  const PacketPack pack = PlanPacketPack(true, true);
  EXPECT_EQ(pack.Command, "C:\\DOOR\\RBBSQWK TESTBBS ZIP 1");
  int64_t size = 0;
  ASSERT_EQ(PackPacket(pack, true, &size), kOk) << Screen();
  EXPECT_EQ(h.ReadFile("DOOR/TESTBBS.QWK"), "TESTBBS ZIP 1\n");
}

}  // namespace
}  // namespace lark::testing
