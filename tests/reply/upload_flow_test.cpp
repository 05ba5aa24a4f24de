#include "reply/upload_flow.h"

#include <gtest/gtest.h>

#include <string>

#include "rbbs/door_user_session.h"
#include "session/door_context.h"
#include "support/env_wrapper.h"
#include "upload_test_support.h"

namespace lark::replytest {
namespace {

// The sysop's protocol file with one entry, Q, whose receive command is a
// shell line the test writes: it plays the transfer program.
class UploadFlowTest : public UploadTest {
 protected:
  void SetUp() override {
    UploadTest::SetUp();
    Session().XferFile = "XFER-1.DEF";
    Session().ProFilePath = "C:\\DOOR\\LKSP.PRO";
    h.WriteFile("DOOR/SENT.REP", ZipPacket(OneReply("SENT BY THE CALLER")));
  }

  // The Q protocol's receive command; `flags` "F" leaves the result unread.
  void DefineProtocol(const std::string& receive_command, const std::string& flags = "") {
    h.WriteFile("DOOR/LKSP.PRO", "\"Q) Quick copy\",0,E,,,,," + flags + ",1,,,\"never\",\"" +
                                     receive_command + "\"\r\n");
    Profile().record.SetProtocol('Q');
  }

  // A receive command that copies the caller's packet into place, then
  // writes `result` as the transfer log's first line.
  std::string CopyPacket(const std::string& result = "") const {
    std::string command = "cp " + h.HostPath("DOOR/SENT.REP") + " [FILE]";
    if (!result.empty()) command += "; echo '" + result + "' >> $DSZLOG";
    return command;
  }
};

TEST_F(UploadFlowTest, APacketReceivedWithTheCallersProtocolIsPosted) {
  SKIP_WITHOUT_UNZIP();
  DefineProtocol(CopyPacket(), "F");
  ReceiveReplyPacket();
  const std::string shown = Shown();
  EXPECT_NE(shown.find("Upload is expected to be in .REP format only!\r\n\r\n"), std::string::npos)
      << shown;
  EXPECT_NE(shown.find("Ready to receive TESTBBS.REP\r\nvia Q) Quick copy...\r\n"),
            std::string::npos)
      << shown;
  EXPECT_NE(shown.find("Upload successful (ZIP reply packet).\r\n"), std::string::npos) << shown;
  ASSERT_EQ(Posted(), 1u);
  EXPECT_EQ(Subject(Messages("BBS/MAINM.DEF")[0]), PadRight("SENT BY THE CALLER", 25));
  EXPECT_FALSE(h.Exists("DOOR/TESTBBS.REP"));
}

// The transfer log decides when the protocol's result is examined: "E"
// fails the transfer even though the packet arrived.
TEST_F(UploadFlowTest, TheTransferLogDecidesWhetherThePacketCounts) {
  SKIP_WITHOUT_UNZIP();
  struct Case {
    std::string log_line;
    bool posted;
  } cases[] = {
      {"Z  1234 2400 bps 240 cps 0 errors 0 1024 TESTBBS.REP -1", true},
      {"E  1234 2400 bps 240 cps 9 errors 0 1024 TESTBBS.REP -1", false},
      {"", false},  // no log at all
  };
  size_t posted = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.log_line);
    h.line->output.clear();
    h.WriteFile("DOOR/XFER-1.DEF", "Z  stale line from an earlier transfer\r\n");
    DefineProtocol(CopyPacket(c.log_line));
    ReceiveReplyPacket();
    if (c.posted) ++posted;
    EXPECT_EQ(Posted(), posted);
    EXPECT_EQ(Shown().find("Upload aborted.") == std::string::npos, c.posted) << Shown();
    EXPECT_FALSE(h.Exists("DOOR/TESTBBS.REP"));
    EXPECT_FALSE(h.Exists("DOOR/XFER-1.DEF"));
  }
}

TEST_F(UploadFlowTest, AnOldPacketIsRemovedBeforeTheTransfer) {
  PutPacket(ZipPacket(OneReply("OLD PACKET")));
  DefineProtocol("true", "F");
  ReceiveReplyPacket();
  EXPECT_NE(Shown().find("Upload aborted."), std::string::npos) << Shown();
  EXPECT_EQ(Posted(), 0u);
}

// An old packet that stays would pass for the upload of a protocol whose
// result is not checked: no transfer starts.
TEST_F(UploadFlowTest, AnOldPacketThatCannotBeRemovedIsNeverTakenForTheUpload) {
  PutPacket(ZipPacket(OneReply("OLD PACKET")));
  DefineProtocol("touch " + h.HostPath("DOOR/RAN"), "F");
  testing::UndeletableFile undeletable(h.env(), "TESTBBS.REP");
  Door().platform.env = &undeletable;
  ReceiveReplyPacket();
  Door().platform.env = h.env();
  EXPECT_NE(Shown().find("Upload aborted."), std::string::npos) << Shown();
  EXPECT_EQ(Posted(), 0u);
  EXPECT_FALSE(h.Exists("DOOR/RAN"));
  EXPECT_NE(Log().find("     Error 70 deleting old TESTBBS.REP.  Transfer not started."),
            std::string::npos)
      << Log();
}

TEST_F(UploadFlowTest, InLocalModeThePacketAlreadyThereIsProcessedWithoutATransfer) {
  SKIP_WITHOUT_UNZIP();
  Session().LocalMode = true;
  DefineProtocol("touch " + h.HostPath("DOOR/RAN"), "F");
  PutPacket(ZipPacket(OneReply("LOCAL PACKET")));
  ReceiveReplyPacket();
  ASSERT_EQ(Posted(), 1u);
  EXPECT_EQ(Subject(Messages("BBS/MAINM.DEF")[0]), PadRight("LOCAL PACKET", 25));
  EXPECT_FALSE(h.Exists("DOOR/RAN"));
  const std::string screen = h.screen.Text();
  EXPECT_EQ(screen.find("Upload successful"), std::string::npos) << screen;
  EXPECT_NE(Log().find("     Uploaded ZIP reply packet at "), std::string::npos);
}

TEST_F(UploadFlowTest, ACallerWithoutAProtocolReturnsToTheMenu) {
  Session().ProFilePath = "C:\\DOOR\\NONE.PRO";
  Profile().record.SetProtocol(' ');
  h.keyboard.Type("N\r");
  ReceiveReplyPacket();
  const std::string shown = Shown();
  EXPECT_NE(shown.find("Select protocol:"), std::string::npos) << shown;
  EXPECT_EQ(shown.find("Ready to receive"), std::string::npos) << shown;
  EXPECT_EQ(shown.find("Upload aborted."), std::string::npos) << shown;
  EXPECT_EQ(Profile().record.Protocol(), 'N');
}

}  // namespace
}  // namespace lark::replytest
