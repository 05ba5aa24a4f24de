/*
 * Runs the packet extraction over areas that keep one message per numbered .msg file and compares
 * the packet, index files, conference state, screen output and log with expected values. A test
 * builds a map from file number to message, hands it to AddEchoArea with the pointer to start
 * after, calls Run and reads the result back through PacketMessages, PacketNumbers or the raw
 * file. Conference, session and caller settings are shared through the fixture, so a test sets
 * them before Run. The FidoMessageText tests call the text, subject and banner helpers directly,
 * without a door.
 */
#include "qwk/msgdir_scan.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "fidonet/message/fido_message.h"
#include "fidonet/message/fido_message_text.h"
#include "qwk/extraction_fixture.h"
#include "qwk/qwk_expect.h"
#include "rbbs/conference_state.h"
#include "rbbs/msgdir_fixture.h"
#include "rbbs/msgdir_index.h"
#include "support/fifo_watchdog.h"

namespace lark::testing {
namespace {

using msgdir::Message;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

constexpr char kSep = '\xE3';

class MsgDirScanTest : public ExtractionTest {
 protected:
  // The scan remembers a message by a key computed from its header bytes, not by its file number,
  // so expected pointers are built with the same function from the same bytes.
  static int16_t KeyOf(const Message& m) { return MessageKey(MsgHeader(m.Bytes())); }
  // Both ends are included. File 1 is normally just a placeholder, since an echo area does not
  // take it as a message: Numbered(1, 4) gives at most messages 2 to 4.
  static std::map<int, Message> Numbered(int from, int to) {
    std::map<int, Message> files;
    for (int n = from; n <= to; ++n) {
      Message m;
      m.subject = "Subject " + std::to_string(n);
      m.text = "Text " + std::to_string(n) + "\r";
      files[n] = m;
    }
    return files;
  }
};

TEST_F(MsgDirScanTest, PutsTheMessagesAfterThePointerIntoThePacket) {
  std::map<int, Message> files = Numbered(1, 4);
  files[1].text = "high-water mark\r";
  files[4].from = "Ann Author";
  files[4].to = "John Smith";
  files[4].subject = "re:   About the meeting  ";
  files[4].date_time = "24 Dec 26  23:05:59";
  // The text mixes the line ends the reader must handle: CR LF counts once, the byte 8D also ends
  // a line, and the doubled CR leaves an empty line. The lines starting with byte 01 and the
  // SEEN-BY line must not reach the packet.
  files[4].text = std::string("\x01MSGID: 1:2/3 abcd\r") + "First line\r\nSecond\x8Dthird\r\r" +
                  "\x01PATH: 2/3\rSEEN-BY: 2/3 4\r\x01PATH: 5/6\r";
  const int conf = AddEchoArea("ECHO", files, 2);
  EXPECT_EQ(Run(), ExtractionOutcome::kContinue);

  std::vector<PacketMessage> packet = PacketMessages();
  ASSERT_EQ(packet.size(), 2u);
  EXPECT_EQ(packet[0].header.MessageNumber(), "3");

  qwkexpect::Block block;
  block.number = "4";
  block.date = "12-24-26";
  block.time = "23:05";
  block.to = "John Smith";
  block.from = "Ann Author";
  block.subject = "About the meeting";
  block.password = "^KILL^";
  block.conference = conf;
  block.logical = 2;
  block.net_tag = '*';
  // The text is 59 bytes long, so it fills one padded block; with the header that makes the 2 in
  // block.blocks. The last line carries no separator here.
  const std::string text = std::string("First line") + kSep + "Second" + kSep + "third" + kSep +
                           kSep + "--- LKSP+ 4.00a" + kSep + " \xFE The Echo Origin";
  block.blocks = 2;
  EXPECT_EQ(packet[1].header.bytes(), block.Bytes());
  EXPECT_EQ(packet[1].text, text + std::string(128 - text.size(), ' '));

  // An index record takes five bytes. Both messages are in the conference index, but only message
  // 4 is addressed to the caller, so PERSONAL.NDX holds a single record.
  EXPECT_EQ(h.ReadFile("DOOR/PERSONAL.NDX").size(), 5u);
  EXPECT_EQ(h.ReadFile("DOOR/001.NDX").size(), 10u);
  EXPECT_EQ(Conferences().Call(conf).ConfPacketHigh, KeyOf(files[4]));
  EXPECT_EQ(Extraction().List.at(2).header_offset, 4);  // the file number
  // For this kind of area the list entry stores the conference number negated, next to a file
  // number in place of a byte offset.
  EXPECT_EQ(Extraction().List.at(2).conference, -conf);
  EXPECT_THAT(Sent(), HasSubstr("    1 ECHO    :  I> "));  // the index is built first
  EXPECT_THAT(Sent(), HasSubstr("\b\b\b   2     4   "));
  EXPECT_THAT(Sent(), HasSubstr("   2 Message(s) -    1 to you."));
}

// Names of 36 and subjects of 72 characters do not fit a QWK header: they
// go whole as lines above the text; turned off, the header's cut is all.
TEST_F(MsgDirScanTest, LongNamesAndSubjectsGoAsLinesAboveTheText) {
  const std::string author = "Maximiliana Wilhelmina Abercrombie";  // 34
  const std::string subject = "A subject of sixty characters for the *.MSG side, to be seen";
  ASSERT_EQ(subject.size(), 60u);
  std::map<int, Message> files = Numbered(1, 2);
  files[2].from = author;
  files[2].subject = subject;
  AddEchoArea("ECHO", files, 1);
  // With this Origin no tear or tag line is expected, so the comparison covers just the added
  // lines and the body.
  Door().conferences.Edit(1, [](ConferenceRecord& r) { r.Origin = "NONE"; });
  ASSERT_EQ(Run(), ExtractionOutcome::kContinue);
  std::vector<PacketMessage> packet = PacketMessages();
  ASSERT_EQ(packet.size(), 1u);
  EXPECT_EQ(packet[0].header.From(), author.substr(0, 25));
  EXPECT_EQ(packet[0].header.Subject(), subject.substr(0, 25));
  EXPECT_EQ(packet[0].text, qwkexpect::Padded("From: " + author + kSep + "Subject: " + subject +
                                              kSep + kSep + "Text 2" + kSep));

  // Message 2 is expected a second time: the first Run records ConfPacketHigh but leaves the
  // pointer that the scan starts from.
  Config().QwkExtensions = "N";
  ASSERT_EQ(Run(), ExtractionOutcome::kContinue);
  packet = PacketMessages();
  ASSERT_EQ(packet.size(), 1u);
  EXPECT_EQ(packet[0].text, qwkexpect::Padded(std::string("Text 2") + kSep));
}

TEST_F(MsgDirScanTest, AnEchoAreasFirstFileIsNeverAMessageButTheNetmailAreasIs) {
  std::map<int, Message> files = Numbered(1, 2);
  files[1].subject = "Only file one";
  AddEchoArea("ECHO", files);
  AddEchoArea("NET", files, 0, true);
  Run();
  std::vector<std::string> subjects;
  for (const PacketMessage& m : PacketMessages()) subjects.push_back(m.header.Subject());
  EXPECT_THAT(subjects, ElementsAre("Subject 2", "Only file one", "Subject 2"));
  // The netmail area comes second, so index 1 is its file 1. The two separators end the banner and
  // leave an empty line above the body.
  EXPECT_THAT(PacketMessages()[1].text,
              HasSubstr(std::string("* Netmail msg from 0/0, addressed to 0/0 *") + kSep + kSep +
                        "Text 1"));
}

TEST_F(MsgDirScanTest, ThePointerKeyFindsItsMessageAfterTheDirectoryIsRenumbered) {
  AddEchoArea("ECHO", Numbered(1, 6), 4);
  Run();
  EXPECT_EQ(PacketNumbers(), (std::vector<std::string>{"5", "6"}));

  // Between two calls the tosser purges 2 and 3 and renumbers the rest.
  std::vector<std::string> kept;
  // The bytes are read before anything is deleted, because the old file 4 and the new file 4 share
  // a name. kept[0] is old file 4 and becomes file 2, so the pointer's message moves from 4 to 2
  // and the unread ones from 5 and 6 to 3 and 4. The contents stay the same, and with them the
  // keys.
  for (int n = 4; n <= 6; ++n)
    kept.push_back(h.ReadFile("FIDO/ECHO/" + std::to_string(n) + ".msg"));
  for (int n = 2; n <= 6; ++n)
    std::remove(h.HostPath("FIDO/ECHO/" + std::to_string(n) + ".msg").c_str());
  for (int n = 2; n <= 4; ++n) h.WriteFile("FIDO/ECHO/" + std::to_string(n) + ".msg", kept[n - 2]);
  h.line->output.clear();
  Run();
  std::vector<std::string> subjects;
  for (const PacketMessage& m : PacketMessages()) subjects.push_back(m.header.Subject());
  EXPECT_EQ(PacketNumbers(), (std::vector<std::string>{"3", "4"}));
  EXPECT_THAT(subjects, ElementsAre("Subject 5", "Subject 6"));
}

// The gap from 4 to 13 is exactly ten numbers, so the scan gives up before it reaches 14, although
// that file exists.
TEST_F(MsgDirScanTest, TenMissingNumbersEndTheConference) {
  std::map<int, Message> files = Numbered(1, 3);
  files[14] = files[3];  // 4..13 missing
  files[14].subject = "Too far";
  AddEchoArea("ECHO", files);
  Run();
  EXPECT_EQ(PacketNumbers(), (std::vector<std::string>{"2", "3"}));
}

TEST_F(MsgDirScanTest, AFifoAmongTheMessagesIsPassedOverWithoutWaiting) {
  AddEchoArea("ECHO", Numbered(1, 3));
  // The index is built while only files 1 to 3 exist. Files 4 and 5 are therefore new to Run, and
  // the FIFO is first met inside the watchdog. Opening a FIFO for reading normally blocks until a
  // writer appears, which would hang the caller's session.
  BuildMsgDirIndex(Door().conferences.size());
  const std::string fifo = h.HostPath("FIDO/ECHO/4.msg");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0666), 0);
  h.WriteFile("FIDO/ECHO/5.msg", Numbered(5, 5).at(5).Bytes());
  EXPECT_TRUE(ReturnsDespiteFifo([&] { Run(); }, fifo));
  EXPECT_EQ(PacketNumbers(), (std::vector<std::string>{"2", "3", "5"}));
}

