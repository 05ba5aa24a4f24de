/*
 * Checks the 190-byte header of a stored message, the key made from it, its date forms, and how a
 * new message file gets its name. The header tests compare MsgHeader with the bytes of RawHeader,
 * so a getter and a setter that share a wrong offset can't cover for each other. In the file tests
 * Create starts a file under a temporary LK name, Append fills it, and Publish gives it the first
 * free number from the one asked for. A NewMsgFile that ends unpublished removes its file, so some
 * tests close a block before they look at the folder.
 */
#include "fidonet/message/fido_message.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/crc16.h"
#include "rbbs/msgdir_files.h"
#include "rbbs/rbbs_raw.h"
#include "session/door_context.h"
#include "support/door_harness.h"

namespace lark {
namespace {

// A header assembled byte by byte from the published layout.
std::string RawHeader() {
  std::string r(190, '\0');
  r.replace(0, 8, "Jane Doe");
  r.replace(36, 8, "John Roe");
  r.replace(72, 12, "Hello there!");
  r.replace(144, 20, std::string("25 Dec 26  01:02:03", 19) + '\0');
  int value = 1;
  // The 13 integers from offset 164 on get 257, 514 and so on up to 3341. Field n holds the value
  // n in both its bytes, so a field read at a wrong offset shows another number, whatever the byte
  // order.
  for (size_t offset = 164; offset < 190; offset += 2) rawfile::PutInt16(r, offset, value++ * 257);
  return r;
}

TEST(MsgHeaderTest, ReadsEveryFieldAtItsOffset) {
  MsgHeader h(RawHeader());
  EXPECT_EQ(h.FromUser(), "Jane Doe");
  EXPECT_EQ(h.ToUser(), "John Roe");
  EXPECT_EQ(h.Subject(), "Hello there!");
  // The date comes back with all 20 bytes, its NUL included, while the names and the subject end
  // before theirs.
  EXPECT_EQ(h.DateTime(), std::string("25 Dec 26  01:02:03") + '\0');
  EXPECT_EQ(h.TimesRead(), 257);
  EXPECT_EQ(h.DestNode(), 2 * 257);
  EXPECT_EQ(h.OrigNode(), 3 * 257);
  EXPECT_EQ(h.Cost(), 4 * 257);
  EXPECT_EQ(h.OrigNet(), 5 * 257);
  EXPECT_EQ(h.DestNet(), 6 * 257);
  EXPECT_EQ(h.DestZone(), 7 * 257);
  EXPECT_EQ(h.OrigZone(), 8 * 257);
  EXPECT_EQ(h.DestPoint(), 9 * 257);
  EXPECT_EQ(h.OrigPoint(), 10 * 257);
  EXPECT_EQ(h.ReplyTo(), 11 * 257);
  EXPECT_EQ(h.Attribute(), 12 * 257);
  EXPECT_EQ(h.NextReply(), 13 * 257);
}

TEST(MsgHeaderTest, WritesTheSameBytesFromFreshAndRoundTrips) {
  MsgHeader h;
  EXPECT_EQ(h.record().bytes(), std::string(190, '\0'));
  h.SetFromUser("Jane Doe   ");  // trailing blanks are not stored
  h.SetToUser("John Roe");
  h.SetSubject("Hello there!");
  h.SetDateTime(FidoDateTime("12-25-2026", "01:02:03"));
  // The setters run in the order of the fields on disk, which gives each one the multiple of 257
  // that RawHeader puts there. A call added or moved in between would shift those after it.
  int value = 1;
  h.SetTimesRead(static_cast<int16_t>(value++ * 257));
  h.SetDestNode(static_cast<int16_t>(value++ * 257));
  h.SetOrigNode(static_cast<int16_t>(value++ * 257));
  h.SetCost(static_cast<int16_t>(value++ * 257));
  h.SetOrigNet(static_cast<int16_t>(value++ * 257));
  h.SetDestNet(static_cast<int16_t>(value++ * 257));
  h.SetDestZone(static_cast<int16_t>(value++ * 257));
  h.SetOrigZone(static_cast<int16_t>(value++ * 257));
  h.SetDestPoint(static_cast<int16_t>(value++ * 257));
  h.SetOrigPoint(static_cast<int16_t>(value++ * 257));
  h.SetReplyTo(static_cast<int16_t>(value++ * 257));
  h.SetAttribute(static_cast<uint16_t>(value++ * 257));
  h.SetNextReply(static_cast<int16_t>(value++ * 257));
  EXPECT_EQ(h.record().bytes(), RawHeader());
  EXPECT_EQ(MsgHeader(h.record().bytes()).record().bytes(), RawHeader());
}

TEST(MsgHeaderTest, TextFieldsKeepATerminatingNulAndStopAtTheFirstOne) {
  MsgHeader h;
  // The name field has 36 bytes and the subject 72, so 40 and 80 characters are cut to 35 and 71
  // to leave room for the NUL.
  h.SetFromUser(std::string(40, 'A'));
  h.SetSubject(std::string(80, 's'));
  EXPECT_EQ(h.record().Raw(0, 36), std::string(35, 'A') + '\0');
  EXPECT_EQ(h.FromUser().size(), kFidoNameMaxText);
  EXPECT_EQ(h.record().Raw(72, 72), std::string(71, 's') + '\0');
  EXPECT_EQ(h.record().Raw(36, 36), std::string(36, '\0'));  // the next field untouched

  // What a tosser leaves after the NUL is not part of the name.
  std::string raw(190, '\0');
  // The length 14 is needed, as the literal would otherwise end after Bob, without the junk that
  // this check is about.
  raw.replace(36, 14, std::string("Bob\0junk after", 14));
  EXPECT_EQ(MsgHeader(raw).ToUser(), "Bob");
}

TEST(MessageKeyTest, CrcOfTheUpperCasedKeyTextStoredHighByteFirst) {
  EXPECT_EQ(Crc16Xmodem("123456789"), 0x31C3);  // the published check value
  EXPECT_EQ(Crc16Xmodem("ABC"), 0x3994);
  const int16_t key = MessageKeyOfText("abc");
  // The CRC of ABC is 0x3994 and the key is the same with its bytes swapped. PutInt16 stores the
  // low byte first, so the CRC's high byte, 39, comes first on disk. The cast is there because
  // 0x9439 is negative as an int16_t.
  EXPECT_EQ(static_cast<uint16_t>(key), 0x9439);
  std::string stored(2, '\0');
  rawfile::PutInt16(stored, 0, key);
  EXPECT_EQ(stored, "\x39\x94");
}

TEST(MessageKeyTest, TakesSixteenBytesOfEachNameAndTheTrimmedDate) {
  MsgHeader h(RawHeader());
  // Both names and the subject fill 16 bytes each, padded with the header's NULs and not with
  // blanks. The date adds its 19 characters without a NUL, which makes 3 * 16 + 19 = 67 bytes.
  std::string text = std::string("JANE DOE", 8) + std::string(8, '\0') + "JOHN ROE" +
                     std::string(8, '\0') + "HELLO THERE!" + std::string(4, '\0') +
                     "25 DEC 26  01:02:03";
  EXPECT_EQ(static_cast<uint16_t>(MessageKey(h)), static_cast<uint16_t>(MessageKeyOfText(text)));

  MsgHeader longer(RawHeader());
  // "Hello there! and" is exactly 16 characters long, so the two subjects part after the bytes
  // that the key takes in.
  longer.SetSubject("Hello there! and much more after byte sixteen");
  MsgHeader other_tail(longer.record().bytes());
  other_tail.SetSubject("Hello there! and something else entirely");
  EXPECT_EQ(MessageKey(longer), MessageKey(other_tail));

  MsgHeader lower(RawHeader());
  lower.SetFromUser("jane doe");
  EXPECT_EQ(MessageKey(lower), MessageKey(h));

  MsgHeader later(RawHeader());
  later.SetDateTime(FidoDateTime("12-25-2026", "01:02:04"));
  EXPECT_NE(MessageKey(later), MessageKey(h));
}

TEST(FidoDateTest, DateTimeFormsAreTwentyBytes) {
  struct Case {
    const char* date;
    const char* time;
    std::string expected;
  } cases[] = {
      {"12-25-2026", "01:02:03", std::string("25 Dec 26  01:02:03") + '\0'},
      {"01-05-1999", "23:59:00", std::string("05 Jan 99  23:59:00") + '\0'},
      {"13-05-1999", "23:59:00", std::string("05     99  23:59:00") + '\0'},
  };
  // Month 13 has no name, and three blanks take its place so that the width stays at 20 bytes.
  for (const Case& c : cases) {
    EXPECT_EQ(FidoDateTime(c.date, c.time), c.expected) << c.date;
    EXPECT_EQ(FidoDateTime(c.date, c.time).size(), kFidoDateTimeWidth);
  }
  LocalDateTime t{2026, 7, 4, 9, 8, 7};
  EXPECT_EQ(FidoDateTime(t), std::string("04 Jul 26  09:08:07") + '\0');
}

// A day or month that can't be read comes from today: "00 Xyz 07" keeps its year 07 but becomes
// 12-24, and "1:2" gives day 1 in today's month. A missing year becomes 00, not today's 26, and a
// missing time 00:00.
TEST(FidoDateTest, MsgDateAndMsgTimeReadTheStoredForm) {
  const LocalDateTime today{2026, 12, 24, 0, 0, 0};
  struct Case {
    std::string stored;
    const char* date;
    const char* time;
  } cases[] = {
      {std::string("25 Dec 26  01:02:03") + '\0', "12-25-26", "01:02"},
      {"05 jan 99  23:59:00", "01-05-99", "23:59"},
      {"00 Xyz 07  12:00:00", "12-24-07", "12:00"},
      {"", "12-24-00", "00:00"},
      {"no date at all", "12-24-00", "00:00"},
      {"1:2", "12-01-00", "00:00"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MsgDate(c.stored, today), c.date) << c.stored;
    EXPECT_EQ(MsgTime(c.stored), c.time) << c.stored;
  }
}

class MsgFileTest : public ::testing::Test {
 protected:
  std::string Create(int number) {
    NewMsgFile file;
    std::string path;
    std::vector<std::string> not_plain;
    EXPECT_EQ(file.Create("C:\\ECHO\\"), 0);
    EXPECT_EQ(file.file()->Append("new"), 0);
    // Publish changes number to the one it really used, which can be higher than the one asked
    // for; created keeps it for the test.
    EXPECT_EQ(file.Publish(&number, &path, &not_plain), 0);
    created = number;
    return path;
  }
  // The names in the folder.
  std::vector<std::string> Names(const testing::DoorHarness& board) const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(board.HostPath("ECHO")))
      names.push_back(e.path().filename().string());
    // directory_iterator gives the names in no fixed order, so they are sorted before a test
    // compares them.
    std::sort(names.begin(), names.end());
    return names;
  }
  testing::DoorHarness h;
  int created = 0;
};

