/*
 * Holds the conference table to its contract: conferences are numbered from 1, filled from a block
 * of stored records or added one by one, and decoded into a ConferenceRecord when asked for. The
 * helpers build stored bytes whose fields carry the conference number, so a record read from the
 * wrong place gives itself away. The tests then vary the block's length, change one record, and
 * pass extreme values through the stored form.
 */
#include "session/conference_table.h"

#include <string>

#include <gtest/gtest.h>

#include "platform/fixed_record.h"

namespace lark {
namespace {

// A stored record whose fields tell which conference it is.
std::string StoredRecord(int n) {
  // The offsets and widths here are written out by hand and have to agree with the decoder: name
  // at 0, message file at 72, read security at 134, description at 296. Changing the stored layout
  // means changing them too.
  FixedRecord r(kConferenceRecordSize);
  r.SetText(0, 7, 'C' + std::to_string(n));
  r.SetInt16(134, static_cast<int16_t>(n));
  r.SetText(72, 60, "C:\\BBS\\M" + std::to_string(n));
  r.SetText(296, 60, "Conference number " + std::to_string(n));
  return r.bytes();
}

std::string StoredRecords(int count) {
  std::string block;
  for (int n = 1; n <= count; ++n) block += StoredRecord(n);
  return block;
}

void ExpectConference(const ConferenceRecord& c, int n) {
  EXPECT_EQ(c.Name, 'C' + std::to_string(n));
  EXPECT_EQ(c.ReadSecurity, n);
  EXPECT_EQ(c.MsgFile, "C:\\BBS\\M" + std::to_string(n));
  EXPECT_EQ(c.Description, "Conference number " + std::to_string(n));
}

// Text fields and security levels are checked, since a default record is what Get hands back for a
// number the table does not hold.
void ExpectEmpty(const ConferenceRecord& c) {
  EXPECT_EQ(c.Name, "");
  EXPECT_EQ(c.MsgFile, "");
  EXPECT_EQ(c.UserFile, "");
  EXPECT_EQ(c.ReadSecurity, 0);
  EXPECT_EQ(c.PostSecurity, 0);
}

TEST(ConferenceTable, TheFirstAndTheLastAreDecodedFromTheirOwnBytes) {
  ConferenceTable table;
  table.AssignStored(StoredRecords(5));
  ASSERT_EQ(table.size(), 5);
  ExpectConference(table.Get(1), 1);
  ExpectConference(table.Get(3), 3);
  ExpectConference(table.Get(5), 5);
}

TEST(ConferenceTable, ANumberOutsideTheBoardGivesAnEmptyRecord) {
  ConferenceTable table;
  table.AssignStored(StoredRecords(3));
  // Zero and one past the end are the nearest misses; -32768 and 32767 are the ends of the 16-bit
  // range. Get must answer these with an empty record and not read outside the block.
  for (int n : {0, -1, 4, 100, -32768, 32767}) {
    SCOPED_TRACE(n);
    EXPECT_FALSE(table.Holds(n));
    ExpectEmpty(table.Get(n));
  }
  for (int n : {1, 2, 3}) EXPECT_TRUE(table.Holds(n)) << n;

  ConferenceTable none;
  EXPECT_TRUE(none.empty());
  EXPECT_EQ(none.size(), 0);
  EXPECT_FALSE(none.Holds(1));
  ExpectEmpty(none.Get(1));
}

// A block that ends inside a record holds only the whole records before it.
TEST(ConferenceTable, APartialRecordAtTheEndIsNotAConference) {
  // The size is rounded down to whole records. Taking off one byte less than a record leaves two
  // records and a single byte, so 2; taking off two records and one byte leaves one record short
  // of a byte, so 0.
  struct Case {
    size_t cut;  // bytes taken off the end of three records
    int whole;
  } cases[] = {{0, 3},
               {1, 2},
               {kConferenceRecordSize - 1, 2},
               {kConferenceRecordSize, 2},
               {2 * kConferenceRecordSize + 1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cut);
    std::string block = StoredRecords(3);
    block.resize(block.size() - c.cut);
    ConferenceTable table;
    table.AssignStored(block);
    EXPECT_EQ(table.size(), c.whole);
    EXPECT_EQ(table.empty(), c.whole == 0);
    for (int n = 1; n <= c.whole; ++n) ExpectConference(table.Get(n), n);
    // The number just after the last whole record must read as empty, even where some of its bytes
    // are in the block.
    ExpectEmpty(table.Get(c.whole + 1));
  }
}

// Bytes that no field covers keep what the file holds; only fields are
// decoded.
TEST(ConferenceTable, BytesBetweenFieldsDoNotReachTheFields) {
  std::string stored = StoredRecord(1);
  // The description covers bytes 296 to 355, so the filler starts right behind it and a decoder
  // reading one byte too far would pick up an X. Twelve bytes replace twelve, which keeps the
  // second record at its offset.
  stored.replace(356, 12, std::string(12, 'X'));
  ConferenceTable table;
  table.AssignStored(stored + StoredRecord(2));
  ExpectConference(table.Get(1), 1);
  ExpectConference(table.Get(2), 2);
}

TEST(ConferenceTable, ReplacingOneConferenceLeavesItsNeighbours) {
  ConferenceTable table;
  table.AssignStored(StoredRecords(3));
  // Edit hands the decoded record to the function and stores the result in the same place. Fields
  // the function leaves alone, such as the message file, must survive that round trip.
  table.Edit(2, [](ConferenceRecord& c) {
    c.Name = "TECH";
    c.PrivateAllowed = 'Y';
  });
  ExpectConference(table.Get(1), 1);
  ExpectConference(table.Get(3), 3);
  const ConferenceRecord edited = table.Get(2);
  EXPECT_EQ(edited.Name, "TECH");
  EXPECT_EQ(edited.PrivateAllowed, "Y");
  EXPECT_EQ(edited.MsgFile, "C:\\BBS\\M2");
  EXPECT_EQ(table.size(), 3);
}

// A record added in memory reads back as it was stored: every field within
// its width, text cut to the field.
TEST(ConferenceTable, AnAddedRecordReadsBackAsStored) {
  ConferenceRecord c;
  c.Name = "GENERAL";
  // 0xC8 is 200, above 127, so it would come back negative if the stored byte were read as signed.
  c.MaxLinesCode = 0xC8;
  c.NetPoint = -2;
  c.NetFakeNet = 300;
  c.UserFile = "C:\\BBS\\GENU.DEF";
  c.MsgFile = std::string(70, 'M');
  c.ReadSecurity = -32768;
  c.PostSecurity = 32767;
  c.Origin = " * The origin";
  c.EchoTag = "GENERAL_ECHO";
  c.NetZone = 2;
  c.NetNet = 250;
  c.NetNode = 1;
  c.Description = "All things";
  ConferenceTable table;
  // The default record goes in first, which makes the filled one number 2 and shows that a record
  // without values reads back as empty.
  table.push_back(ConferenceRecord());
  table.push_back(c);
  ASSERT_EQ(table.size(), 2);
  ExpectEmpty(table.Get(1));
  const ConferenceRecord back = table.Get(2);
  EXPECT_EQ(back.Name, "GENERAL");
  EXPECT_EQ(back.MaxLinesCode, 0xC8);
  EXPECT_EQ(back.NetPoint, -2);
  EXPECT_EQ(back.NetFakeNet, 300);
  EXPECT_EQ(back.UserFile, "C:\\BBS\\GENU.DEF");
  EXPECT_EQ(back.MsgFile, std::string(60, 'M'));
  EXPECT_EQ(back.ReadSecurity, -32768);
  EXPECT_EQ(back.PostSecurity, 32767);
  EXPECT_EQ(back.Origin, " * The origin");
  EXPECT_EQ(back.EchoTag, "GENERAL_ECHO");
  EXPECT_EQ(back.NetZone, 2);
  EXPECT_EQ(back.NetNet, 250);
  EXPECT_EQ(back.NetNode, 1);
  EXPECT_EQ(back.Description, "All things");

  table.clear();
  EXPECT_TRUE(table.empty());
  ExpectEmpty(table.Get(1));
}

}  // namespace
}  // namespace lark
