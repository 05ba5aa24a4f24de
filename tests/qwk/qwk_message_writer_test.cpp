/*
 * Checks WriteQwkMessage, which turns a message from a message file of 128-byte records into a
 * header block and padded text blocks in MESSAGES.DAT. Most tests build raw source bytes, pass
 * them through Packet::Write, which reads the message, fills the header and writes it, and compare
 * the packet with a hand-built Block and text. The write position and the logical number are
 * carried from one message to the next, and a refused or failed message must leave the file and
 * the position as they were. The last test does the same with real files and the indexes.
 */
#include "qwk/qwk_message_writer.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "qwk/qwk_index.h"
#include "qwk_expect.h"
#include "rbbs/rbbs_raw.h"
#include "session/door_context.h"
#include "support/door_harness.h"

namespace lark {
namespace {

using qwkexpect::Block;
using qwkexpect::Lines;
using qwkexpect::Padded;
using qwkexpect::TearAndTag;
using rawfile::MemoryFile;

// In the raw text as in the packet, this one byte ends a line.
constexpr char kSep = '\xE3';

// Raw RBBS-PC text padded with blanks to `records` records.
std::string RawText(std::string text, int records) {
  // resize also cuts, so a text longer than records x 128 bytes would silently lose its end;
  // callers pass a count that is large enough.
  text.resize(static_cast<size_t>(records) * 128, ' ');
  return text;
}

// One single-header RBBS-PC message with the given raw text.
std::string RbbsMessageBytes(const std::string& text, int records, rawfile::Header h = {}) {
  // The block count of a header includes the header record itself.
  h.blocks = 1 + records;
  return h.Bytes() + RawText(text, records);
}

// An empty tag turns off both the tear and the tag line, which lets a test compare the converted
// text alone.
QwkWriteSettings Settings(std::string tag = "My BBS", bool network = false, std::string node = "") {
  QwkWriteSettings s;
  s.tag_line = std::move(tag);
  s.network_caller = network;
  s.net_node_id = std::move(node);
  return s;
}

CallerIdentity Mary() {
  CallerIdentity caller;
  caller.message_name = "MARY SMITH";
  caller.full_name = "MARY SMITH";
  return caller;
}

// A packet being written in memory: MESSAGES.DAT with its producer block.
struct Packet {
  MemoryFile dat{ProducerBlock()};
  // Where the next message goes. The writer moves it past a message that was written and leaves it
  // alone after a refusal or an error.
  int64_t at = kFirstMessageOffset;
  int logical = 0;