TEST_F(MsgFileTest, NewFileTakesTheCaseOfTheDirectoryOrTheSetting) {
  struct Case {
    std::vector<std::string> existing;
    const char* setting;
    const char* expected;
  } cases[] = {
      {{}, "", "C:\\ECHO\\5.MSG"},
      {{}, "L", "C:\\ECHO\\5.msg"},
      {{"1.msg", "3.msg", "NOTE.MSG"}, "", "C:\\ECHO\\5.msg"},
      {{"2.MSG", "4.MSG"}, "L", "C:\\ECHO\\5.MSG"},
      {{"2.msg", "4.MSG"}, "L", "C:\\ECHO\\5.MSG"},  // the highest file decides
  };
  for (const Case& c : cases) {
    testing::DoorHarness fresh;
    Config().MsgFileCase = c.setting;
    fresh.WriteFile("ECHO/.keep", "");
    for (const std::string& name : c.existing) fresh.WriteFile("ECHO/" + name, "old");
    NewMsgFile file;
    std::string path;
    int number = 5;
    std::vector<std::string> not_plain;
    ASSERT_EQ(file.Create("C:\\ECHO\\"), 0);
    ASSERT_EQ(file.Publish(&number, &path, &not_plain), 0);
    EXPECT_EQ(path, c.expected);
    EXPECT_TRUE(fresh.Exists(std::string("ECHO/") + path.substr(8)));
  }
}