// One row of the selection table: the attribute, names and caller settings given to file 2, and
// whether that file must end up in the packet. The security value is used for both the session and
// the conference.
struct SelectionCase {
  const char* name;
  uint16_t attribute;
  const char* from;
  const char* to;
  int conference_security;
  uint8_t option_flags;
  bool taken;
};

TEST_F(MsgDirScanTest, SelectionRules) {
  const SelectionCase cases[] = {
      {"private to another", kFidoPrivate, "Ann", "Bob", 20, 0, false},
      {"private to another, sysop", kFidoPrivate, "Ann", "Bob", 100, 0, true},
      {"private to the caller", kFidoPrivate, "Ann", "John Smith", 20, 0, true},
      {"private to the caller at a node", kFidoPrivate, "Ann", "John Smith @ 1:2/3", 20, 0, true},
      {"private from the caller", kFidoPrivate, "JOHN SMITH", "Bob", 20, 0, true},
      {"own message, default", 0, "John Smith", "All", 20, 0, true},
      {"own message, left out", 0, "John Smith", "All", 20, ExtractionCaller::kNoOwnMessages,
       false},
  };
  for (const SelectionCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The rows share one fixture, so the conference table, the active set and the pointers are
    // emptied first; otherwise a row would add a second area and count messages from the row
    // before.
    Door().conferences.clear();
    active.clear();
    Conferences() = ConferenceState();
    ExtractionTest::active.clear();
    std::map<int, Message> files = Numbered(1, 2);
    files[2].attribute = c.attribute;
    files[2].from = c.from;
    files[2].to = c.to;
    Session().ConferenceSecurity = static_cast<int16_t>(c.conference_security);
    Session().Security = static_cast<int16_t>(c.conference_security);
    caller.OptionFlags = c.option_flags;
    // Clearing the tables touches nothing on disk, so this file is removed by hand. In the first
    // row it may not exist; the result of the call is ignored for that reason.
    std::remove(h.HostPath("FIDO/ECHO/ECHOU.NDX").c_str());
    AddEchoArea("ECHO", files);
    Run();
    // File 1 is no message in an echo area, so the packet holds either file 2 or nothing.
    EXPECT_EQ(PacketMessages().size(), c.taken ? 1u : 0u);
  }
}

