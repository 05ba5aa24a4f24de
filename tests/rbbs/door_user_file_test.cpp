/*
 * Checks the layout of LUSR.LKS against byte strings built by hand: a 16-byte header, then records
 * of an 80-byte head and one or more 128-byte flag blocks. The header's block count fixes the
 * record size, so the layout is read first and then handed to the search and the reservation. A
 * claimed record is just two zero bytes at its start until it is filled in.
 */
#include "rbbs/door_user_file.h"

#include <gtest/gtest.h>

#include <string>

#include "rbbs/rbbs_raw.h"

namespace lark {
namespace {

// LUSR.LKS bytes assembled from the published layout.
std::string Header(int flag_blocks) {
  std::string h(16, '\0');
  rawfile::PutInt16(h, 0, flag_blocks);
  rawfile::PutInt16(h, 2, 400);
  return h;
}

std::string Head(const std::string& name, char filler = 'x') {
  std::string r(80, filler);
  rawfile::Put(r, 0, 31, name);
  return r;
}

struct BlockCase {
  int conferences;
  int blocks;
};

TEST(DoorUserLayoutTest, OneFlagBlockServes1024Conferences) {
  const BlockCase cases[] = {{1, 1}, {1024, 1}, {1025, 2}, {2048, 2}, {2049, 3}};
  for (const BlockCase& t : cases) {
    SCOPED_TRACE(t.conferences);
    EXPECT_EQ(FlagBlocksFor(t.conferences), t.blocks);
    EXPECT_EQ(DoorUserRecordSize(t.blocks), 80 + 128 * t.blocks);
  }
  // Record 3 follows the header and two records of 80 + 2 * 128 = 336 bytes, so it starts at 688.
  EXPECT_EQ(DoorUserRecordPosition(2, 3), 16 + 2 * 336);
}

TEST(DoorUserLayoutTest, NewFileHasHeaderAndClaimsRecordOne) {
  rawfile::MemoryFile file("");
  ASSERT_EQ(CreateDoorUserFile(file, 2), 0);
  EXPECT_EQ(file.bytes(), Header(2) + std::string(2, '\0'));
}

TEST(DoorUserLayoutTest, DamagedHeadersAreRefused) {
  // One file is too short for a header, one has a block count of 0 and one a negative count.
  for (const std::string& bytes : {std::string(10, '\0'), Header(0) + Head("A"), Header(-3)}) {
    rawfile::MemoryFile file(bytes);
    DoorUserFileLayout layout;
    EXPECT_EQ(ReadDoorUserLayout(file, &layout), kBadRecordLength);
  }
}

TEST(DoorUserLayoutTest, SearchReadsOnlyTheHeadsAndMatchesUpperCased) {
  std::string bytes = Header(2);
  for (const char* name : {"ANN LEE", "john smith", "BOB KAY"})
    bytes += Head(name) + std::string(256, 'f');
  rawfile::MemoryFile file(bytes);
  DoorUserFileLayout layout;
  ASSERT_EQ(ReadDoorUserLayout(file, &layout), 0);
  EXPECT_EQ(layout.records, 3);
  DoorUserRecord head;
  // Clearing the counters leaves out the header read. The search stops at record 2 after two heads
  // of 80 bytes, passing over the 256 flag bytes between them.
  file.reads = 0;
  file.bytes_read = 0;
  EXPECT_EQ(FindDoorUser(file, layout, "JOHN SMITH                ", &head), 2);
  EXPECT_EQ(head.record().bytes(), Head("john smith"));
  EXPECT_EQ(file.bytes_read, 2u * 80);
  EXPECT_EQ(FindDoorUser(file, layout, "NOBODY", &head), 0);
}

TEST(DoorUserLayoutTest, ReservationSkipsARecordAnotherNodeHasClaimed) {
  // Record 1 complete, record 2 claimed by two zero bytes only.
  std::string bytes = Header(1) + Head("ANN LEE") + std::string(128, 'f') + std::string(2, '\0');
  rawfile::MemoryFile file(bytes);
  DoorUserFileLayout layout;
  ASSERT_EQ(ReadDoorUserLayout(file, &layout), 0);
  // The two stray bytes do not make a whole record, so the count is 1, but the reservation must
  // still treat record 2 as taken and give out 3.
  EXPECT_EQ(layout.records, 1);
  int number = 0;
  ASSERT_EQ(ReserveDoorUserRecord(file, layout, &number), 0);
  EXPECT_EQ(number, 3);
  EXPECT_EQ(file.bytes().size(), 16u + 2 * 208 + 2);
  EXPECT_EQ(file.bytes().substr(16 + 2 * 208), std::string(2, '\0'));
  EXPECT_EQ(file.bytes().substr(0, bytes.size()), bytes);
}

TEST(DoorUserLayoutTest, FlagBytesStopAtTheCountAndAtTheRecordsBlocks) {
  auto odd = [](int n) { return n % 2 == 1; };
  std::string one = FlagBlockBytes(odd, 10, 1);
  ASSERT_EQ(one.size(), 128u);
  // Conference n is bit (n - 1) % 8 of byte (n - 1) / 8, so 1, 3, 5 and 7 set 0x01, 0x04, 0x10 and
  // 0x40, together 0x55.
  EXPECT_EQ(static_cast<uint8_t>(one[0]), 0x55);
  EXPECT_EQ(static_cast<uint8_t>(one[1]), 0x01);  // conference 9 only
  EXPECT_EQ(one.substr(2), std::string(126, '\0'));

  // 1025 conferences need two blocks, but a record made with one holds one.
  auto all = [](int) { return true; };
  EXPECT_EQ(FlagBlockBytes(all, 1025, 2).size(), 256u);
  EXPECT_EQ(FlagBlockBytes(all, 1025, 2)[128], '\x01');
  // A second block would run into the next record, so conference 1025 loses its flag.
  EXPECT_EQ(FlagBlockBytes(all, 1025, 1), std::string(128, '\xFF'));
  // A record wider than the count needs: only the needed blocks.
  EXPECT_EQ(FlagBlockBytes(all, 8, 3), std::string(1, '\xFF') + std::string(127, '\0'));
}

TEST(DoorUserLayoutTest, StoredFlagsAreReadUpToTheCount) {
  std::string bytes = Header(1) + Head("ANN LEE") + std::string(1, '\xFF') +
                      std::string(1, '\xFF') + std::string(126, '\x33');
  rawfile::MemoryFile file(bytes);
  ConferenceBitmap bitmap;
  ASSERT_EQ(ReadActiveFlags(file, 16, 1, 12, &bitmap), 0);
  // Conferences 13..16 share the last byte and read as 0.
  EXPECT_EQ(bitmap, (ConferenceBitmap{0xFF, 0x0F}));

  // More conferences than the record holds: the rest are 0.
  ASSERT_EQ(ReadActiveFlags(file, 16, 1, 1030, &bitmap), 0);
  // 1030 conferences need 129 bytes while one block has 128, so the byte past the block is set to
  // 0 instead of being taken from what follows the record.
  ASSERT_EQ(bitmap.size(), 129u);
  EXPECT_EQ(bitmap[127], 0x33);
  EXPECT_EQ(bitmap[128], 0);
}

TEST(DoorUserRecordTest, FieldsAtTheirOffsets) {
  std::string bytes(80, '\0');
  rawfile::Put(bytes, 0, 31, "JOHN SMITH");
  bytes[31] = 'Q';
  bytes[32] = 'Z';
  bytes[33] = static_cast<char>(0x41);
  bytes[34] = static_cast<char>(0x05);
  rawfile::Put(bytes, 35, 3, "ARJ");
  rawfile::Put(bytes, 38, 6, "261130");
  bytes[44] = 2;
  rawfile::Put(bytes, 45, 8, "node1");
  // The low word goes first, so the two halves read back as 0x12345678.
  rawfile::PutInt16(bytes, 53, 0x5678);
  rawfile::PutInt16(bytes, 55, 0x1234);
  rawfile::PutInt16(bytes, 57, 1000);
  rawfile::Put(bytes, 61, 2, "  ");
  rawfile::PutInt16(bytes, 63, 250);
  DoorUserRecord r(bytes);
  EXPECT_EQ(r.Name(), "JOHN SMITH");
  EXPECT_EQ(r.PacketFormat(), 'Q');
  EXPECT_EQ(r.Protocol(), 'Z');
  EXPECT_EQ(r.OptionFlags(), 0x41);
  EXPECT_EQ(r.MoreFlags(), 0x05);
  EXPECT_EQ(r.Archiver(), "ARJ");
  EXPECT_EQ(r.LastLogon(), "261130");
  EXPECT_EQ(r.NetUserType(), 2);
  EXPECT_EQ(r.NetNodeId(), "node1   ");
  EXPECT_EQ(r.LastRepStamp(), 0x12345678);
  EXPECT_EQ(r.LastRepSize(), 1000);
  // Taken as a number, two blanks would be 0x2020 or 8224; they come back as 0 instead.
  EXPECT_EQ(r.MaxPerPacket(), 0);  // two blanks
  EXPECT_EQ(r.MaxPerConference(), 250);
}

}  // namespace
}  // namespace lark
