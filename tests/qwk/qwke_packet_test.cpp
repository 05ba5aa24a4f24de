// The extended conventions in the mail packet: long names as lines at the
// top of a message's text, and TOREADER.EXT with the caller's areas.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qwk/extraction_fixture.h"
#include "qwk/qwk_expect.h"
#include "qwk/qwke.h"
#include "qwk/toreader_ext.h"

namespace lark::testing {
namespace {

using qwkexpect::kSep;
using ::testing::HasSubstr;
using ::testing::Not;

// At 30 characters the name is five past the 25 a packet header field holds, so the header shows
// it cut and the text carries it whole.
const std::string kLongAuthor = "BARTHOLOMEW FITZGERALD-JOHNSON";  // 30 characters

// The limit is inclusive: 25 characters fit and give no line, 26 do not. Lines come out as To,
// From, Subject whichever of them are needed, and the closing empty line appears only when at
// least one was written, so a message whose fields all fit gets an empty string.
TEST(LongFieldLines, OnlyTheFieldsThatDoNotFitInTheirOrderThenAnEmptyLine) {
  const std::string name25(25, 'N'), name26(26, 'M');
  struct Case {
    FullHeaderFields fields;
    std::string lines;
  } cases[] = {
      {{"ALL", "MARY JONES", "HELLO"}, ""},
      {{name25, name25, name25}, ""},
      {{"ALL", name26, "HELLO"}, "From: " + name26 + kSep + kSep},
      {{name26, name26, "A subject longer than twenty-five"},
       "To: " + name26 + kSep + "From: " + name26 + kSep +
           "Subject: A subject longer than twenty-five" + kSep + kSep},
  };
  for (const Case& c : cases) EXPECT_EQ(LongFieldLines(c.fields, kSep), c.lines) << c.fields.from;
}

class QwkePacketTest : public ExtractionTest {
 protected:
  // An empty default tag line keeps the expected texts down to the name lines and the message
  // itself.
  QwkePacketTest() { Config().DefaultTagLine = ""; }
};

// The name lines share the first text block here: 6 + 30 + 2 bytes for the From line and the empty
// line, then 18 for the message, 56 in all. One block of 128 plus the header block gives the count
// of 2.
TEST_F(QwkePacketTest, ALongAuthorGoesAsAFromLineAboveTheText) {
  TestConference main;
  main.messages = {Msg(1, kLongAuthor), Msg(2)};
  AddConference(main);
  ASSERT_EQ(Run(), ExtractionOutcome::kContinue);

  const std::vector<PacketMessage> packet = PacketMessages();
  ASSERT_EQ(packet.size(), 2u);
  EXPECT_EQ(packet[0].header.From(), kLongAuthor.substr(0, 25));
  EXPECT_EQ(packet[0].text,
            qwkexpect::Padded("From: " + kLongAuthor + kSep + kSep + "Text of message 1" + kSep));
  EXPECT_EQ(packet[0].header.BlockCount(), 2);
  // A message whose names fit is as it always was.
  EXPECT_EQ(packet[1].text, qwkexpect::Padded(std::string("Text of message 2") + kSep));
}

// The added lines have to enter the block count. The two long lines with their separators take 122
// bytes and would fit one block; the To line (33) and the From line with the empty line (38) raise
// that to 193, so two text blocks and the header make 3. The addressee is measured after " et al"
// is added: 22 characters would fit, 28 do not, and the header keeps the first 25, ending in "
// et".
TEST_F(QwkePacketTest, TheLinesFollowTheRemovedControlLinesAndCountInTheBlocks) {
  TestConference main;
  TestMessage m = Msg(1, kLongAuthor, "JOHN SMITH");
  m.more_to = {{"ANN LEE", 0xE1}};  // the addressee gets " et al"
  m.header.to = "A TWENTY-TWO CHAR NAME";
  m.lines = {"\x01MSGID: 1:2/3 abc", std::string(100, 'x'), std::string(20, 'y')};
  // The three stored lines, control line included, hold 17 + 100 + 20 bytes before their
  // separators, so they need two records of 128.
  m.text_records = 2;
  main.messages = {m};
  AddConference(main);
  ASSERT_EQ(Run(), ExtractionOutcome::kContinue);

  const std::vector<PacketMessage> packet = PacketMessages();
  ASSERT_EQ(packet.size(), 1u);
  const std::string head = "To: A TWENTY-TWO CHAR NAME et al" + std::string(1, kSep) +
                           "From: " + kLongAuthor + kSep + kSep;
  EXPECT_EQ(packet[0].header.To(), "A TWENTY-TWO CHAR NAME et");
  EXPECT_EQ(packet[0].text,
            qwkexpect::Padded(head + std::string(100, 'x') + kSep + std::string(20, 'y') + kSep));
  EXPECT_EQ(packet[0].header.BlockCount(), 3);
}

TEST_F(QwkePacketTest, TurnedOffThePacketHasNoLinesAndNoAreaList) {
  Config().QwkExtensions = "N";
  TestConference main;
  main.messages = {Msg(1, kLongAuthor)};
  AddConference(main);
  ASSERT_EQ(Run(), ExtractionOutcome::kContinue);

  const std::vector<PacketMessage> packet = PacketMessages();
  ASSERT_EQ(packet.size(), 1u);
  EXPECT_EQ(packet[0].text, qwkexpect::Padded(std::string("Text of message 1") + kSep));
  EXPECT_FALSE(QwkeForThisCall());
}

// A NetUserType of 2 is enough to refuse the extensions. For an ordinary caller they are on by
// default: an empty or blank setting counts as yes, just as Y in either case does.
TEST_F(QwkePacketTest, ANetworkNodeGetsThePlainPacket) {
  Session().NetUserType = 2;
  EXPECT_FALSE(QwkeForThisCall());
  Session().NetUserType = 0;
  for (const char* setting : {"", "Y", " ", "y"}) {
    Config().QwkExtensions = setting;
    EXPECT_TRUE(QwkeForThisCall()) << "\"" << setting << "\"";
  }
}

// Four places are filled in order. The first is the choice: a for all, p for personal only, g when
// all_is_personal joins personal_only (alone it changes nothing), with w after it if own messages
// are included. Then comes X or O for private mail allowed or not, R if read only, and L, E or N
// for the kind. Personal only, read only echomail thus gives p, O, R, E.
TEST(AreaFlags, ChoiceThenPrivacyReadOnlyAndKind) {
  struct Case {
    AreaFacts facts;
    const char* flags;
  } cases[] = {
      {{}, "aOL"},
      {{.own_included = true, .private_allowed = true}, "awXL"},
      {{.personal_only = true, .read_only = true, .echomail = true}, "pORE"},
      {{.personal_only = true, .all_is_personal = true, .own_included = true, .netmail = true},
       "gwON"},
      {{.all_is_personal = true}, "aOL"},
  };
  for (const Case& c : cases) EXPECT_EQ(AreaFlags(c.facts), c.flags);
}

// The inactive conference gets no AREA line but keeps its number, which is why CHAT is listed as
// 3. CHAT has the default flags, so its "aw" comes from the caller's options; the edited record
// adds X, and R because posting needs 50.
TEST_F(QwkePacketTest, TheAreaListNamesTheConferencesTheCallerTakesWithHisChoices) {
  TestConference main;
  main.alias = "NIGHTOWL";
  main.net_flags = 0x04 | 0x10;  // personal only, own messages not sent
  AddConference(main);
  TestConference idle;
  idle.name = "IDLE";
  idle.active = false;
  AddConference(idle);
  TestConference chat;
  chat.name = "CHAT";
  const int n = AddConference(chat);
  Door().conferences.Edit(n, [](ConferenceRecord& r) {
    r.PrivateAllowed = "Y";
    r.PostSecurity = 50;  // above the caller's 10
  });
  // Written in reverse order so that the expected list shows the bulletins sorted and not in order
  // of creation.
  h.WriteFile("DOOR/BLT-1.3", "bulletin three\r\n");
  h.WriteFile("DOOR/BLT-1.1", "bulletin one\r\n");

  PacketCaller packet_caller;
  ASSERT_EQ(WriteToReaderExt(packet_caller), 0);
  EXPECT_EQ(h.ReadFile("DOOR/TOREADER.EXT"),
            "ALIAS NIGHTOWL\r\n"
            "AREA 1 pOL\r\n"
            "AREA 3 awXRL\r\n"
            "BULL BLT-1.1 Bulletin 1\r\n"
            "BULL BLT-1.3 Bulletin 3\r\n");
}

// The "g" is put together from two places: personal only comes from the packet caller's option
// flags, all-is-personal from the profile's record. No own messages means no "w", and without an
// alias the file has no ALIAS line.
TEST_F(QwkePacketTest, TheCallersDefaultsCountWhereTheConferenceLeavesTheChoiceToThem) {
  TestConference main;  // NetFlags 2: the caller's defaults
  AddConference(main);
  PacketCaller packet_caller;
  packet_caller.OptionFlags = kOptionPersonalOnly | kOptionNoOwnMessages;
  Profile().record.SetMoreFlags(kMoreAllIsPersonal);
  ASSERT_EQ(WriteToReaderExt(packet_caller), 0);
  EXPECT_EQ(h.ReadFile("DOOR/TOREADER.EXT"), "AREA 1 gOL\r\n");
  EXPECT_THAT(Log(), Not(HasSubstr("alias")));
}

}  // namespace
}  // namespace lark::testing
