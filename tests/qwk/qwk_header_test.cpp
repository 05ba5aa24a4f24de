/*
 * Tests the translation of an RBBS-PC message header into the 128-byte header of a packet message.
 * Each test builds a raw source header, wraps it in RbbsMessageHeader and passes it to
 * FillQwkHeader with the values that do not come from the source: conference, logical number,
 * addressee count and caller's name. The results are compared as bytes or fields with expectations
 * put together separately. The block count and net tag are not settled here; they depend on the
 * text that is written later.
 */
#include "qwk/qwk_header.h"

#include <string>

#include <gtest/gtest.h>

#include "qwk_expect.h"
#include "session/door_context.h"
#include "support/door_harness.h"

namespace lark {
namespace {

using qwkexpect::Block;

RbbsMessageHeader Source(const rawfile::Header& raw) { return RbbsMessageHeader(raw.Bytes()); }

// Conference 3 and logical number 9 differ so that a mix-up between them shows. The caller's name
// matters only for personal messages addressed to the sysop.
QwkHeaderFill Fill(int header_count = 1, bool personal = false) {
  QwkHeaderFill fill;
  fill.conference = 3;
  fill.header_count = header_count;
  fill.personal = personal;
  fill.logical_number = 9;
  fill.caller_first_name = "Mary";
  fill.caller_last_name = "Smith";
  return fill;
}

TEST(QwkHeaderTest, WholeBlockFromAnRbbsHeader) {
  rawfile::Header raw;
  raw.number = 42;
  raw.from = "John Doe";
  raw.to = "Jane Roe";
  raw.time = "09:05:33";
  raw.date = "12-31-93";
  raw.subject = "Meeting notes";
  raw.password = "SECRETPASSWORD1";
  QwkMessageHeader header = FillQwkHeader(Source(raw), Fill());

  Block expected;
  expected.number = "42";
  expected.date = "12-31-93";
  expected.time = "09:05";
  expected.to = "JANE ROE";
  expected.from = "JOHN DOE";
  expected.subject = "MEETING NOTES";
  expected.password = "SECRETPASSWO";  // cut to 12
  // The length of the text is not known yet, so the count is 0 until the message is written.
  expected.blocks = 0;
  expected.conference = 3;
  expected.logical = 9;
  EXPECT_EQ(header.bytes(), expected.Bytes());
  EXPECT_EQ(header.ConferenceNumber(), 3);
  EXPECT_EQ(header.LogicalNumber(), 9);
  EXPECT_EQ(header.NetTag(), ' ');
}

// Three things decide the status: a password that starts with "!", the private mark "*" and a
// filled received field. The password outranks the private mark, so '*' with "!KEY" and a receipt
// gives '^' and not '+'. "KEY!" does not count, as the "!" must come first. A received field of
// blanks and NULs means not received, and an unknown status such as 'x' is treated as public.
TEST(QwkHeaderTest, StatusFromPrivacyPasswordAndReceipt) {
  const std::string not_received(6, '\0');
  const std::string blank_received = std::string(3, ' ') + std::string(3, '\0');
  const std::string received("\x0C\x1F\x5D\x0A\x0B\x0C", 6);
  struct Case {
    char status;
    std::string password, received;
    char expected;
  } cases[] = {
      {'*', "", not_received, '*'},   {'*', "", received, '+'},
      {' ', "", not_received, ' '},   {' ', "", received, '-'},
      {'x', "", blank_received, ' '}, {' ', "!KEY", not_received, '!'},
      {' ', "!KEY", received, '^'},   {'*', "!KEY", received, '^'},
      {' ', "KEY!", received, '-'},
  };
  for (const Case& c : cases) {
    rawfile::Header raw;
    raw.status = c.status;
    raw.password = c.password;
    raw.received = c.received;
    EXPECT_EQ(FillQwkHeader(Source(raw), Fill()).Status(), c.expected)
        << "'" << c.status << "' " << c.password;
  }
}

// SYSOP gives way to the caller's name only if the whole name matches, in either case, and the
// message is personal. " et al" is added after that for more than one header, and the field is cut
// last: 22 characters plus " et al" make 28, of which 25 stay.
TEST(QwkHeaderTest, AddresseeRules) {
  struct Case {
    std::string to;
    int header_count;
    bool personal;
    std::string expected;  // the 25-byte field
  } cases[] = {
      {"jane roe", 1, false, "JANE ROE"},
      {"Sysop", 1, true, "MARY SMITH"},
      {"SYSOP", 1, false, "SYSOP"},
      {"SYSOPS", 1, true, "SYSOPS"},
      {"TEN CHARS!", 3, false, "TEN CHARS! et al"},
      {"ABCDEFGHIJKLMNOPQRSTUV", 2, false, "ABCDEFGHIJKLMNOPQRSTUV et"},  // 22 characters
      {"sysop", 2, true, "MARY SMITH et al"},
  };
  for (const Case& c : cases) {
    rawfile::Header raw;
    raw.to = c.to;
    QwkMessageHeader header = FillQwkHeader(Source(raw), Fill(c.header_count, c.personal));
    // The expected text is laid over 25 blanks, so leftovers behind a short name would fail the
    // comparison too.
    std::string field(25, ' ');
    field.replace(0, c.expected.size(), c.expected);
    EXPECT_EQ(header.bytes().substr(21, 25), field) << c.to;
  }
}

// One mark, "RE:" or "(R)", is taken off the front only. The blank after it stays, which is why
// "RE: lunch" becomes " LUNCH". Without its colon, "Re" is an ordinary word.
TEST(QwkHeaderTest, SubjectLosesReplyMark) {
  struct Case {
    std::string subject, expected;
  } cases[] = {
      {"RE: lunch", " LUNCH"},
      {"re:lunch", "LUNCH"},
      {"(R)Lunch", "LUNCH"},
      {"(r) lunch", " LUNCH"},
      {"Re lunch", "RE LUNCH"},
      {"lunch RE:", "LUNCH RE:"},
      {"RE:", ""},
  };
  for (const Case& c : cases) {
    rawfile::Header raw;
    raw.subject = c.subject;
    QwkMessageHeader header = FillQwkHeader(Source(raw), Fill());
    std::string field(25, ' ');
    field.replace(0, c.expected.size(), c.expected);
    EXPECT_EQ(header.bytes().substr(71, 25), field) << c.subject;
  }
}

TEST(QwkHeaderTest, FromIsCutToItsField) {
  rawfile::Header raw;
  raw.from = "Bartholomew Fitzgerald-Smythe";  // 29 characters
  EXPECT_EQ(FillQwkHeader(Source(raw), Fill()).bytes().substr(46, 25), "BARTHOLOMEW FITZGERALD-SM");
}

// This form takes the caller's name from Session(). Its arguments after the header are conference,
// header count, personal and logical number; three of them are integers, so 5, 1 and 2 are chosen
// to differ.
TEST(QwkHeaderTest, SessionFormUsesTheCallersName) {
  testing::DoorHarness door;
  Session().FirstName = "Ann";
  Session().LastName = "Lee";
  rawfile::Header raw;
  raw.to = "SYSOP";
  QwkMessageHeader header = FillQwkHeader(Source(raw), 5, 1, true, 2);
  EXPECT_EQ(header.To(), "ANN LEE");
  EXPECT_EQ(header.ConferenceNumber(), 5);
  EXPECT_EQ(header.LogicalNumber(), 2);
}

}  // namespace
}  // namespace lark