TEST_F(MsgDirScanTest, TheConferenceLimitLeavesTheRestWaiting) {
  caller.MaxPerConference = 2;
  const int conf = AddEchoArea("ECHO", Numbered(1, 6));
  Run();
  EXPECT_EQ(PacketNumbers(), (std::vector<std::string>{"2", "3"}));
  EXPECT_TRUE(Extraction().MoreWaiting);
  // The pointer stops at the last message taken, 3, so that 4 to 6 are still ahead of it on a
  // later call.
  EXPECT_EQ(Conferences().Call(conf).ConfPacketHigh, KeyOf(Numbered(1, 6)[3]));
}

TEST_F(MsgDirScanTest, TextFormRecord) {
  caller.PacketFormat = 'T';
  std::map<int, Message> files = Numbered(1, 2);
  files[2].from = "Ann Author";
  files[2].to = "All";
  files[2].subject = "(R) Hello";
  files[2].text = "Line one\rLine two\r";
  AddEchoArea("ECHO", files);
  Run();
  const std::string rbx = h.ReadFile("DOOR/TESTBBS.RBX");
  // The right-hand fields start at column 40 counted from zero: 9 characters and 31 blanks on the
  // first line, 18 and 22 on the second. The reply mark is stripped from the subject as in the QWK
  // form.
  EXPECT_EQ(rbx, "Msg # : 2" + std::string(31, ' ') + "ECHO conference\r\n" + "  From: Ann Author" +
                     std::string(22, ' ') + "Sent: 25 Dec 26  10:00:00 \r\n" + "    To: All\r\n" +
                     " Topic: Hello\r\n" + "\r\n" + "Line one\r\nLine two\r\n\r\n\r\n");
}