TEST_F(MsgFileTest, AnExistingNumberIsNeverOverwritten) {
  h.WriteFile("ECHO/7.msg", "a tosser's message");
  EXPECT_EQ(Create(7), "C:\\ECHO\\8.msg");
  EXPECT_EQ(created, 8);
  EXPECT_EQ(h.ReadFile("ECHO/7.msg"), "a tosser's message");
  EXPECT_EQ(h.ReadFile("ECHO/8.msg"), "new");
}

// New messages start at 2 (1.MSG is the tosser's high-water mark) and end
// at 4096, the highest number the door reads; a taken name is passed over,
// and one that is no plain file is reported.
TEST_F(MsgFileTest, NumbersRunFromTwoToTheHighestTheDoorReads) {
  struct Case {
    int start;
    std::vector<int> taken;
    bool link_at_start;
    int result;
    int number;  // when created
  } cases[] = {
      {0, {}, false, 0, 2},
      {1, {}, false, 0, 2},
      {1, {2, 3}, false, 0, 4},
      {2, {}, true, 0, 3},
      {4095, {4095}, false, 0, 4096},
      {4096, {4096}, false, kFileAlreadyExists, 0},
      {4096, {}, true, kFileAlreadyExists, 0},
      {4097, {}, false, kFileAlreadyExists, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("from " + std::to_string(c.start));
    testing::DoorHarness fresh;
    fresh.WriteFile("ECHO/.keep", "");
    for (int n : c.taken) fresh.WriteFile("ECHO/" + std::to_string(n) + ".MSG", "taken");
    const std::string link = std::to_string(c.start) + ".MSG";
    if (c.link_at_start) {
      // The link leads nowhere, but its name is taken all the same. Publish has to step past it
      // and list it in not_plain.
      ASSERT_EQ(symlink("nowhere", fresh.HostPath("ECHO/" + link).c_str()), 0);
    }
    std::string path;
    std::vector<std::string> not_plain;
    int number = c.start;
    {
      NewMsgFile file;
      ASSERT_EQ(file.Create("C:\\ECHO\\"), 0);
      EXPECT_EQ(file.Publish(&number, &path, &not_plain), c.result);
    }
    EXPECT_EQ(not_plain, c.link_at_start ? std::vector<std::string>{"C:\\ECHO\\" + link}
                                         : std::vector<std::string>{});
    // With 4096 taken, or a start above it, no number is left. Publish must then fail without
    // going on to 4097.
    if (c.result != kOk) {
      EXPECT_FALSE(fresh.Exists("ECHO/4097.MSG"));
      EXPECT_FALSE(fresh.Exists("ECHO/LK.1")) << "the unfinished file is removed";
      continue;
    }
    EXPECT_EQ(number, c.number);
    EXPECT_EQ(path, "C:\\ECHO\\" + std::to_string(c.number) + ".MSG");
    EXPECT_TRUE(fresh.Exists("ECHO/" + std::to_string(c.number) + ".MSG"));
    for (int n : c.taken) EXPECT_EQ(fresh.ReadFile("ECHO/" + std::to_string(n) + ".MSG"), "taken");
  }
}

// While a new message is written no *.MSG name shows it; it appears whole
// under its number, and one never published leaves nothing.  A leftover of a
// writer cut off is passed over and left alone.
TEST_F(MsgFileTest, ANewMessageAppearsOnlyWhole) {
  h.WriteFile("ECHO/2.MSG", "old");
  h.WriteFile("ECHO/LK.1", "left by a writer cut off");
  {
    NewMsgFile file;
    ASSERT_EQ(file.Create("C:\\ECHO\\"), 0);
    ASSERT_EQ(file.file()->Append("half of it"), 0);
    // The leftover holds LK.1, so this writer moves on to LK.2.
    EXPECT_EQ(Names(h), (std::vector<std::string>{"2.MSG", "LK.1", "LK.2"}));
    ASSERT_EQ(file.file()->Append(", then the rest"), 0);
    int number = 2;
    std::string path;
    std::vector<std::string> not_plain;
    ASSERT_EQ(file.Publish(&number, &path, &not_plain), 0);
    EXPECT_EQ(path, "C:\\ECHO\\3.MSG");
  }
  EXPECT_EQ(h.ReadFile("ECHO/3.MSG"), "half of it, then the rest");
  EXPECT_EQ(h.ReadFile("ECHO/LK.1"), "left by a writer cut off");
  {
    NewMsgFile unfinished;
    ASSERT_EQ(unfinished.Create("C:\\ECHO\\"), 0);
    ASSERT_EQ(unfinished.file()->Append("never posted"), 0);
  }
  // LK.2 went with the unpublished object, while LK.1, which that object did not make, is still
  // there.
  EXPECT_EQ(Names(h), (std::vector<std::string>{"2.MSG", "3.MSG", "LK.1"}));
}

TEST_F(MsgFileTest, ReadsAHeaderWhateverTheNameCase) {
  h.WriteFile("ECHO/3.msg", RawHeader() + "text\r");
  MsgHeader header;
  int64_t length = 0;
  ASSERT_EQ(ReadMsgHeader("C:\\ECHO\\", 3, &header, &length), 0);
  EXPECT_EQ(header.FromUser(), "Jane Doe");
  // The length is that of the whole file: 190 bytes of header and the 5 characters of text.
  EXPECT_EQ(length, 195);
  // A number without a file gives a nonzero result, and the length argument can be left out.
  EXPECT_EQ(ReadMsgHeader("C:\\ECHO\\", 4, &header), 53);
}

}  // namespace
}  // namespace lark
