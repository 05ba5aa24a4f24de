// Replies whose text opens with long header lines: what is taken into the
// posted header, what stays text, and that the lines give the caller
// nothing he could not post without them.
#include <gtest/gtest.h>

#include <string>

#include "reply_run_fixture.h"

namespace lark::replytest {
namespace {

const std::string kSep = "\xE3";
const std::string kSubject50 = "Fifty characters of subject, exactly as typed. 123";

class QwkeReplyTest : public ReplyRunTest {
 protected:
  // A caller whose name does not fit the 25 characters of a QWK header.
  void LongName() {
    Session().FirstName = "Bartholomew";
    Session().LastName = "Fitzgerald-Johnson";
  }
};

TEST_F(QwkeReplyTest, TheLinesGoIntoTheHeaderCutToTheBaseAndOutOfTheText) {
  LongName();
  ReplyBlock r;
  r.from = "BARTHOLOMEW FITZGERALD-JOHNSON";  // cut to 25 in the header
  r.to = "Maximilian Abercrombie-Whi";
  r.subject = kSubject50;
  ASSERT_EQ(kSubject50.size(), 50u);
  const std::string text =
      Joined({"To: Maximilian Abercrombie-Whitfield", "From: Bartholomew Fitzgerald-Johnson",
              "Subject: " + kSubject50, "", "The body.", "To: not a header line"});
  ReplyRunSummary summary = Run(r.Bytes(text));
  EXPECT_EQ(summary.posted, 1);
  EXPECT_EQ(summary.notices, 0);

  auto messages = Messages("BBS/MAINM.DEF");
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(Field(messages[0].header, 5, 31), "BARTHOLOMEW FITZGERALD-JOHNSON");
  EXPECT_EQ(Field(messages[0].header, 36, 22), "MAXIMILIAN ABERCROMBIE");
  EXPECT_EQ(Subject(messages[0]), "FIFTY CHARACTERS OF SUBJE");
  EXPECT_EQ(Text(messages[0]), Joined({"The body.", "To: not a header line"}));
}

TEST_F(QwkeReplyTest, WithoutTheLinesALongNameCutByTheHeaderIsNotTheCallers) {
  LongName();
  ReplyBlock r;
  r.from = "BARTHOLOMEW FITZGERALD-JOHNSON";
  EXPECT_EQ(Run(r.Bytes(Joined({"The body."}))).notices, 1);
  EXPECT_TRUE(Messages("BBS/MAINM.DEF").size() == 1u &&
              Field(Messages("BBS/MAINM.DEF")[0].header, 5, 31) == "LARKSPUR");
}

// A reply posted with the conventions on, and then again with them off:
// where the lines are not taken, both posts are the same.
struct HostileCase {
  const char* name;
  std::string from;  // the header's From
  std::string text;
  bool as_plain;            // posted as without the conventions
  std::string posted_from;  // empty: returned as a notice
  std::string posted_subject;
  std::string posted_text;  // checked where the lines were taken
};

class HostileLinesTest : public QwkeReplyTest, public ::testing::WithParamInterface<HostileCase> {};

TEST_P(HostileLinesTest, PostNothingTheCallerCouldNotPostWithoutThem) {
  const HostileCase& c = GetParam();
  ReplyBlock r;
  r.from = c.from;
  r.subject = "HEADER SUBJECT";
  Run(r.Bytes(c.text));
  Config().QwkExtensions = "N";
  Run(r.Bytes(c.text));
  auto messages = Messages("BBS/MAINM.DEF");
  ASSERT_EQ(messages.size(), 2u);
  const postcheck::StoredMessage& qwke = messages[0];
  const postcheck::StoredMessage& plain = messages[1];
  // Names and subject, and the text.
  EXPECT_EQ(qwke.header.substr(5, 95) == plain.header.substr(5, 95) && Text(qwke) == Text(plain),
            c.as_plain);
  if (c.posted_from.empty()) {
    EXPECT_EQ(Field(qwke.header, 5, 31), "LARKSPUR");  // the notice
    return;
  }
  EXPECT_EQ(Field(qwke.header, 5, 31), c.posted_from);
  EXPECT_EQ(Field(qwke.header, 75, 25), c.posted_subject);
  if (!c.as_plain) {
    EXPECT_EQ(Text(qwke), c.posted_text);
  }
}

const std::string kLong(10000, 'x');

INSTANTIATE_TEST_SUITE_P(
    Cases, HostileLinesTest,
    ::testing::Values(HostileCase{"AFromLineNamingAnotherCallerStaysText", "JOHN SMITH",
                                  Joined({"From: Jane Doe", "", "Hi"}), true, "JOHN SMITH",
                                  "HEADER SUBJECT", ""},
                      HostileCase{"ItCannotMakeAForeignHeaderTheCallers", "JANE DOE",
                                  Joined({"From: Jane Doe", "Hi"}), true, "", "", ""},
                      HostileCase{"TheCallersOwnNameInALineIsHisToUse", "JANE DOE",
                                  Joined({"From: John Smith", "Hi"}), false, "JOHN SMITH",
                                  "HEADER SUBJECT", Joined({"Hi"})},
                      HostileCase{"ATenThousandCharacterLineIsNoHeaderLine", "JOHN SMITH",
                                  Joined({"Subject: " + kLong, "Hi"}), true, "JOHN SMITH",
                                  "HEADER SUBJECT", ""},
                      HostileCase{"ALongButWholeLineIsCutToTheField", "JOHN SMITH",
                                  Joined({"Subject: " + std::string(3000, 's'), "Hi"}), false,
                                  "JOHN SMITH", std::string(25, 'S'), Joined({"Hi"})},
                      HostileCase{"ALineWithoutItsEndStaysText", "JOHN SMITH", "Subject: no end",
                                  true, "JOHN SMITH", "HEADER SUBJECT", ""}),
    [](const ::testing::TestParamInfo<HostileCase>& info) { return std::string(info.param.name); });

// A *.MSG conference holds 36-character names and 72-character subjects:
// the lines give them whole.
TEST_F(QwkeReplyTest, AMessageDirectoryReplyTakesTheFullSubjectAndNames) {
  Door().conferences.Edit(3, [](ConferenceRecord& r) { r.PrivateAllowed = "Y"; });
  LongName();
  ReplyBlock r;
  r.conference = "3";
  r.from = "Bartholomew Fitzgerald-Johnson";
  r.to = "Maximiliana Wilhelmina Abercrombie";
  r.subject = kSubject50;
  Run(r.Bytes(
      Joined({"To: Maximiliana Wilhelmina Abercrombie", "From: Bartholomew Fitzgerald-Johnson",
              "Subject: " + kSubject50, "", "The body."})));
  const std::string file = h.ReadFile("BBS/FILES/2.MSG");
  ASSERT_GT(file.size(), 190u);
  EXPECT_EQ(TrimFieldRight(file.substr(0, 36)), "Bartholomew Fitzgerald-Johnson");
  EXPECT_EQ(TrimFieldRight(file.substr(36, 36)), "Maximiliana Wilhelmina Abercrombie");
  EXPECT_EQ(TrimFieldRight(file.substr(72, 72)), kSubject50);
  EXPECT_EQ(file.substr(190, 10), "The body.\r");
}

TEST_F(QwkeReplyTest, TurnedOffTheLinesAreText) {
  Config().QwkExtensions = "N";
  ReplyBlock r;
  const std::string text = Joined({"Subject: " + kSubject50, "", "Body"});
  Run(r.Bytes(text));
  auto messages = Messages("BBS/MAINM.DEF");
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(Subject(messages[0]), "HELLO                    ");
  EXPECT_EQ(Text(messages[0]), text);
}

}  // namespace
}  // namespace lark::replytest