TEST_F(MsgDirScanTest, TheTextFormKeepsOnlyTheEscapeSequencesTheCallersModeAllows) {
  caller.PacketFormat = 'T';
  std::map<int, Message> files = Numbered(1, 2);
  // The fields cover sequences closed by BEL or by ESC and a backslash, one left open at the end
  // of its line, and a lone ESC. All of these go in both modes; the open one must not swallow the
  // next line, so "end" still appears. Only the ESC [ sequences depend on the mode.
  files[2].from = "Ann\x1b]0;owned\x07";
  files[2].to = "All\x1b[2J";
  files[2].subject = "Hello\x1b_x\x1b\\";
  files[2].text = "\x1b[1;31mRed\x1b[0m\rclip\x1b]52;c;QQ==\x1b\\board\rask\x1bP$q\rend\x1b\r";
  AddEchoArea("ECHO", files);
  struct Case {
    int16_t mode;
    std::string to, art;
  } cases[] = {{kGraphicsNone, "All", "Red"},
               {kGraphicsAnsi, "All\x1b[2J", "\x1b[1;31mRed\x1b[0m"}};
  // The whole file is compared after both rounds, so the second Run has to replace the text file
  // and not append to it.
  for (const Case& c : cases) {
    Session().GraphicsMode = c.mode;
    Run();
    EXPECT_EQ(h.ReadFile("DOOR/TESTBBS.RBX"),
              "Msg # : 2" + std::string(31, ' ') + "ECHO conference\r\n" + "  From: Ann" +
                  std::string(29, ' ') + "Sent: 25 Dec 26  10:00:00 \r\n" + "    To: " + c.to +
                  "\r\n Topic: Hello\r\n\r\n" + c.art + "\r\nclipboard\r\nask\r\nend\r\n\r\n\r\n")
        << "mode " << c.mode;
  }
}

TEST(FidoMessageTextTest, LongLinesBreakAtBlanksOrAtSeventyNine) {
  const std::string no_blanks(200, 'x');
  EXPECT_THAT(BreakLongLine(no_blanks),
              ElementsAre(std::string(79, 'x'), std::string(79, 'x'), std::string(42, 'x')));
  // The limit falls inside the b's, so the line breaks after the earlier blank, which stays on the
  // first piece.
  const std::string words = std::string(75, 'a') + " bbbbbbbbbb cc";
  EXPECT_THAT(BreakLongLine(words), ElementsAre(std::string(75, 'a') + " ", "bbbbbbbbbb cc"));
  // Here the blank is character 80: the first piece is already full at 79 and the blank is dropped
  // rather than opening the next line.
  const std::string at_blank = std::string(79, 'a') + " rest";
  EXPECT_THAT(BreakLongLine(at_blank), ElementsAre(std::string(79, 'a'), "rest"));
  EXPECT_THAT(BreakLongLine(std::string(79, 'z')), ElementsAre(std::string(79, 'z')));
  EXPECT_THAT(BreakLongLine(""), ElementsAre(""));
}

