// Escape sequences stored in a message reach the caller only as far as his
// graphics mode allows, in both kinds of message base.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rbbs/msgdir_fixture.h"
#include "rbbs/select_conference.h"
#include "reader/msgdir_reading.h"
#include "reader/rbbs_reading.h"
#include "reader_fixture.h"
#include "session/door_context.h"

namespace lark::readertest {
namespace {

// ANSI art, a window title, the clipboard written, a terminal asked to
// answer (a string that never ends), and an ESC at the very end.
const std::vector<std::string> kStoredLines = {
    "\x1b[1;31mRed\x1b[0m art", "title\x1b]0;owned\x07 set", "clip\x1b]52;c;QQ==\x1b\\board",
    "ask\x1bP$q\"p", "end\x1b"};
constexpr const char* kArt = "\x1b[1;31mRed\x1b[0m art\r\n";

class StoredEscapesTest : public ReaderTest {
 protected:
  void SetUp() override {
    ReaderTest::SetUp();
    ConnectRemoteCaller();
  }
  // Reads the conference at `mode`, answering No at the Next question; what
  // was sent to the caller.
  std::string ReadAt(int16_t mode, void (*reader)(int, int32_t, bool, ReadingRun*)) {
    Session().GraphicsMode = mode;
    SelectConference(1);
    keys.Pause(1);  // the search looks for an abort key
    Keys({"n"});
    h.line->output.clear();
    ReadingRun run;
    Run([&] { reader(1, 2, false, &run); });
    EXPECT_EQ(run.shown.size(), 1u);
    return h.line->output;
  }
  // Every stored string is gone for every caller; below ANSI no escape
  // sequence is left at all, ANSI callers keep the art's colours.
  static void ExpectSafe(const std::string& sent, int16_t mode) {
    for (const char* opener : {"\x1b]", "\x1bP", "owned", "QQ=="}) {
      EXPECT_EQ(sent.find(opener), std::string::npos) << "mode " << mode << ": " << sent;
    }
    for (const char* shown : {"title set\r\n", "clipboard\r\n", "ask\r\n", "end\r\n"}) {
      EXPECT_NE(sent.find(shown), std::string::npos) << "mode " << mode << ": " << sent;
    }
    if (mode < kGraphicsAnsi) {
      EXPECT_EQ(sent.find('\x1b'), std::string::npos) << "mode " << mode << ": " << sent;
      EXPECT_NE(sent.find("Red art\r\n"), std::string::npos) << sent;
    } else {
      EXPECT_NE(sent.find(kArt), std::string::npos) << sent;
    }
  }
};

TEST_F(StoredEscapesTest, AnRbbsMessageKeepsOnlyWhatTheCallersModeAllows) {
  StoredText m = Msg(2, "JOHN SMITH", kStoredLines);
  m.header.from = "MARY\x1b]0;owned\x07";
  m.header.subject = "HI\x1b]0;owned\x07";
  WriteMessages({m});
  for (int16_t mode : {kGraphicsNone, kGraphicsAscii, kGraphicsAnsi}) {
    const std::string sent = ReadAt(mode, ReadRbbsConference);
    ExpectSafe(sent, mode);
    EXPECT_NE(sent.find("  From: MARY "), std::string::npos) << sent;
    EXPECT_NE(sent.find(" Topic: HI\r\n"), std::string::npos) << sent;
  }
}

TEST_F(StoredEscapesTest, AMsgFileKeepsOnlyWhatTheCallersModeAllows) {
  SetConferences({conftest::MsgDirConference("ECHO", "C:\\BBS\\ECHO", 5)});
  msgdir::Message tossed;
  h.WriteFile("BBS/ECHO/1.MSG", tossed.Bytes());
  msgdir::Message m;
  m.from = "Ann\x1b]0;owned\x07";
  m.subject = "Hi\x1b]0;owned\x07";
  m.date_time = "25 Dec 26\x1b]0;owned\x07";
  m.text.clear();
  for (const std::string& line : kStoredLines) m.text += line + "\r";
  h.WriteFile("BBS/ECHO/2.MSG", m.Bytes());
  for (int16_t mode : {kGraphicsNone, kGraphicsAscii, kGraphicsAnsi}) {
    const std::string sent = ReadAt(mode, ReadMsgDirConference);
    ExpectSafe(sent, mode);
    EXPECT_NE(sent.find("  From: Ann "), std::string::npos) << sent;
    EXPECT_NE(sent.find(" Sent: 25 Dec 26\r\n"), std::string::npos) << sent;
    EXPECT_NE(sent.find(" Topic: Hi\r\n"), std::string::npos) << sent;
  }
}

TEST_F(StoredEscapesTest, AReplyQuotesTheTextAsTheCallerSawIt) {
  StoredText m = Msg(2, "JOHN SMITH", kStoredLines);
  m.header.from = "\x1b]0;owned\x07MARY JONES";
  WriteMessages({m});
  Session().GraphicsMode = kGraphicsAnsi;
  SelectConference(1);
  keys.Pause(1);
  Keys({"r", "y"});  // reply, quoted
  Keys({"A", "Y"});  // then given up; no message follows
  ReadingRun run;
  Run([&] { ReadRbbsConference(1, 2, false, &run); });
  const std::string sent = h.line->output;
  EXPECT_EQ(sent.find("owned"), std::string::npos) << sent;
  EXPECT_NE(sent.find("  To: MARY JONES "), std::string::npos) << sent;
  EXPECT_NE(sent.find("MJ> title set"), std::string::npos) << sent;
  EXPECT_NE(sent.find("MJ> \x1b[1;31mRed\x1b[0m art"), std::string::npos) << sent;
}

}  // namespace
}  // namespace lark::readertest
