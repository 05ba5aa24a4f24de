/*
 * Checks how a reply file is cut into single replies and how the network trailer at the end of a
 * text is found. The fixture writes the built bytes to disk, opens them through Files() and walks
 * them with a reader: Next fills an entry, ReadText fetches its text when wanted, and Skip leads
 * on to the next header. The tests compare the entries' block counts and their byte offsets, which
 * run from the start of the file, packet block included.
 */
#include "reply/reply_reader.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "reply/net_trailer.h"
#include "reply_test_support.h"
#include "session/door_context.h"
#include "support/door_harness.h"

namespace lark {
namespace {

using replytest::PacketBlock;
using replytest::ReplyBlock;

class ReplyReaderTest : public ::testing::Test {
 protected:
  // The entries a reader finds in `bytes`, with the text of each.
  std::vector<ReplyEntry> Read(const std::string& bytes,
                               std::vector<std::string>* texts = nullptr) {
    h.WriteFile("DOOR/TESTBBS.MSG", bytes);
    std::unique_ptr<File> file;
    EXPECT_EQ(Files().OpenFile("TESTBBS.MSG", OpenMode::kInput, &file), 0);
    ReplyReader reader(*file);
    EXPECT_EQ(reader.Open(), 0);
    std::vector<ReplyEntry> entries;
    ReplyEntry entry;
    while (reader.Next(&entry)) {
      entries.push_back(entry);
      if (texts) {
        std::string text;
        EXPECT_EQ(reader.ReadText(entry, 0, 1000000, &text), 0);
        texts->push_back(text);
      }
      // Skip is called whether or not the text was read, so a walk without `texts` still reaches
      // the next header.
      reader.Skip(entry);
      if (entries.size() > 100) break;  // a reader that does not advance
    }
    // A reader stuck on one entry leaves the loop at 101 entries and is then expected to fail
    // here, instead of hanging the test.
    EXPECT_TRUE(reader.AtEnd());
    return entries;
  }

  testing::DoorHarness h;
};

TEST_F(ReplyReaderTest, RepliesFollowOneAnother) {
  ReplyBlock a, b;
  b.conference = "   12";
  std::vector<std::string> texts;
  auto entries = Read(PacketBlock() + a.Bytes(std::string(200, 'a')) + b.Bytes("b"), &texts);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].conference, 1);
  EXPECT_EQ(entries[0].blocks, 3);
  EXPECT_EQ(entries[0].text_blocks, 2);
  EXPECT_EQ(texts[0].substr(0, 200), std::string(200, 'a'));
  EXPECT_EQ(entries[1].conference, 12);
  // The packet block, the first header, its two text blocks and the second header come before this
  // text: 1 + 1 + 2 + 1 = 5 blocks.
  EXPECT_EQ(entries[1].text_offset, 128 * 5);
  EXPECT_EQ(texts[1].size(), 128u);
}

// Counts that are no positive number consume the header block only; the
// next block is read as a header.
TEST_F(ReplyReaderTest, BadCountsConsumeOnlyTheHeader) {
  for (const char* count : {"0", "      ", "abc", "-5", "-999"}) {
    ReplyBlock bad;
    bad.blocks = count;
    ReplyBlock good;
    good.conference = '2';
    auto entries = Read(PacketBlock() + bad.Bytes("") + good.Bytes("x"));
    ASSERT_EQ(entries.size(), 2u) << count;
    EXPECT_EQ(entries[0].blocks, 0) << count;
    // 256 is the packet block plus the bad reply's header, 128 bytes each.
    EXPECT_EQ(entries[0].next_offset, 256) << count;
    EXPECT_EQ(entries[1].conference, 2) << count;
  }
}

TEST_F(ReplyReaderTest, CountsPastTheEndAndShortBlocksStopAtTheEnd) {
  ReplyBlock big;
  big.blocks = "999999";
  std::vector<std::string> texts;
  auto entries = Read(PacketBlock() + big.Bytes(std::string(300, 't')) + "tail", &texts);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].text_blocks, 4);  // three whole blocks and a short one
  EXPECT_EQ(texts[0].size(), 3 * 128u + 4);

  // A header block cut short is not a reply.
  ReplyBlock one;
  // The 100 bytes are fewer than the 128 a header needs, so they end the walk without adding an
  // entry.
  entries = Read(PacketBlock() + one.Bytes("x") + std::string(100, 'h'));
  EXPECT_EQ(entries.size(), 1u);
  EXPECT_TRUE(Read(PacketBlock().substr(0, 50)).empty());
  EXPECT_TRUE(Read("").empty());
}

// Leading blanks and a sign are accepted, digits count up to the first other character, and a
// field without leading digits gives 0. Values are not cut to 16 bits: 9999999 stays whole.
TEST_F(ReplyReaderTest, ConferenceNumbersOfEverySize) {
  struct Case {
    const char* field;
    int64_t value;
  } cases[] = {{"0", 0},
               {"1", 1},
               {"  65535", 65535},
               {"9999999", 9999999},
               {"-999999", -999999},
               {"x12", 0},
               {"12abc", 12},
               {"", 0},
               {"+7", 7}};
  for (const Case& c : cases) {
    ReplyBlock r;
    r.conference = c.field;
    EXPECT_EQ(ReplyConferenceNumber(QwkMessageHeader(r.Bytes("").substr(0, 128))), c.value)
        << c.field;
  }
}

TEST_F(ReplyReaderTest, TrailerIsTheLastTearLineToTheEnd) {
  const std::string sep = "\xE3";
  ReplyBlock r;
  r.net_tag = '*';
  std::string text = "Hi" + sep + "---" + sep + std::string(300, 'x') + sep + "--- Reader 1.0" +
                     sep + " * Origin: Far (1:2/3)" + sep;
  // The entry found here is used below with a second reader on the same file, which Read leaves on
  // disk.
  auto entries = Read(PacketBlock() + r.Bytes(text));
  ASSERT_EQ(entries.size(), 1u);
  std::unique_ptr<File> file;
  ASSERT_EQ(Files().OpenFile("TESTBBS.MSG", OpenMode::kInput, &file), 0);
  ReplyReader reader(*file);
  ASSERT_EQ(reader.Open(), 0);
  NetTrailer trailer = ExtractNetTrailer(reader, entries[0]);
  EXPECT_TRUE(trailer.found);
  EXPECT_EQ(trailer.text, "--- Reader 1.0" + sep + " * Origin: Far (1:2/3)" + sep);
  EXPECT_EQ(trailer.lines, 2);
  // The offset counts from the start of the text, not of the file: 2 + 1 + 3 + 1 + 300 + 1 = 308,
  // in the third text block.
  EXPECT_EQ(trailer.tear_offset, text.rfind("--- Reader"));

  NetTrailer none = TrailerOf("no tear line here", 0);
  EXPECT_FALSE(none.found);
  EXPECT_EQ(none.text, "");
  // The second argument is added to the offset found: 1000 + 2 = 1002. Blanks at the end are
  // dropped and the missing separator is supplied.
  NetTrailer unended = TrailerOf("a" + sep + "--- x   ", 1000);
  EXPECT_EQ(unended.text, "--- x" + sep);
  EXPECT_EQ(unended.tear_offset, 1002u);
}

}  // namespace
}  // namespace lark
