/*
 * Tests the packet's index files, which point at messages by block number. An entry is five bytes:
 * the block number as a four-byte Microsoft Binary Format float, then one byte of conference
 * number. Each conference is opened, given its entries and closed before the next, while
 * PERSONAL.NDX collects entries across all of them. Files that end up empty are deleted at the
 * close of the conference or, for the personal index, in a separate last step.
 */
#include "qwk/qwk_index.h"

#include <string>

#include <gtest/gtest.h>

#include "session/door_context.h"
#include "support/door_harness.h"

namespace lark {
namespace {

using testing::DoorHarness;

// The length of 4 is given because the literals contain NUL bytes, at which a plain string
// conversion would stop.
std::string Entry(const char* mbf, int conference_byte) {
  return std::string(mbf, 4) + static_cast<char>(conference_byte);
}

// The block number is offset / 128 + 1, so offset 128 is block 2. The float's last byte is its
// exponent and its leading mantissa bit is implied: 7 is 0.875 * 8, giving exponent 83 hex and 60
// hex for the remaining bits. Conference 300 keeps its low byte, 300 - 256 = 44.
TEST(QwkIndexTest, EntryForHeaderOffsets) {
  struct Case {
    int conference;
    int64_t offset;
    std::string bytes;
  } cases[] = {
      {1, 128, Entry("\x00\x00\x00\x82", 1)},            // first message: block 2
      {1, 128 + 5 * 128, Entry("\x00\x00\x60\x83", 1)},  // after a 5-block message: block 7
      {12, 128 * 128, Entry("\x00\x00\x01\x88", 12)},    // block 129
      {3, 65534LL * 128, Entry("\x00\xFF\x7F\x90", 3)},  // block 65535, the last encoded
      {3, 65535LL * 128, Entry("\x00\x00\x00\x00", 3)},  // block 65536: zero
      {256, 128, Entry("\x00\x00\x00\x82", 0)},          // low 8 bits of the conference
      {300, 128, Entry("\x00\x00\x00\x82", 44)},
  };
  for (const Case& c : cases)
    EXPECT_EQ(IndexEntryFor(c.conference, c.offset).bytes(), c.bytes)
        << c.conference << " " << c.offset;
}

// Short numbers are filled with zeros to three digits; longer ones keep their last three.
TEST(QwkIndexTest, ConferenceIndexNames) {
  EXPECT_EQ(ConferenceIndexName(1), "001.NDX");
  EXPECT_EQ(ConferenceIndexName(7), "007.NDX");
  EXPECT_EQ(ConferenceIndexName(12), "012.NDX");
  EXPECT_EQ(ConferenceIndexName(123), "123.NDX");
  EXPECT_EQ(ConferenceIndexName(1234), "234.NDX");
}

TEST(QwkIndexTest, EntriesAccumulateAcrossConferences) {
  DoorHarness door;
  QwkIndexFiles ndx;
  ASSERT_EQ(OpenConferenceIndexes(2, &ndx), 0);
  // The last argument marks the message as personal, which adds the same entry to PERSONAL.NDX as
  // well.
  ASSERT_EQ(AddIndexEntry(&ndx, 2, 128, true), 0);
  ASSERT_EQ(AddIndexEntry(&ndx, 2, 384, false), 0);
  ASSERT_EQ(CloseConferenceIndexes(&ndx, false), 0);

  ASSERT_EQ(OpenConferenceIndexes(7, &ndx), 0);
  ASSERT_EQ(AddIndexEntry(&ndx, 7, 896, true), 0);  // block 8
  ASSERT_EQ(CloseConferenceIndexes(&ndx, false), 0);
  // True says that personal entries were written, so the file stays.
  ASSERT_EQ(DeletePersonalIndexIfEmpty(true), 0);

  EXPECT_EQ(door.ReadFile("DOOR/002.NDX"),
            Entry("\x00\x00\x00\x82", 2) + Entry("\x00\x00\x00\x83", 2));  // blocks 2, 4
  EXPECT_EQ(door.ReadFile("DOOR/007.NDX"), Entry("\x00\x00\x00\x84", 7));
  EXPECT_EQ(door.ReadFile("DOOR/PERSONAL.NDX"),
            Entry("\x00\x00\x00\x82", 2) + Entry("\x00\x00\x00\x84", 7));
}

TEST(QwkIndexTest, EmptyConferenceIndexIsDeletedUnlessKept) {
  DoorHarness door;
  QwkIndexFiles ndx;
  ASSERT_EQ(OpenConferenceIndexes(3, &ndx), 0);
  EXPECT_TRUE(door.Exists("DOOR/003.NDX"));
  ASSERT_EQ(CloseConferenceIndexes(&ndx, false), 0);
  EXPECT_FALSE(door.Exists("DOOR/003.NDX"));

  // The checkpoint could not be read: the empty index stays.
  ASSERT_EQ(OpenConferenceIndexes(4, &ndx), 0);
  // The second argument keeps an index even though it has no entries.
  ASSERT_EQ(CloseConferenceIndexes(&ndx, true), 0);
  EXPECT_TRUE(door.Exists("DOOR/004.NDX"));
  EXPECT_EQ(door.ReadFile("DOOR/004.NDX"), "");
}

TEST(QwkIndexTest, PersonalIndexOnlyWhenItHasEntries) {
  DoorHarness door;
  QwkIndexFiles ndx;
  ASSERT_EQ(OpenConferenceIndexes(1, &ndx), 0);
  ASSERT_EQ(AddIndexEntry(&ndx, 1, 128, false), 0);
  ASSERT_EQ(CloseConferenceIndexes(&ndx, false), 0);
  // Opening a conference creates the personal index even when no message is personal, so it has to
  // be removed at the end.
  EXPECT_TRUE(door.Exists("DOOR/PERSONAL.NDX"));
  ASSERT_EQ(DeletePersonalIndexIfEmpty(false), 0);
  EXPECT_FALSE(door.Exists("DOOR/PERSONAL.NDX"));
  EXPECT_EQ(door.ReadFile("DOOR/001.NDX"), Entry("\x00\x00\x00\x82", 1));
  // Nothing to delete is no failure.
  EXPECT_EQ(DeletePersonalIndexIfEmpty(false), 0);
}

}  // namespace
}  // namespace lark