  // Reads the message at record 2 of a message file holding `message_bytes`
  // and writes it into the packet.
  int Write(const std::string& message_bytes, const QwkWriteSettings& settings,
            QwkWriteResult* result, QwkMessageHeader* written = nullptr) {
    // The checkpoint fills the first 128-byte record, so the message starts at offset 128, the
    // offset given to ReadMessage.
    MemoryFile source(rawfile::Checkpoint{}.Bytes() + message_bytes);
    RbbsMessage message;
    EXPECT_EQ(ReadMessage(source, 128, Mary(), &message), 0);
    EXPECT_EQ(message.state, MessageState::kReadable);
    QwkHeaderFill fill;
    fill.conference = 1;
    fill.header_count = message.header_count;
    fill.personal = message.personal;
    fill.logical_number = ++logical;
    QwkMessageHeader header = FillQwkHeader(message.header, fill);
    int err = WriteQwkMessage(dat, &at, &header, SourceOf(source, message), settings, result);
    // A refused message gives its logical number back, so the numbers in the packet stay without
    // gaps.
    if (result->skipped) --logical;
    if (written) *written = header;
    return err;
  }
  std::string Messages() const { return dat.bytes().substr(128); }
};

// The expected header block of a message whose converted, padded text is `text`.
std::string ExpectedMessage(Block block, const std::string& text) {
  // Padded rounds up to whole blocks and the header adds one: 37 bytes of text give 1 + 128 / 128
  // = 2 blocks.
  block.blocks = 1 + static_cast<int>(Padded(text).size() / 128);
  return block.Bytes() + Padded(text);
}

TEST(QwkMessageWriterTest, PlainMessageGetsTearAndTagLinesAndPadding) {
  Packet packet;
  QwkWriteResult result;
  ASSERT_EQ(packet.Write(RbbsMessageBytes(Lines({"Hello", "World"}), 1), Settings(), &result), 0);
  Block block;
  block.net_tag = '*';
  const std::string expected =
      ExpectedMessage(block, Lines({"Hello", "World"}) + TearAndTag("My BBS"));
  EXPECT_EQ(packet.Messages(), expected);
  EXPECT_FALSE(result.skipped);
  EXPECT_EQ(result.header_offset, 128);
  EXPECT_EQ(result.blocks, 2);
  EXPECT_EQ(packet.at, 128 + 256);
}

TEST(QwkMessageWriterTest, MessageWithoutTextBlocksGetsOneSeparator) {
  Packet packet;
  QwkWriteResult result;
  // A count of 1 means a header without text records. The packet still gets one empty line before
  // the tear line.
  rawfile::Header h;
  h.blocks = 1;
  ASSERT_EQ(packet.Write(h.Bytes(), Settings(), &result), 0);
  Block block;
  block.net_tag = '*';
  block.blocks = 2;
  EXPECT_EQ(packet.Messages(), block.Bytes() + Padded(std::string(1, kSep) + TearAndTag("My BBS")));
  EXPECT_EQ(result.blocks, 2);
}

TEST(QwkMessageWriterTest, TextOfWholeBlocksIsNotPadded) {
  Packet packet;
  QwkWriteResult result;
  // 127 characters and the separator make exactly 128 bytes. The second source record is all
  // blanks and is trimmed, so neither it nor any padding may add a block.
  const std::string line(127, 'x');
  // Without a tag line the text is the line and its separator: one block.
  ASSERT_EQ(packet.Write(RbbsMessageBytes(line + kSep, 2), Settings(""), &result), 0);
  Block block;
  block.blocks = 2;
  EXPECT_EQ(packet.Messages(), block.Bytes() + line + kSep);
  EXPECT_EQ(packet.dat.bytes().size(), 128u + 256u);
}

TEST(QwkMessageWriterTest, TrailingBlanksAndNulsGoAndASeparatorEnds) {
  Packet packet;
  QwkWriteResult result;
  // Blanks and NULs are mixed at the end, followed by the blanks of the record itself. All of them
  // go, and the missing separator is added.
  const std::string text = "Last line  " + std::string(5, '\0') + "   ";
  ASSERT_EQ(packet.Write(RbbsMessageBytes(text, 1), Settings(""), &result), 0);
  Block block;
  EXPECT_EQ(packet.Messages(), ExpectedMessage(block, std::string("Last line") + kSep));
}

TEST(QwkMessageWriterTest, ControlEniAndSeenByLinesAreRemoved) {
  // Unlike the .msg text, ordinary lines after a SEEN-BY line are kept, as "Body two" shows. The
  // last control line has no separator and must still go. The text is 122 bytes long, so it just
  // fits the single record.
  const std::string raw = Lines({"\x01MSGID: 1:2/3 abcd",
                                 "\x01"
                                 "ENI: 1:2/3 OL",
                                 "Body one", "\x01PATH: 2/3", "SEEN-BY: 1/1 2/2", "SEEN-BY: 3/3",
                                 "Body two", "SEEN-BY: 4/4"}) +
                          "\x01TRAILING KLUDGE";
  const std::string body = Lines({"Body one", "Body two"});
  {
    SCOPED_TRACE("local caller: the tag line is added");
    Packet packet;
    QwkWriteResult result;
    ASSERT_EQ(packet.Write(RbbsMessageBytes(raw, 1), Settings(), &result), 0);
    Block block;
    block.net_tag = '*';
    EXPECT_EQ(packet.Messages(), ExpectedMessage(block, body + TearAndTag("My BBS")));
  }
  {
    SCOPED_TRACE("network caller: the network mark replaces the tag line");
    Packet packet;
    QwkWriteResult result;
    // The OL on the ENI line is what suppresses the tag line for a network caller; the header's
    // net tag is set all the same.
    ASSERT_EQ(packet.Write(RbbsMessageBytes(raw, 1), Settings("My BBS", true, "XYZ"), &result), 0);
    Block block;
    block.net_tag = '*';
    EXPECT_EQ(packet.Messages(), ExpectedMessage(block, body));
  }
}

TEST(QwkMessageWriterTest, EniWithoutOutboundMarkKeepsTheTagLine) {
  Packet packet;
  QwkWriteResult result;
  const std::string raw =
      Lines({"\x01"
             "ENI: 1:2/3",
             "Body"});
  ASSERT_EQ(packet.Write(RbbsMessageBytes(raw, 1), Settings("My BBS", true, "XYZ"), &result), 0);
  Block block;
  block.net_tag = '*';
  EXPECT_EQ(packet.Messages(), ExpectedMessage(block, Lines({"Body"}) + TearAndTag("My BBS")));
}

TEST(QwkMessageWriterTest, NoTagLineLeavesNetTagBlank) {
  Packet packet;
  QwkWriteResult result;
  ASSERT_EQ(packet.Write(RbbsMessageBytes(Lines({"Body"}), 1), Settings(""), &result), 0);
  Block block;
  EXPECT_EQ(packet.Messages(), ExpectedMessage(block, Lines({"Body"})));
}

TEST(QwkMessageWriterTest, OwnTearLineGetsTheCombinedTagLineCutTo72) {
  Packet packet;
  QwkWriteResult result;
  const std::string tag =
      "The Lark's Nest BBS - Springfield - 300 to 9600 baud - open all night long";
  ASSERT_EQ(packet.Write(RbbsMessageBytes(Lines({"Text", "--- MyEditor 2.1"}), 1), Settings(tag),
                         &result),
            0);
  // The fixed part is 16 characters long, which leaves 56 of the tag's 74. The separator comes
  // after the 72. Since the message has its own tear line, the door adds no second one.
  const std::string combined = std::string(" \xFE LKSP 4.00a \xFE ") + tag.substr(0, 72 - 16);
  Block block;
  block.net_tag = '*';
  EXPECT_EQ(packet.Messages(),
            ExpectedMessage(block, Lines({"Text", "--- MyEditor 2.1", combined})));
}

TEST(QwkMessageWriterTest, MessageToSeveralAddresseesReadsTextAfterTheGroup) {
  rawfile::Header h;
  h.number = 77;
  h.header_count = 3;
  // Three header records and one text record. The text begins after the whole group, so
  // header_count decides where reading starts.
  h.blocks = 4;
  h.subject = "Re: Plans";
  std::string group;
  for (const char* to : {"BOB BROWN", "MARY SMITH", "CAROL WHITE"}) {
    h.to = to;
    group += h.Bytes();
  }
  Packet packet;
  QwkWriteResult result;
  ASSERT_EQ(packet.Write(group + RawText(Lines({"Dear all"}), 1), Settings(""), &result), 0);
  Block block;
  block.number = "77";
  // The caller's own name is shown although it stands second in the group.
  block.to = "MARY SMITH et al";
  block.subject = " PLANS";
  EXPECT_EQ(packet.Messages(), ExpectedMessage(block, Lines({"Dear all"})));
}

// Builds text line by line, with lines placed at exact offsets, and the
// converted text the packet should carry.
struct TextBuilder {
  std::string raw, kept;
  int filler = 0;
  void Add(const std::string& line, bool keep) {
    raw += line + kSep;
    if (keep) kept += line + kSep;
  }
  // Filler lines up to (not including) byte `offset`.
  void FillTo(size_t offset) {
    // A full line adds 61 bytes and is used only when more than 70 remain, so at least 10 are left
    // for the last one. That line is cut to room - 1 characters, and its separator lands exactly
    // before the offset. With 71 bytes left, it adds 61 and then 10. If the text is already past
    // the offset, the loop does nothing and the check below fails.
    while (raw.size() < offset) {
      const size_t room = offset - raw.size();
      std::string line = "Line " + std::to_string(++filler) + " of the long message ";
      line.resize(room > 70 ? 60 : room - 1, '.');
      Add(line, true);
    }
    ASSERT_EQ(raw.size(), offset);
  }
};

TEST(QwkMessageWriterTest, LongTextAcrossChunkBoundaries) {
  // 160 text records: chunks of 50, 50, 50 and 10 records; the boundaries
  // lie at text bytes 6400, 12800 and 19200.
  TextBuilder text;
  text.FillTo(6390);
  text.Add("\x01PATH: 1/1 2/2 3/3 4/4", false);  // a control line cut by the first boundary
  text.FillTo(6500);
  text.Add(std::string(300, 'w'), true);  // an ordinary line longer than the overlap
  text.FillTo(12796);
  text.Add("SEEN-BY: 1/1 2/2", false);  // "SEEN" | "-BY:" at the second boundary
  text.FillTo(19200);
  text.Add("--- MyEditor 2.1", true);  // tear line right after the third boundary
  text.FillTo(20000);
  ASSERT_LE(text.raw.size(), 160u * 128u);

  Packet packet;
  QwkWriteResult result;
  ASSERT_EQ(packet.Write(RbbsMessageBytes(text.raw, 160), Settings("My BBS"), &result), 0);
  Block block;
  block.net_tag = '*';
  // The two dropped lines are not in kept. Had the tear line after the boundary been missed, the
  // door's own tear line would stand here as well.
  const std::string expected_text = text.kept + " \xFE LKSP 4.00a \xFE My BBS" + kSep;
  EXPECT_EQ(packet.Messages(), ExpectedMessage(block, expected_text));
  EXPECT_EQ(result.blocks, 1 + static_cast<int>(Padded(expected_text).size() / 128));
  EXPECT_EQ(packet.at, 128 + 128 * result.blocks);
}

TEST(QwkMessageWriterTest, TearLineCutByABoundaryIsSeen) {
  // The separator and the three dashes cover four bytes. From 6397 they end just before the
  // boundary at 6400; from 6398 the last dash is beyond it; from 6399 two dashes are; from 6400
  // only the separator is left in the first chunk.
  for (size_t start : {6397u, 6398u, 6399u, 6400u}) {  // E3 at start-1, "---" from start
    TextBuilder text;
    text.FillTo(start);
    text.Add("--- MyEditor 2.1", true);
    text.FillTo(6600);
    Packet packet;
    QwkWriteResult result;
    ASSERT_EQ(packet.Write(RbbsMessageBytes(text.raw, 60), Settings("T"), &result), 0);
    Block block;
    block.net_tag = '*';
    EXPECT_EQ(packet.Messages(),
              ExpectedMessage(block, text.kept + " \xFE LKSP 4.00a \xFE T" + kSep))
        << start;
  }
}

TEST(QwkMessageWriterTest, NetworkCallersOwnMessageIsRefusedAndLeavesNothing) {
  Packet packet;
  QwkWriteResult first, refused, next;
  const QwkWriteSettings net = Settings("My BBS", true, "LKNET");
  ASSERT_EQ(packet.Write(RbbsMessageBytes(Lines({"First"}), 1), net, &first), 0);
  const std::string after_first = packet.dat.bytes();
  const int64_t at = packet.at;

  // Its own reply, long enough that a chunk was written before the refusal.
  TextBuilder own;
  // 7000 lies past the first chunk of 6400 bytes, so the refusal comes when part of the message
  // may already be in the file and has to be taken out again.
  own.FillTo(7000);
  own.Add("SEEN-BY: LKNET", false);
  // A refusal is no error: the call returns 0 and reports it through skipped.
  ASSERT_EQ(packet.Write(RbbsMessageBytes(own.raw, 60), net, &refused), 0);
  EXPECT_TRUE(refused.skipped);
  EXPECT_EQ(packet.dat.bytes(), after_first);
  EXPECT_EQ(packet.at, at);

  // The next message takes its place and its logical number.
  ASSERT_EQ(packet.Write(RbbsMessageBytes(Lines({"Second"}), 1), net, &next), 0);
  EXPECT_FALSE(next.skipped);
  EXPECT_EQ(next.header_offset, at);
  Block second;
  second.logical = 2;
  second.net_tag = '*';
  EXPECT_EQ(packet.dat.bytes().substr(at),
            ExpectedMessage(second, Lines({"Second"}) + TearAndTag("My BBS")));
}

TEST(QwkMessageWriterTest, SeenByRefusalAcrossAChunkBoundary) {
  // From 6385 the line and its separator end at byte 6399, the last of the first chunk. From 6395
  // it is split as "SEEN-" and "BY: LKNET", from 6399 after its first letter, and from 6400 and
  // 6401 it lies wholly in the second chunk.
  for (size_t start : {6385u, 6395u, 6399u, 6400u, 6401u}) {  // where SEEN-BY begins
    TextBuilder text;
    text.FillTo(start);
    // The line goes straight into raw, because a refused message has no expected text to build.
    text.raw += std::string("SEEN-BY: LKNET") + kSep;
    Packet packet;
    QwkWriteResult result;
    ASSERT_EQ(packet.Write(RbbsMessageBytes(text.raw, 60), Settings("", true, "LKNET"), &result),
              0);
    EXPECT_TRUE(result.skipped) << start;
    EXPECT_EQ(packet.dat.bytes(), ProducerBlock()) << start;
  }
}

TEST(QwkMessageWriterTest, SeenByIsOnlyRemovedForOthers) {
  const std::string raw = Lines({"Body", "SEEN-BY: LKNET", "SEEN-BY: LKNET2"});
  struct Case {
    // The message is refused only for a network caller whose id is listed. LKNET2X is not found
    // although LKNET2 is the start of it. In all three cases the SEEN-BY lines themselves are
    // still removed.
    bool network;
    std::string node;
  } cases[] = {{false, "LKNET"}, {true, "OTHER"}, {true, "LKNET2X"}};
  for (const Case& c : cases) {
    Packet packet;
    QwkWriteResult result;
    ASSERT_EQ(packet.Write(RbbsMessageBytes(raw, 1), Settings("", c.network, c.node), &result), 0);
    EXPECT_FALSE(result.skipped) << c.node;
    EXPECT_EQ(packet.Messages(), ExpectedMessage(Block{}, Lines({"Body"}))) << c.node;
  }
}

TEST(QwkMessageWriterTest, SourceShorterThanItsBlockCountEndsTheTextThere) {
  rawfile::Header h;
  // The end of the file takes precedence over the count in the header, and the short text is not
  // treated as an error.
  h.blocks = 61;  // the file holds only 3 of its 60 text records
  const std::string bytes = h.Bytes() + RawText(Lines({"Cut short"}), 3);
  Packet packet;
  QwkWriteResult result;
  ASSERT_EQ(packet.Write(bytes, Settings(""), &result), 0);
  EXPECT_EQ(packet.Messages(), ExpectedMessage(Block{}, Lines({"Cut short"})));
}

// A File whose writes fail after a number of them.
class FailingFile : public MemoryFile {
 public:
  FailingFile(std::string bytes, int writes_allowed)
      : MemoryFile(std::move(bytes)), left_(writes_allowed) {}
  DosStatus WriteAt(int64_t offset, std::string_view data) override {
    // Once the allowance is used up, later writes fail as well. Nothing of a failing write is
    // stored.
    if (left_-- <= 0) return kDiskFull;
    return MemoryFile::WriteAt(offset, data);
  }

