/*
 * Writes packets through CrashPacket and reads them back with ParsePacket to check what lands on
 * disk. The order of calls is Open, then Write as often as needed, then Finish or Abandon; Add
 * runs that order for one message and hands back the first nonzero result. A zero word tells a
 * reader where the messages stop, and several tests ask what becomes of it when a message is
 * added, cut off or taken back. The file on disk is the state that successive CrashPacket objects
 * share.
 */
#include "fidonet/crash_packet.h"

#include <gtest/gtest.h>

#include "fidonet/packet_reader.h"
#include "support/door_harness.h"

namespace lark {
namespace {

const FidoAddress kFrom{1, 100, 2, 0};
const FidoAddress kTo{1, 234, 56, 7};
const LocalDateTime kNow{2026, 12, 25, 1, 2, 3};
// The stored date is 20 bytes, 19 characters and a NUL. The explicit std::string makes the +
// append the NUL; on a bare literal it would be pointer arithmetic and add nothing.
const std::string kDateTime = std::string("25 Dec 26  01:02:03") + '\0';

class CrashPacketTest : public ::testing::Test {
 protected:
  // Adds one message with `text` (its terminating NUL included) to the packet.
  int Add(const std::string& subject, const std::string& text, bool* was_new = nullptr) {
    CrashPacket packet;
    if (int rc = packet.Open(h.env(), kPath, kFrom, kTo, kNow)) return rc;
    if (was_new) *was_new = packet.is_new();
    PackedMessage m{kFrom, kTo, kPacketCrash, kDateTime, "Bob Node", "John Smith", subject};
    if (int rc = packet.Write(PackedMessageBytes(m))) return rc;
    if (int rc = packet.Write(text)) return rc;
    return packet.Finish();
  }
  static constexpr const char* kPath = "C:\\OUT\\00ea0038.cut";
  testing::DoorHarness h;
};

TEST_F(CrashPacketTest, ANewPacketHasItsHeaderAndTheMessage) {
  h.WriteFile("OUT/KEEP", "");
  bool was_new = false;
  ASSERT_EQ(Add("Hello", std::string("Line one\rLine two\r") + '\0', &was_new), 0);
  EXPECT_TRUE(was_new);
  const std::string bytes = h.ReadFile("OUT/00ea0038.cut");
  const fidotest::ReadPacket p = fidotest::ParsePacket(bytes);
  ASSERT_TRUE(p.ok) << p.problem;
  EXPECT_EQ(p.orig_node, 2);
  EXPECT_EQ(p.dest_node, 56);
  EXPECT_EQ(p.year, 2026);
  EXPECT_EQ(p.month, 11);  // months count from 0
  EXPECT_EQ(p.day, 25);
  EXPECT_EQ(p.hour, 1);
  EXPECT_EQ(p.minute, 2);
  EXPECT_EQ(p.second, 3);
  EXPECT_EQ(p.baud, 0);
  EXPECT_EQ(p.type, 2);
  EXPECT_EQ(p.orig_net, 100);
  EXPECT_EQ(p.dest_net, 234);
  EXPECT_EQ(p.product, 0xE7);
  EXPECT_EQ(p.serial, 0);
  EXPECT_EQ(p.password, std::string(8, '\0'));
  EXPECT_EQ(p.orig_zone, 1);
  EXPECT_EQ(p.dest_zone, 1);
  EXPECT_EQ(p.fill, std::string(16, '\0') + "    ");
  ASSERT_EQ(p.messages.size(), 1u);
  const fidotest::ReadMessage& m = p.messages[0];
  EXPECT_EQ(m.orig_node, 2);
  EXPECT_EQ(m.dest_node, 56);
  EXPECT_EQ(m.orig_net, 100);
  EXPECT_EQ(m.dest_net, 234);
  EXPECT_EQ(m.attribute, kPacketCrash);
  EXPECT_EQ(m.cost, 0);
  EXPECT_EQ(m.date_time, kDateTime);
  EXPECT_EQ(m.to, "Bob Node");
  EXPECT_EQ(m.from, "John Smith");
  EXPECT_EQ(m.subject, "Hello");
  EXPECT_EQ(m.text, "Line one\rLine two\r");
  EXPECT_EQ(p.bytes_after_end, 0u);
  // The packet header has 58 bytes and the fixed message fields 34, which is seven words and the
  // 20-byte date. Then come "Bob Node", "John Smith", "Hello" and the 18 characters of text, each
  // with its NUL, and the closing zero word: 139 bytes in all.
  EXPECT_EQ(bytes.size(), 58 + 34 + 9 + 11 + 6 + 19 + 2u);
}

TEST_F(CrashPacketTest, AppendingKeepsOneZeroWordAtTheEnd) {
  h.WriteFile("OUT/KEEP", "");
  ASSERT_EQ(Add("First", std::string("one\r") + '\0'), 0);
  bool was_new = true;
  // The second message has to start where the old zero word stood. If that word stayed, a reader
  // would stop after First.
  ASSERT_EQ(Add("Second", std::string("two\r") + '\0', &was_new), 0);
  EXPECT_FALSE(was_new);
  const std::string bytes = h.ReadFile("OUT/00ea0038.cut");
  const fidotest::ReadPacket p = fidotest::ParsePacket(bytes);
  ASSERT_TRUE(p.ok) << p.problem;
  ASSERT_EQ(p.messages.size(), 2u);
  EXPECT_EQ(p.messages[0].subject, "First");
  EXPECT_EQ(p.messages[1].subject, "Second");
  EXPECT_EQ(p.bytes_after_end, 0u);
  // The last message's NUL and one zero word.
  EXPECT_EQ(bytes.substr(bytes.size() - 4), std::string("\r\0\0\0", 4));
}

TEST_F(CrashPacketTest, APacketWithoutItsZeroWordIsAppendedAtTheEnd) {
  // A packet cut by a crash loses its last word; the new message follows what is there.
  h.WriteFile("OUT/KEEP", "");
  ASSERT_EQ(Add("First", std::string("one\r") + '\0'), 0);
  std::string cut = h.ReadFile("OUT/00ea0038.cut");
  cut.resize(cut.size() - 2);
  h.WriteFile("OUT/00ea0038.cut", cut);
  ASSERT_EQ(Add("Second", std::string("two\r") + '\0'), 0);
  const fidotest::ReadPacket p = fidotest::ParsePacket(h.ReadFile("OUT/00ea0038.cut"));
  ASSERT_TRUE(p.ok) << p.problem;
  EXPECT_EQ(p.messages.size(), 2u);
}

// What a writer cut off in the middle of a message leaves: the message's
// bytes after the zero word, or (an older writer) in place of it.  The next
// message takes the unfinished one's place; the whole ones stay.
TEST_F(CrashPacketTest, AnUnfinishedMessageGivesWayToTheNext) {
  // A type word of 2 and 40 filler bytes: these 42 bytes run past the 34 of fixed fields into a
  // recipient's name that has no NUL, so the message can't be read as whole. The literal's length
  // is given because it holds a NUL.
  const std::string unfinished = std::string("\x02\0", 2) + std::string(40, 'u');
  struct Case {
    const char* left;
    bool keeps_zero_word;
  } cases[] = {{"after the zero word", true}, {"in place of the zero word", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.left);
    h.WriteFile("OUT/KEEP", "");
    // The first case leaves its packet behind, and without this the second would end with more
    // than two messages. Before the first case there is nothing to delete, so an error here
    // doesn't matter.
    IgnoreError(h.env()->DeleteFile(kPath));
    ASSERT_EQ(Add("First", std::string("one\r") + '\0'), 0);
    std::string cut = h.ReadFile("OUT/00ea0038.cut");
    if (!c.keeps_zero_word) cut.resize(cut.size() - 2);
    h.WriteFile("OUT/00ea0038.cut", cut + unfinished);
    ASSERT_EQ(Add("Second", std::string("two\r") + '\0'), 0);
    const fidotest::ReadPacket p = fidotest::ParsePacket(h.ReadFile("OUT/00ea0038.cut"));
    ASSERT_TRUE(p.ok) << p.problem;
    ASSERT_EQ(p.messages.size(), 2u);
    EXPECT_EQ(p.messages[0].subject, "First");
    EXPECT_EQ(p.messages[1].subject, "Second");
    EXPECT_EQ(p.bytes_after_end, 0u);
  }
}

// Until a message is whole the packet ends before it; a new packet appears
// with its header and zero word, never shorter.
TEST_F(CrashPacketTest, ThePacketReadsWholeWhileAMessageIsWritten) {
  h.WriteFile("OUT/KEEP", "");
  for (const char* subject : {"First", "Second"}) {
    SCOPED_TRACE(subject);
    CrashPacket packet;
    ASSERT_EQ(packet.Open(h.env(), kPath, kFrom, kTo, kNow), 0);
    // Open alone must leave a readable packet: this counts 0 messages in the first round and 1 in
    // the second.
    const size_t before = fidotest::ParsePacket(h.ReadFile("OUT/00ea0038.cut")).messages.size();
    PackedMessage m{kFrom, kTo, kPacketCrash, kDateTime, "Bob Node", "John Smith", subject};
    ASSERT_EQ(packet.Write(PackedMessageBytes(m)), 0);
    ASSERT_EQ(packet.Write(std::string("text\r") + '\0'), 0);
    // All of the message's bytes have been handed over by now, yet the count must not change until
    // Finish.
    fidotest::ReadPacket p = fidotest::ParsePacket(h.ReadFile("OUT/00ea0038.cut"));
    ASSERT_TRUE(p.ok) << p.problem;
    EXPECT_EQ(p.messages.size(), before);
    ASSERT_EQ(packet.Finish(), 0);
    p = fidotest::ParsePacket(h.ReadFile("OUT/00ea0038.cut"));
    ASSERT_TRUE(p.ok) << p.problem;
    EXPECT_EQ(p.messages.size(), before + 1);
    EXPECT_EQ(p.bytes_after_end, 0u);
  }
  EXPECT_FALSE(h.Exists("OUT/00ea0038.lkt"));
}

TEST_F(CrashPacketTest, AShortOldFileIsReplacedByANewPacket) {
  // Four bytes can't hold the 58-byte header, so there is no packet to append to and Open starts a
  // new one.
  h.WriteFile("OUT/00ea0038.cut", std::string("\0\0\0\0", 4));
  bool was_new = false;
  ASSERT_EQ(Add("Only", std::string("x\r") + '\0', &was_new), 0);
  EXPECT_TRUE(was_new);
  const fidotest::ReadPacket p = fidotest::ParsePacket(h.ReadFile("OUT/00ea0038.cut"));
  ASSERT_TRUE(p.ok) << p.problem;
  EXPECT_EQ(p.messages.size(), 1u);
}

TEST_F(CrashPacketTest, AbandoningTakesTheMessageOutAgain) {
  h.WriteFile("OUT/KEEP", "");
  {
    CrashPacket packet;
    ASSERT_EQ(packet.Open(h.env(), kPath, kFrom, kTo, kNow), 0);
    ASSERT_EQ(packet.Write("partial"), 0);
    packet.Abandon();
  }
  EXPECT_FALSE(h.Exists("OUT/00ea0038.cut"));  // created for it: deleted

  ASSERT_EQ(Add("Kept", std::string("k\r") + '\0'), 0);
  const std::string before = h.ReadFile("OUT/00ea0038.cut");
  {
    CrashPacket packet;
    ASSERT_EQ(packet.Open(h.env(), kPath, kFrom, kTo, kNow), 0);
    // These bytes needn't form a message, since the packet is not parsed here but compared byte
    // for byte with its state before Open.
    ASSERT_EQ(packet.Write(std::string(300, 'x')), 0);
    ASSERT_EQ(packet.Finish(), 0);
    packet.Abandon();  // after it was finished, too
  }
  EXPECT_EQ(h.ReadFile("OUT/00ea0038.cut"), before);
}

TEST(OutboundFileName, LowerCaseHexOfNetAndNode) {
  // Net and node take four hex digits each, padded with zeros: 234 is 00ea and 56 is 0038. Point 7
  // has no part in the name, and the extension is put in lower case too.
  EXPECT_EQ(OutboundFileName({1, 234, 56, 7}, "CUT"), "00ea0038.cut");
  EXPECT_EQ(OutboundFileName({2, 0x7FFF, 1, 0}, "clo"), "7fff0001.clo");
}

}  // namespace
}  // namespace lark
