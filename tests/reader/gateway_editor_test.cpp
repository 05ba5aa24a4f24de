/*
 * Plays scripted input through the message editor and checks the screen and the bytes of the
 * posted .MSG file. Define writes the I.DEF that makes the area a gateway; without it the editor
 * asks for an ordinary addressee. Input is queued with Line before Run, which plays it to the end
 * and fails the test if any keys remain. The area starts with two messages, so the first post
 * becomes 3.MSG. The last tests check where each kind of message base looks for its gateway file
 * and what the file is used for.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fidonet/msgdir_posting.h"
#include "rbbs/conference_fixture.h"
#include "rbbs/gateway_definition.h"
#include "rbbs/message_base.h"
#include "rbbs/msgdir_fixture.h"
#include "rbbs/rbbs_raw.h"
#include "rbbs/select_conference.h"
#include "reader/reply_quote.h"
#include "reply/editor_test_support.h"

namespace lark::editortest {
namespace {

// The editor in GATE, a *.MSG echo area in C:\BBS\GATE that holds 1.MSG
// and 2.MSG and is an Internet gateway area through its I.DEF.
class GatewayEditorTest : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    Door().conferences.Assign({conftest::MsgDirConference("GATE", "C:\\BBS\\GATE", 5)});
    Door().conferences.Edit(1, [](ConferenceRecord& r) { r.PrivateAllowed = "Y"; });
    // The conference table has just been replaced, so nothing selected earlier may stand in for
    // the new entry 1.
    ForgetCurrentConference();
    msgdir::Message tossed;
    h.WriteFile("BBS/GATE/1.MSG", tossed.Bytes());
    h.WriteFile("BBS/GATE/2.MSG", tossed.Bytes());
    Session().UserName = PadRight("JANE ROE", 31);
    Session().Security = 10;
    // Membership in a directory area is a record in its .LKS file, so this makes JANE ROE a member
    // of GATE.
    rawfile::DoorConfUser member;
    member.name = "JANE ROE";
    h.WriteFile("BBS/GATE/GATEU.LKS", member.Bytes());
  }
  // The order of lines matters: gateway name, the two lines put at the top of the text, the number
  // of the line that takes the address, and the file to display. Without a display file the last
  // line is empty.
  void Define(const std::string& address_line, const std::string& display_file = "") {
    h.WriteFile("BBS/GATE/I.DEF",
                "UUCP\r\nTo:\r\nVia: gateway\r\n" + address_line + "\r\n" + display_file + "\r\n");
  }
  void Run(const ReplyContext* reply = nullptr, std::vector<std::string> lines = {}) {
    try {
      // lines holds the quoted text of a reply and is empty for a new message.
      MessageEditor(1, PostMsgDirMessage, reply, std::move(lines));
    } catch (const DoorExit&) {
      // Turns an early exit into a failure that shows the screen, which tells where the script and
      // the prompts parted.
      ADD_FAILURE() << "the door left; the screen shows:\n" << Screen();
    }
    // Keys left over mean that the editor ended before the script did.
    EXPECT_EQ(h.keyboard.pending(), 0u) << "keys left over";
  }
  // The To field and the text of a posted n.MSG.
  std::string To(int n) const { return h.ReadFile(Path(n)).substr(36, 36); }
  // The text follows a 190-byte header, in which the addressee is the 36 bytes from offset 36.
  std::string Text(int n) const { return h.ReadFile(Path(n)).substr(190); }
  static std::string Path(int n) { return "BBS/GATE/" + std::to_string(n) + ".MSG"; }
  // Pads with zero bytes to the 36 of a header field. The text must not be longer, as the
  // subtraction is unsigned.
  static std::string Field(const std::string& text) {
    return text + std::string(36 - text.size(), '\0');
  }
  // The gateway's name as posted: names are proper-cased.
  static std::string GatewayTo() { return Field("Uucp"); }
};

TEST_F(GatewayEditorTest, TheAddressJoinsTheChosenLineAndTheMessageGoesToTheGateway) {
  struct Case {
    std::string address_line;
    std::string first, second;
  };
  const std::vector<Case> cases = {
      {"1", "To: ann@example.org\r", "Via: gateway \r"},
      {"2", "To: \r", "Via: gateway ann@example.org\r"},
      {"7", "To: ann@example.org\r", "Via: gateway \r"},  // anything else is line 1
  };
  // Posts pile up across the cases, so they land in 3.MSG, 4.MSG and 5.MSG.
  int number = 3;
  for (const Case& c : cases) {
    SCOPED_TRACE("address line " + c.address_line);
    Define(c.address_line);
    Line("ann@example.org");
    Line("Hello there");
    Line("Body line");  // typed at line 3
    // An empty line ends the typing; S and U answer the prompts after it.
    Line("");
    Line("S");
    Line("U");
    Run();
    EXPECT_EQ(To(number), GatewayTo());
    // The closing zero byte is added as a char, since one inside a literal would end the string
    // there.
    EXPECT_EQ(Text(number), c.first + c.second + "Body line\r" + '\0');
    ++number;
  }
  EXPECT_TRUE(Shows("Area #1: GATE"));
  EXPECT_TRUE(Shows("To (Internet address) : ann@example.org"));
  EXPECT_TRUE(Shows("              Subject : Hello there"));
  EXPECT_TRUE(Shows(" 3: "));
  EXPECT_FALSE(Shows("Message to [ENTER] = ALL : "));
}

TEST_F(GatewayEditorTest, TheDisplayFileIsShownBeforeTheAddressIsAsked) {
  Define("1", "C:\\BBS\\GATE\\GATEWAY.TXT");
  h.WriteFile("BBS/GATE/GATEWAY.TXT", "Mail leaves through the gateway.\r\n");
  // An empty address leaves the editor, which keeps the script short.
  Line("");
  Run();
  const std::string screen = Screen();
  ASSERT_NE(screen.find("Mail leaves through the gateway."), std::string::npos);
  EXPECT_LT(screen.find("Mail leaves through the gateway."),
            screen.find("To (Internet address) : "));
}

TEST_F(GatewayEditorTest, AMissingDisplayFileIsSkipped) {
  Define("1", "C:\\BBS\\GATE\\NOSUCH.TXT");
  Line("");
  Run();
  EXPECT_TRUE(Shows("To (Internet address) :")) << Screen();
}

TEST_F(GatewayEditorTest, AnEmptyAddressEndsWithoutPosting) {
  Define("1");
  Line("");
  Run();
  EXPECT_FALSE(h.Exists(Path(3)));
  // The editor stops before it asks for a subject.
  EXPECT_FALSE(Shows("Subject : "));
}

TEST_F(GatewayEditorTest, AnEmptySubjectAsksAgainFromTheAddress) {
  Define("1");
  Line("bob@example.org");
  Line("");
  Line("N");  // go on writing
  Line("ann@example.org");
  Line("Second try");
  Line("Text");
  Line("");
  Line("S");
  Line("U");
  Run();
  // The first address is gone: it was never appended.
  EXPECT_EQ(Text(3), std::string("To: ann@example.org\rVia: gateway \rText\r") + '\0');
  EXPECT_TRUE(Shows("To (Internet address) : ann@example.org"));  // asked again on a cleared screen
  EXPECT_FALSE(Shows("bob@example.org"));
}

TEST_F(GatewayEditorTest, AnEmptySubjectCanGiveTheMessageUp) {
  Define("1");
  Line("bob@example.org");
  Line("");
  Line("");  // Enter: yes, abort
  Run();
  EXPECT_FALSE(h.Exists(Path(3)));
}

TEST_F(GatewayEditorTest, AReplyAsksForTheAddressAndKeepsTheQuoteBelowTheGatewayLines) {
  Define("2");
  const ReplyContext reply{"Ann Author", "Hello", false};
  Line("ann@example.org");
  Line("Re: Hello");
  // No body lines come before S: the quote already supplies the text.
  Line("S");
  Line("U");
  Run(&reply, {"AA> first quoted", "AA> second quoted"});
  EXPECT_EQ(To(3), GatewayTo());
  EXPECT_EQ(
      Text(3),
      std::string("To: \rVia: gateway ann@example.org\rAA> first quoted\rAA> second quoted\r") +
          '\0');
  // Nine characters and the zero byte that ends them, from the subject's offset 72.
  EXPECT_EQ(h.ReadFile(Path(3)).substr(72, 10), std::string("Re: Hello") + '\0');
}

TEST_F(GatewayEditorTest, WithoutADefinitionTheAreaAsksForAnAddressee) {
  Line("Bob");
  Line("Plain");
  Line("Text");
  Line("");
  Line("S");
  Line("U");
  Run();
  EXPECT_EQ(To(3), Field("Bob"));
  EXPECT_EQ(Text(3), std::string("Text\r") + '\0');
}

TEST_F(GatewayEditorTest, TypedControlBytesMakeNoKludgeLineInTheMessageFile) {
  Line("Bob\x01");
  Line("Plain");
  // A leading 0x01 marks a control line. With that byte dropped, the line is stored as ordinary
  // text; 0x07 is dropped as well.
  Line("\x01MSGID: 1:2/3 4");
  Line("one\x07\x01two");
  Line("");
  Line("S");
  Line("U");
  Run();
  EXPECT_EQ(To(3), Field("Bob"));
  EXPECT_EQ(Text(3), std::string("MSGID: 1:2/3 4\ronetwo\r") + '\0');
}

TEST(GatewayDefinitionPathTest, TheFileSitsBesideTheMessageFileOrInTheDirectory) {
  struct Case {
    std::string msg_file;
    bool msg_dir;
    std::string path;
  };
  // For a file, a final "M.DEF" becomes "I.DEF", while a name without it gets "I.DEF" appended.
  // Trailing blanks are ignored, and a directory gives the same path with or without its last
  // backslash.
  const std::vector<Case> cases = {
      {"C:\\RBBS\\MAINM.DEF  ", false, "C:\\RBBS\\MAINI.DEF"},
      {"C:\\RBBS\\MESSAGES", false, "C:\\RBBS\\MESSAGESI.DEF"},
      {"C:\\FIDO\\GATE", true, "C:\\FIDO\\GATE\\I.DEF"},
      {"C:\\FIDO\\GATE\\", true, "C:\\FIDO\\GATE\\I.DEF"},
  };
  for (const Case& c : cases) {
    ConferenceRecord conference;
    conference.MsgFile = c.msg_file;
    EXPECT_EQ(GatewayDefinitionPath(conference, c.msg_dir), c.path) << c.msg_file;
  }
}

// Each base finds its own gateway file; an RBBS-PC conference's shapes the
// quotes of replies, a *.MSG area's addresses its messages, and a file
// named as an RBBS-PC conference's beside a *.MSG area shapes nothing.
TEST_F(GatewayEditorTest, EachBaseFindsItsGatewayFileAndGivesItItsRole) {
  ConferenceRecord rbbs;
  rbbs.MsgFile = "C:\\BBS\\MAINM.DEF";
  const ConferenceRecord gate = Door().conferences.Get(1);
  EXPECT_EQ(MessageBaseFor(rbbs).GatewayFilePath(rbbs), "C:\\BBS\\MAINI.DEF");
  EXPECT_EQ(MessageBaseFor(rbbs).GatewayFileRole(), GatewayRole::kShapesQuotes);
  EXPECT_EQ(MessageBaseFor(gate).GatewayFilePath(gate), "C:\\BBS\\GATE\\I.DEF");
  EXPECT_EQ(MessageBaseFor(gate).GatewayFileRole(), GatewayRole::kAddressesMessages);

  // Both I.DEF and GATEI.DEF now exist, yet the answer below is no: the first addresses messages,
  // and the second follows a naming rule that a directory area does not use.
  Define("1");
  h.WriteFile("BBS/GATEI.DEF", "UUCP\r\nTo:\r\nVia: gateway\r\n1\r\n\r\n");
  SelectConference(1);
  EXPECT_FALSE(ConferenceHasGatewayFile());
}

}  // namespace
}  // namespace lark::editortest