 private:
  // Writes that may still succeed; it goes below zero as more are tried.
  int left_;
};

// A message goes out in writes of 64 KB pieces; whichever of them fails, the
// error comes back and the file is cut back to where the message began.
TEST(QwkMessageWriterTest, WriteErrorIsReturnedAndTheMessageCutBack) {
  // 200000 bytes are more than three pieces of 65536 (196608), so at least four writes are needed
  // and each of these allowances runs out at a different one.
  for (int allowed : {0, 1, 2, 3}) {
    const std::string text(200000, 'a');
    MemoryFile source(rawfile::Checkpoint{}.Bytes() +
                      RbbsMessageBytes(text, static_cast<int>(text.size() / 128 + 1)));
    RbbsMessage message;
    ASSERT_EQ(ReadMessage(source, 128, Mary(), &message), 0);
    QwkMessageHeader header = FillQwkHeader(message.header, QwkHeaderFill{});
    FailingFile dat(ProducerBlock(), allowed);
    int64_t at = 128;
    QwkWriteResult result;
    EXPECT_EQ(WriteQwkMessage(dat, &at, &header, SourceOf(source, message), Settings(), &result),
              kDiskFull)
        << allowed;
    EXPECT_EQ(at, 128);
    // WriteAt keeps failing after the first error, so the file can only be restored by cutting it,
    // not by writing old bytes back.
    EXPECT_EQ(dat.bytes(), ProducerBlock());
  }
}

TEST(QwkMessageWriterTest, ProducerBlockOpensTheFile) {
  testing::DoorHarness door;
  ASSERT_EQ(WriteProducerBlock(), 0);
  const std::string block = door.ReadFile("DOOR/MESSAGES.DAT");
  ASSERT_EQ(block.size(), 128u);
  EXPECT_NE(block.find("packet prod. by LKSP 4.00a "), std::string::npos);
  EXPECT_EQ(block.back(), ' ');
}

// A whole conference on disk: the message file written raw, the packet
// written through the session forms, the index beside it.
TEST(QwkMessageWriterTest, ConferenceIntoPacketFilesOnDisk) {
  testing::DoorHarness door;
  ConferenceRecord conf;
  conf.Name = "MAIN";
  // In this conference NONE does not suppress the tag line: the text expected below ends with the
  // default one.
  conf.Origin = "NONE";
  Door().conferences.push_back(conf);
  Config().DefaultTagLine = "Lark's Nest";

  rawfile::Header five;
  five.number = 10;
  rawfile::Header one;
  one.number = 11;
  one.to = "MARY SMITH";
  one.blocks = 1;
  std::string long_text;
  for (int i = 0; i < 40; ++i)
    long_text += "Line " + std::to_string(i) + " with some words in it" + kSep;
  rawfile::Checkpoint checkpoint;
  checkpoint.highest = 11;
  door.WriteFile("BBS/MAIN.MSG",
                 checkpoint.Bytes() + RbbsMessageBytes(long_text, 10, five) + one.Bytes());

  std::unique_ptr<File> source;
  ASSERT_EQ(Files().OpenFile("C:\\BBS\\MAIN.MSG", OpenMode::kInput, &source), 0);
  // The producer block has to be on disk before the first message, which starts right behind it at
  // kFirstMessageOffset.
  ASSERT_EQ(WriteProducerBlock(), 0);
  std::unique_ptr<File> dat;
  ASSERT_EQ(OpenMessagesFile(&dat), 0);
  QwkIndexFiles ndx;
  ASSERT_EQ(OpenConferenceIndexes(1, &ndx), 0);
  int64_t at = kFirstMessageOffset;
  int64_t offset = 128;
  // Two positions move independently: offset walks the message file through next_offset, while at
  // walks the packet. The index gets the offset the writer reports, not the one in the source.
  for (int logical = 1; logical <= 2; ++logical) {
    RbbsMessage message;
    ASSERT_EQ(ReadMessage(*source, offset, Mary(), &message), 0);
    QwkMessageHeader header =
        FillQwkHeader(message.header, 1, message.header_count, message.personal, logical);
    QwkWriteResult result;
    ASSERT_EQ(WriteQwkMessage(*dat, &at, &header, SourceOf(*source, message),
                              SessionWriteSettings(1), &result),
              0);
    ASSERT_EQ(AddIndexEntry(&ndx, 1, result.header_offset, message.personal), 0);
    offset = message.next_offset;
  }
  // The indexes and the packet are closed before the files are read back and compared.
  ASSERT_EQ(CloseConferenceIndexes(&ndx, false), 0);
  dat.reset();

  Block first;
  first.number = "10";
  first.net_tag = '*';
  const std::string first_text = long_text + TearAndTag("Lark's Nest");
  Block second;
  second.number = "11";
  second.to = "MARY SMITH";
  second.logical = 2;
  second.net_tag = '*';
  const std::string second_text = std::string(1, kSep) + TearAndTag("Lark's Nest");
  const std::string first_message = ExpectedMessage(first, first_text);
  ASSERT_EQ(first_message.size(), 128u * 11);  // 1220 text bytes: 11 blocks with the header
  EXPECT_EQ(door.ReadFile("DOOR/MESSAGES.DAT"),
            ProducerBlock() + first_message + ExpectedMessage(second, second_text));
  // Blocks 2 and 13.
  EXPECT_EQ(door.ReadFile("DOOR/001.NDX"),
            std::string("\x00\x00\x00\x82\x01\x00\x00\x50\x84\x01", 10));
  // The first message starts at offset 128, block 2, and takes 11 blocks, so the second starts at
  // offset 1536, which is 1536 / 128 + 1 = 13. Only that one is addressed to the caller, so it
  // alone is here. The length is given because the record begins with NUL bytes.
  EXPECT_EQ(door.ReadFile("DOOR/PERSONAL.NDX"), std::string("\x00\x00\x50\x84\x01", 5));
}

}  // namespace
}  // namespace lark
