/*
 * Checks the two layers that turn a protocol file into entries. ProtocolItemReader splits the text
 * into items, as text or as numbers, and moves on with each call; ParseProtocolFile gathers those
 * items by thirteens into ProtocolEntry records. ReadProtocolFile adds the file access through the
 * door's environment and tells by its result whether the file could be read. The parser keeps what
 * the file holds, including entries behind the "N" one, and leaves it to later code to decide what
 * is offered.
 */
#include "profile/protocol_list.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "qwk/qwk_temp_door.h"

namespace lark {
namespace {

using testing::QwkFixture;
using testing::QwkTempDoor;

std::vector<std::string> TextItems(std::string_view text) {
  ProtocolItemReader reader(text);
  std::vector<std::string> items;
  // One string serves all the calls, so an empty item must overwrite the text before it: in "a,,c"
  // a leftover "a" would show up as the second item.
  std::string item;
  while (reader.NextText(&item)) items.push_back(item);
  return items;
}

TEST(ProtocolItemReaderTest, ItemsAsInputHashReadsThem) {
  struct Case {
    std::string text;
    std::vector<std::string> items;
  } cases[] = {
      {"a,b,c", {"a", "b", "c"}},
      {"  a  ,  b", {"a", "b"}},                      // blanks around unquoted items go
      {"a,,c", {"a", "", "c"}},                       // empty item between commas
      {"\"x, y\",z", {"x, y", "z"}},                  // commas inside quotes
      {"\"  pad  \",z", {"  pad  ", "z"}},            // quoted blanks stay
      {"\"q\"junk,z", {"q", "z"}},                    // text after the quote is dropped
      {"\"two\r\nlines\",z", {"two\r\nlines", "z"}},  // a quoted item spans lines
      {"a\r\nb\nc\rd", {"a", "b", "c", "d"}},         // line ends separate
      {"a,\r\n\r\nb", {"a", "b"}},                    // blank lines are skipped
      {"\"\",\"\"", {"", ""}},                        // quoted empty items
      {"\"open to the end", {"open to the end"}},
      {"a,b\x1a,c", {"a", "b"}},  // Ctrl-Z ends the file
      {"", {}},
      {"  \r\n ", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(TextItems(c.text), c.items) << c.text;
}

TEST(ProtocolItemReaderTest, NumbersEndAtABlank) {
  ProtocolItemReader reader("  10  ,\"25\",x7, 3 4,next");
  // The start value is one that no item in the text yields, so the first check proves that the
  // call stored something.
  int value = -1;
  std::string text;
  ASSERT_TRUE(reader.NextNumber(&value));
  EXPECT_EQ(value, 10);
  ASSERT_TRUE(reader.NextNumber(&value));
  EXPECT_EQ(value, 25);
  // "x7" is still taken as an item: the call succeeds and stores 0 over the earlier 25. False is
  // kept for the end of the text.
  ASSERT_TRUE(reader.NextNumber(&value));
  EXPECT_EQ(value, 0);  // not a number
  // The blank after 3 ends the number, and the rest of " 3 4" is not dropped: the next call gets
  // "4" as an item of its own.
  ASSERT_TRUE(reader.NextNumber(&value));
  EXPECT_EQ(value, 3);
  ASSERT_TRUE(reader.NextText(&text));
  EXPECT_EQ(text, "4");
  ASSERT_TRUE(reader.NextText(&text));
  EXPECT_EQ(text, "next");
  EXPECT_FALSE(reader.NextNumber(&value));
}

TEST(ProtocolFileTest, ReadsTheSampleFileInThirteenItemEntries) {
  std::vector<ProtocolEntry> entries = ParseProtocolFile(QwkFixture("LKSP.PRO"));
  // ASSERT, because the checks below index entries up to 7.
  ASSERT_EQ(entries.size(), 9u);
  for (const ProtocolEntry& entry : entries) EXPECT_EQ(entry.ItemCount, kProtocolItems);

  const ProtocolEntry& sysop_zmodem = entries[2];
  EXPECT_EQ(sysop_zmodem.Name, "Z) Zmodem (sysop, 8K blocks)");
  EXPECT_EQ(sysop_zmodem.MinSecurity, 100);
  EXPECT_EQ(sysop_zmodem.Kind, "E");
  EXPECT_EQ(sysop_zmodem.DataFormat, "8");
  EXPECT_EQ(sysop_zmodem.Connection, "R");
  EXPECT_EQ(sysop_zmodem.Efficiency, "1.05");
  EXPECT_EQ(sysop_zmodem.LogCheck, "1=E");
  EXPECT_EQ(sysop_zmodem.SendCommand, "DSZ port [PORT#] speed [CBAUD] sz -w [FILE]");
  EXPECT_EQ(sysop_zmodem.ReceiveCommand, "DSZ port [PORT#] speed [CBAUD] rz [FILE]");

  const ProtocolEntry& kermit = entries[4];
  EXPECT_EQ(kermit.Name, "K) Kermit, 8 bit");
  EXPECT_EQ(kermit.MinSecurity, 5);
  EXPECT_EQ(kermit.Flags, "F");
  EXPECT_EQ(kermit.Efficiency, "");
  EXPECT_EQ(kermit.SendCommand, "KERMIT -s [FILE] -l [PORT]");

  const ProtocolEntry& batch = entries[6];
  EXPECT_EQ(batch.Name, "B) Ymodem-Batch\r\n(1K blocks)");
  // The name was quoted across a line end. For showing, CR and LF each become a blank, hence the
  // two blanks before the bracket.
  EXPECT_EQ(ProtocolShownName(batch), "B) Ymodem-Batch  (1K blocks)");
  EXPECT_EQ(ProtocolLetter(batch), 'B');
  EXPECT_EQ(batch.ReceiveCommand, "DSZ port [PORT#] rb");
  // This is the end marker, yet the parser read on: it is the eighth of nine entries.
  EXPECT_EQ(ProtocolLetter(entries[7]), 'N');
}

TEST(ProtocolFileTest, AnEntryCutShortKeepsWhatWasRead) {
  std::vector<ProtocolEntry> entries = ParseProtocolFile(
      "\"z) lower\",0,E,,,,,,1,,,\"sz [FILE]\",\"rz\"\r\n\"Y) cut\",0,E,,,,,,1,,,\"sb "
      "[FILE]\"\r\n");
  ASSERT_EQ(entries.size(), 2u);
  // The letter comes from the start of the name and is upper-cased, so "z) lower" gives 'Z'.
  EXPECT_EQ(ProtocolLetter(entries[0]), 'Z');
  // The text ends after the send command, the twelfth item. The count tells such an entry from a
  // full one, as an empty ReceiveCommand alone would not.
  EXPECT_EQ(entries[1].ItemCount, 12);
  EXPECT_EQ(entries[1].SendCommand, "sb [FILE]");
  EXPECT_EQ(entries[1].ReceiveCommand, "");
  EXPECT_TRUE(ParseProtocolFile("").empty());
}

TEST(ProtocolFileTest, ReadsThroughTheDoorsFiles) {
  QwkTempDoor door;
  door.dir.Write("LKSP.PRO", QwkFixture("LKSP.PRO"));
  std::vector<ProtocolEntry> entries;
  // The path is in lower case and the file was written in upper case; the lookup must match them
  // as DOS does.
  EXPECT_TRUE(ReadProtocolFile(door.env(), "C:\\lksp.pro", &entries));
  EXPECT_EQ(entries.size(), 9u);
  EXPECT_FALSE(ReadProtocolFile(door.env(), "C:\\NONE.PRO", &entries));
  // The vector still held nine entries from the read before, so a failed read has to empty it.
  EXPECT_TRUE(entries.empty());
  EXPECT_FALSE(ReadProtocolFile(door.env(), "", &entries));
}

}  // namespace
}  // namespace lark