TEST(FidoMessageTextTest, KludgesSeenByAndTheNetworkMark) {
  // The literal is split after the 01 byte because E is a hex digit and would be read as part of
  // the escape. The length 36 is given because the text holds a NUL. Neither "after", which
  // follows SEEN-BY, nor the bytes past the NUL show up in lines.
  FidoMessageText text =
      ReadFidoMessageText(std::string("\x01"
                                      "ENI: OL\rHi\rSEEN-BY: 1/2\rafter\r\0junk",
                                      36));
  EXPECT_TRUE(text.eni_outbound);
  EXPECT_THAT(text.lines, ElementsAre("Hi"));
  // The outbound mark counts only on the ENI line itself, not in the body.
  EXPECT_FALSE(ReadFidoMessageText("\x01"
                                   "ENI:\rHi OL\r")
                   .eni_outbound);
  EXPECT_THAT(ReadFidoMessageText("a\r\nb\r\n\r\n").lines, ElementsAre("a", "b", ""));
  EXPECT_EQ(ShownFidoSubject("Re:  x "), "x");
  EXPECT_EQ(ShownFidoSubject("(r)y"), "y");
  EXPECT_EQ(ShownFidoSubject("Rex"), "Rex");
}

TEST(FidoMessageTextTest, NetmailBannerNamesTheAddressesAndBits) {
  MsgHeader h;
  h.SetOrigNet(234);
  h.SetOrigNode(56);
  h.SetDestNet(1);
  h.SetDestNode(2);
  h.SetAttribute(kFidoCrash | kFidoLocal | kFidoFileRequest);
  const NetmailBannerLines lines = NetmailBanner(h);
  EXPECT_EQ(lines.banner, "* Netmail msg from 234/56, addressed to 1/2 *");
  EXPECT_EQ(lines.tags, "[Crash] [Local] [File request]");
  EXPECT_EQ(NetmailBanner(MsgHeader()).tags, "");
}

// A full disk: as in a message file, the *.MSG message that does not fit
// is not counted, the pointer will not pass it, and the caller and the log
// are told.
TEST_F(MsgDirScanTest, AMessageThatCannotBeWrittenIsNotPassed) {
  // File 1 is skipped, so eight messages are on offer and a packet of fewer than eight shows that
  // a write failed.
  const std::map<int, Message> files = Numbered(1, 9);
  const int conf = AddEchoArea("ECHO", files);
  auto scenario = [&] {
    // Passing the size limit raises SIGXFSZ, which ends the process by default. When it is ignored
    // the write fails with an error instead, and that is the path under test.
    signal(SIGXFSZ, SIG_IGN);
    // A short message takes 256 bytes with its header: 128 + 3 x 256 = 896 fits, and a fourth
    // would need 1152.
    rlimit limit{1000, 1000};  // room for the producer block and a few messages
    setrlimit(RLIMIT_FSIZE, &limit);
    Run();
    const std::vector<std::string> numbers = PacketNumbers();
    const bool ok =
        !numbers.empty() && numbers.size() < 8u && numbers.front() == "2" &&
        Extraction().TotalExtracted == static_cast<int>(numbers.size()) &&
        Conferences().Call(conf).ConfPacketHigh == KeyOf(files.at(std::stoi(numbers.back()))) &&
        Sent().find("Error writing mail packet.  Please inform SysOp.\r\n") != std::string::npos &&
        Log().find("     Conf " + std::to_string(conf) + ": error writing mail packet") !=
            std::string::npos;
    std::fflush(nullptr);
    // The scenario runs in a child process, so the limit cannot reach other tests. Its verdict
    // travels in the exit code, and _exit does not flush stdio, hence the fflush before it.
    _exit(ok ? 0 : 1);
  };
  EXPECT_EXIT(scenario(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace lark::testing
