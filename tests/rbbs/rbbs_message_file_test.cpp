/*
 * Checks reading and writing of an RBBS-PC message file: a checkpoint record, then messages made
 * of one or more headers and their text, all in 128-byte records. The files are assembled in
 * memory from raw field values, and the memory file counts reads so that the cost of a scan can be
 * checked too. The tests go from single records to the scan for the next message, then to choosing
 * a caller's header in a group and reading the text. Last comes the decision whether that caller
 * may see the message, which uses the message as read for the same caller.
 */
#include "rbbs/rbbs_message_file.h"

#include <gtest/gtest.h>

#include "rbbs_raw.h"

namespace lark {
namespace {

using rawfile::Checkpoint;
using rawfile::Header;
using rawfile::MemoryFile;

TEST(RbbsCheckpointTest, ReadsTextNumbersAndRewritesOnlyChangedFields) {
  Checkpoint raw;
  raw.highest = 1234;
  raw.first_header = 3;
  raw.next_free = 120;
  raw.last_record = 119;
  raw.max_active = 250;
  raw.nodes = 4;
  std::string bytes = raw.Bytes();
  // Overwrites the 1234 set above, so the field must read as 77: blanks before the digits are
  // skipped and reading ends at the first other character.
  bytes.replace(0, 8, "  77xyz ");  // leading blanks and trailing junk
  // A second record of NULs shows whether the write below runs past the checkpoint.
  MemoryFile file(bytes + std::string(128, '\0'));

  RbbsCheckpoint checkpoint;
  ASSERT_EQ(ReadCheckpoint(file, &checkpoint), 0);
  EXPECT_EQ(checkpoint.HighestMsgNumber(), 77);
  EXPECT_EQ(checkpoint.FirstHeaderRecord(), 3);
  EXPECT_EQ(checkpoint.NextFreeRecord(), 120);
  EXPECT_EQ(checkpoint.LastRecord(), 119);
  EXPECT_EQ(checkpoint.MaxActiveMessages(), 250);
  EXPECT_EQ(checkpoint.NodeCount(), 4);

  checkpoint.SetHighestMsgNumber(78);
  checkpoint.SetNextFreeRecord(-5);
  ASSERT_EQ(WriteCheckpoint(file, checkpoint), 0);
  // Starts from the bytes with their odd spelling, not from a freshly formatted record: apart from
  // the two fields set, the checkpoint must come back byte for byte.
  std::string expected = bytes;
  rawfile::Put(expected, 0, 8, "78");
  rawfile::Put(expected, 74, 7, "-5");
  EXPECT_EQ(file.bytes().substr(0, 128), expected);
  EXPECT_EQ(file.bytes().substr(128), std::string(128, '\0'));
}

TEST(RbbsCheckpointTest, ShortFileIsAnError) {
  // 28 bytes short of a full record, which must be reported as an error rather than read as
  // blanks.
  MemoryFile file(std::string(100, ' '));
  RbbsCheckpoint checkpoint;
  EXPECT_NE(ReadCheckpoint(file, &checkpoint), 0);
}

TEST(RbbsMessageHeaderTest, ReadsEveryFieldAndWritesBackUntouchedBytes) {
  Header raw;
  raw.status = '*';
  raw.number = 4321;
  raw.from = "SOME ONE";
  raw.to = "OTHER PERSON";
  raw.time = "23:59:01";
  raw.header_count = 3;
  raw.date = "12-31-99";
  raw.subject = "A SUBJECT";
  raw.password = "!SECRET";
  raw.active = 0xE2;
  raw.blocks = 17;
  raw.security = -3;
  raw.received = std::string("\x0c\x1f\x5d\x17\x3b\x3a", 6);
  std::string bytes = raw.Bytes();
  // The header sits at offset 128 behind a record of filler, so a wrong offset in the read or the
  // write shows up in the comparisons.
  MemoryFile file(std::string(128, 'c') + bytes);

  RbbsMessageHeader h;
  ASSERT_EQ(ReadMessageHeader(file, 128, &h), 0);
  EXPECT_EQ(h.Status(), '*');
  EXPECT_EQ(h.MsgNumber(), 4321);
  EXPECT_EQ(h.From(), "SOME ONE");
  EXPECT_EQ(h.To(), "OTHER PERSON");
  EXPECT_EQ(h.Time(), "23:59:01");
  EXPECT_EQ(h.HeaderCount(), 3);
  EXPECT_EQ(h.Date(), "12-31-99");
  EXPECT_EQ(h.Subject(), "A SUBJECT");
  EXPECT_EQ(h.Password(), "!SECRET");
  EXPECT_EQ(h.ActiveFlag(), 0xE2);
  EXPECT_EQ(h.BlockCount(), 17);
  EXPECT_EQ(h.Security(), -3);
  // The six received bytes are split three and three, date first, then time.
  EXPECT_EQ(h.ReceivedDate(), std::string("\x0c\x1f\x5d", 3));
  EXPECT_EQ(h.ReceivedTime(), std::string("\x17\x3b\x3a", 3));
  EXPECT_TRUE(h.IsRestricted());
  EXPECT_TRUE(h.IsReceived());
  // A killed message, flag 0xE2, still has a valid header; validity does not mean the message is
  // active.
  EXPECT_TRUE(h.IsValidHeader());

  h.SetActiveFlag(0xE1);
  ASSERT_EQ(WriteMessageHeader(file, 128, h), 0);
  std::string expected = bytes;
  // The flag is the byte at offset 115 of the header, and it is the only byte in the file that may
  // differ after the write.
  expected[115] = '\xE1';
  EXPECT_EQ(file.bytes(), std::string(128, 'c') + expected);
}

TEST(RbbsMessageHeaderTest, RestrictionAndReceipt) {
  struct Case {
    char status;
    std::string password;
    std::string received;
    bool restricted, received_flag;
  };
  // A message is restricted by the status '*' or by a password that begins with '!'; a '!' further
  // on does not count. It is received once its three date bytes are neither all NULs nor all
  // blanks.
  const Case cases[] = {
      {' ', "", std::string(3, '\0'), false, false},
      {'*', "", std::string(3, ' '), true, false},
      {' ', "!X", "\x01\x02\x03", true, true},
      {' ', "X!", std::string(3, '\0'), false, false},
  };
  for (const Case& c : cases) {
    Header raw;
    raw.status = c.status;
    raw.password = c.password;
    // The time bytes stay zero in each case, so the date alone decides about the receipt.
    raw.received = c.received + std::string(3, '\0');
    RbbsMessageHeader h(raw.Bytes());
    EXPECT_EQ(h.IsRestricted(), c.restricted) << c.status << c.password;
    EXPECT_EQ(h.IsReceived(), c.received_flag) << c.status << c.password;
  }
}

// A file of single-header messages numbered from 1, each `blocks` records.
std::string MessagesFile(const std::vector<int>& blocks) {
  std::string body;
  for (size_t i = 0; i < blocks.size(); ++i)
    body += rawfile::Message(static_cast<int>(i) + 1, blocks[i]);
  Checkpoint cp;
  cp.highest = static_cast<int>(blocks.size());
  // Records count from 1 and the checkpoint is record 1, so the data starts at record 2. Blocks
  // {2, 3} fill records 2 to 6, and the next free one is 2 + 5 = 7.
  cp.next_free = 2 + static_cast<int>(body.size() / 128);
  return cp.Bytes() + body;
}

// Scans from the first record after the checkpoint to the end of the file.
FindResult Find(MemoryFile& file, int32_t after) {
  int64_t size = 0;
  EXPECT_EQ(file.Size(&size), kOk);
  return FindMessageAfter(file, 128, size, after);
}

TEST(FindMessageAfterTest, FindsFirstNewerMessageAndEndsWithNone) {
  // Messages 1-5 fill the first chunk of 50 records exactly; message 6, of
  // one record, is alone in the last.
  MemoryFile file(MessagesFile({2, 3, 1 + 1, 5, 38, 1}));
  struct Case {
    int after;
    FindOutcome outcome;
    int64_t offset;
  };
  // An offset is the checkpoint plus the blocks of the messages before it: message 4 follows 2 + 3
  // + 2 records, so it starts at 128 * 8, and message 6 at 128 * (1 + 50). A pointer below zero
  // finds the first message like 0 does.
  const Case cases[] = {
      {0, FindOutcome::kFound, 128},      {1, FindOutcome::kFound, 128 * 3},
      {3, FindOutcome::kFound, 128 * 8},  {4, FindOutcome::kFound, 128 * 13},
      {5, FindOutcome::kFound, 128 * 51},  // the last message: the file's last record
      {6, FindOutcome::kNone, 0},         {-1, FindOutcome::kFound, 128},
  };
  for (const Case& c : cases) {
    FindResult r = Find(file, c.after);
    EXPECT_EQ(r.outcome, c.outcome) << c.after;
    // Only a found message has an offset worth comparing.
    if (c.outcome == FindOutcome::kFound) {
      EXPECT_EQ(r.offset, c.offset) << c.after;
    }
    EXPECT_FALSE(r.aborted);
  }
}

TEST(FindMessageAfterTest, MessageAcrossChunkBoundaryIsSkippedWhole) {
  // 48 records, then a message of 10 records straddling record 50 of the
  // chunk whose text looks like a header, then the wanted message.
  std::string body;
  for (int i = 1; i <= 24; ++i) body += rawfile::Message(i, 2);
  Header straddle;
  straddle.number = 25;
  // Its header is record 49 of the data, so the first chunk ends one record into its text, and the
  // other eight records of text lie beyond.
  straddle.blocks = 10;
  std::string fake_text;
  for (int i = 0; i < 9; ++i) {
    Header fake;  // a valid-looking header inside the text, above the pointer
    // Numbers this high lie above the pointer 25, so a scan that took any text record for a header
    // would stop there instead of at message 26.
    fake.number = 9000 + i;
    fake.blocks = 1;
    fake_text += fake.Bytes();
  }
  body += straddle.Bytes() + fake_text + rawfile::Message(26, 2);
  MemoryFile file(Checkpoint{}.Bytes() + body);

  FindResult r = Find(file, 25);
  ASSERT_EQ(r.outcome, FindOutcome::kFound);
  // One checkpoint record, 48 of small messages and the 10 of the straddler put message 26 at
  // record offset 59.
  EXPECT_EQ(r.offset, 128 * (1 + 48 + 10));
  // Two chunks: the first 50 records, then from the header after the straddler.
  EXPECT_EQ(file.reads, 2);
}

TEST(FindMessageAfterTest, ReadsOneChunkPer50RecordsAndNeverTheText) {
  // Fifty records hold exactly ten messages of five, so each chunk ends on a message border and
  // nothing is read twice: 200 / 50 = 4 reads.
  std::vector<int> blocks(40, 5);  // 200 records of data
  MemoryFile file(MessagesFile(blocks));
  EXPECT_EQ(Find(file, 40).outcome, FindOutcome::kNone);
  EXPECT_EQ(file.reads, 4);
  EXPECT_EQ(file.bytes_read, 200u * 128);
}

TEST(FindMessageAfterTest, DamagedRecordsAndKilledMessages) {
  Header zero_blocks;  // active flag but block count 0: damaged, moves one record
  zero_blocks.number = 9;
  zero_blocks.blocks = 0;
  Header killed;
  killed.number = 7;
  killed.active = 0xE2;
  killed.blocks = 2;
  // Damage with no newer message after it is reported as damage, not as a plain end of the
  // messages.
  std::string tail_damaged = rawfile::Message(1, 2) + zero_blocks.Bytes();
  // The blank record is passed over by itself, so message 5 is found at 1 + 2 + 1 = 4 records.
  // Damage before a good message does not hide it.
  std::string damaged_then_good =
      rawfile::Message(1, 2) + std::string(128, ' ') + rawfile::Message(5, 2);
  // The scan does not judge the killed flag; message 7 is found like any other, and leaving it out
  // is up to whoever reads it.
  std::string killed_found = rawfile::Message(1, 2) + killed.Bytes() + rawfile::Text({"x"}, 1);

  MemoryFile a(Checkpoint{}.Bytes() + tail_damaged);
  EXPECT_EQ(Find(a, 1).outcome, FindOutcome::kDamaged);
  MemoryFile b(Checkpoint{}.Bytes() + damaged_then_good);
  FindResult rb = Find(b, 1);
  EXPECT_EQ(rb.outcome, FindOutcome::kFound);
  EXPECT_EQ(rb.offset, 128 * 4);
  MemoryFile c(Checkpoint{}.Bytes() + killed_found);
  FindResult rc = Find(c, 1);
  EXPECT_EQ(rc.outcome, FindOutcome::kFound);
  EXPECT_EQ(rc.offset, 128 * 3);
  // A partial record at the end is not examined.
  MemoryFile d(Checkpoint{}.Bytes() + rawfile::Message(1, 2) + std::string(100, ' '));
  // The 100 bytes left over are less than a record, so they count neither as a message nor as
  // damage.
  EXPECT_EQ(Find(d, 1).outcome, FindOutcome::kNone);
}

TEST(FindMessageAfterTest, PreformattedFileStopsAtNextFreeRecord) {
  Checkpoint cp;
  cp.highest = 2;
  cp.next_free = 6;  // records 2-5 hold messages 1 and 2
  // Message 3 is newer than the pointer 2 used below, so a scan running past the next free record
  // would wrongly find it.
  std::string stale = rawfile::Message(3, 2);
  std::string bytes = cp.Bytes() + rawfile::Message(1, 2) + rawfile::Message(2, 2) + stale +
                      std::string(128 * 4, ' ');
  MemoryFile file(bytes);
  RbbsCheckpoint checkpoint(bytes.substr(0, 128));
  int64_t end = MessageDataEnd(static_cast<int64_t>(bytes.size()), checkpoint, true);
  // Next free record 6, counted from 1, starts at byte 5 * 128; the data ends there.
  EXPECT_EQ(end, 5 * 128);
  EXPECT_EQ(FindMessageAfter(file, 128, end, 2).outcome, FindOutcome::kNone);
  // The limit also bounds the reading: just the four records of messages 1 and 2 are fetched.
  EXPECT_EQ(file.bytes_read, 4u * 128);
  // With false as the last argument the checkpoint sets no limit, and the data runs to the end of
  // the file.
  EXPECT_EQ(MessageDataEnd(static_cast<int64_t>(bytes.size()), checkpoint, false),
            static_cast<int64_t>(bytes.size()));
}

TEST(FindMessageAfterTest, AbortKeyEndsTheScanWithNone) {
  std::vector<int> blocks(100, 2);
  MemoryFile file(MessagesFile(blocks));
  int polls = 0;
  // Message 100 does exist, so kNone comes from the abort alone. A caller must look at the aborted
  // flag to tell this from a scan that reached the end.
  FindResult r = FindMessageAfter(file, 128, 201 * 128, 99, [&] { return ++polls == 2; });
  EXPECT_EQ(r.outcome, FindOutcome::kNone);
  EXPECT_TRUE(r.aborted);
  // The second poll answers true after one chunk, so the remaining three of the four chunks are
  // not read.
  EXPECT_EQ(file.reads, 1);
}

TEST(WalkMessageHeadersTest, VisitsEveryHeaderOfMultiHeaderMessagesOnce) {
  Header first;
  first.number = 1;
  first.header_count = 2;
  // The block count covers the whole message: two headers and one text record.
  first.blocks = 3;
  Header second = first;
  second.to = "B";
  std::string bytes = Checkpoint{}.Bytes() + first.Bytes() + second.Bytes() +
                      rawfile::Text({"t"}, 1) + rawfile::Message(2, 2);
  MemoryFile file(bytes);
  std::vector<int64_t> offsets;
  ASSERT_EQ(WalkMessageHeaders(file, 128, static_cast<int64_t>(bytes.size()),
                               [&](const HeaderWalkStep& s) {
                                 offsets.push_back(s.offset);
                                 return true;
                               }),
            0);
  // The walk moves by the first header's block count, 1 + 3 = 4, so the second header of message 1
  // is no step of its own.
  EXPECT_EQ(offsets, (std::vector<int64_t>{128, 128 * 4}));
}

// Only the name used for messages varies. The full name and the sysop's message name stay fixed,
// so the cases can tell which of the three matched.
CallerIdentity Caller(const std::string& name) {
  CallerIdentity c;
  c.message_name = name;
  c.full_name = "JANE ROE";
  c.sysop_msg_name = "THE SYSOP";
  return c;
}

TEST(IsAddressedToCallerTest, Rules) {
  struct Case {
    std::string me;
    bool all_personal;
    std::string to;
    bool expected;
  };
  // Case and trailing blanks do not matter, and a longer addressee matches only if a blank follows
  // the name: JANE ROE JR does, JANE ROEBUCK does not. A caller known as SYSOP is also reached
  // under the sysop's message name and the full name. ALL is personal only if the caller asks for
  // it, and an empty addressee matches nobody.
  const Case cases[] = {
      {"JANE ROE", false, "jane roe  ", true},
      {"JANE ROE", false, "JANE ROE JR", true},
      {"JANE ROE", false, "JANE ROEBUCK", false},
      {"JANE ROE", false, "ALL", false},
      {"JANE ROE", true, "all", true},
      {"JANE ROE", false, "THE SYSOP", false},
      {"SYSOP", false, "SYSOP", true},
      {"SYSOP", false, "THE SYSOP", true},
      {"SYSOP", false, "JANE ROE", true},
      {"SYSOP", false, "JANE ROE (HOME)", true},
      {"SYSOP", false, "JANE ROEX", false},
      {"SYSOP", false, "", false},
  };
  for (const Case& c : cases) {
    CallerIdentity caller = Caller(c.me);
    caller.all_is_personal = c.all_personal;
    EXPECT_EQ(IsAddressedToCaller(c.to, caller), c.expected) << c.me << " / " << c.to;
  }
}

// One message to several addressees: a header for each, all with the same number and counts, then
// one text record unless the caller wants none.
std::string Group(const std::vector<std::pair<std::string, uint8_t>>& addressees, int number = 5,
                  bool with_text = true) {
  std::string out;
  int k = static_cast<int>(addressees.size());
  for (const auto& [to, active] : addressees) {
    Header h;
    h.number = number;
    h.header_count = k;
    // The headers count as blocks too, so two addressees with text give 3 and without text 2.
    h.blocks = k + (with_text ? 1 : 0);
    h.to = to;
    h.active = active;
    out += h.Bytes();
  }
  return with_text ? out + rawfile::Text({"line one", "line two"}, 1) : out;
}

TEST(ReadMessageTest, HeaderGroupChoosesTheCallersHeader) {
  struct Case {
    std::vector<std::pair<std::string, uint8_t>> group;
    int used;
    bool personal;
    MessageState state;
    std::string addressee;
    bool with_text = true;
  };
  // The caller's own active header wins wherever it stands in the group. If it is missing or
  // killed, the first active header is used, and with no active header left the message is killed.
  // "et al" is added when the group has more than one header.
  const Case cases[] = {
      {{{"AL", 0xE1}, {"JANE ROE", 0xE1}}, 1, true, MessageState::kReadable, "JANE ROE et al"},
      // Without text the group fills the message: the second header is no
      // body.
      {{{"AL", 0xE1}, {"JANE ROE", 0xE1}},
       1,
       true,
       MessageState::kReadable,
       "JANE ROE et al",
       false},
      {{{"AL", 0xE2}, {"BO", 0xE2}, {"JANE ROE", 0xE1}},
       2,
       true,
       MessageState::kReadable,
       "JANE ROE et al"},
      {{{"AL", 0xE1}, {"BO", 0xE2}, {"JANE ROE", 0xE2}},
       0,
       false,
       MessageState::kReadable,
       "AL et al"},
      {{{"AL", 0xE2}, {"BO", 0xE1}, {"CY", 0xE1}}, 1, false, MessageState::kReadable, "BO et al"},
      {{{"AL", 0xE2}, {"JANE ROE", 0xE2}}, 0, false, MessageState::kKilled, ""},
      {{{"JANE ROE", 0xE1}}, 0, true, MessageState::kReadable, "JANE ROE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.addressee + (c.with_text ? "" : ", no text"));
    // Message 6 follows directly, so reading too many records would show up in the text.
    std::string bytes =
        std::string(128, 'c') + Group(c.group, 5, c.with_text) + rawfile::Message(6, 2);
    MemoryFile file(bytes);
    RbbsMessage m;
    ASSERT_EQ(ReadMessage(file, 128, Caller("JANE ROE"), &m), 0);
    EXPECT_EQ(m.state, c.state);
    EXPECT_EQ(m.header_count, static_cast<int>(c.group.size()));
    // Checked for killed messages too, since a reader needs it to step past them: with two headers
    // and text the next message starts at 128 * (1 + 1 + 2).
    EXPECT_EQ(m.next_offset,
              128 * (1 + (c.with_text ? 1 : 0) + static_cast<int64_t>(c.group.size())));
    // Which header was used, the addressee and the text are compared only for a readable message.
    if (c.state != MessageState::kReadable) continue;
    EXPECT_EQ(m.header_offset, 128 * (1 + c.used));
    EXPECT_EQ(m.personal, c.personal);
    EXPECT_EQ(m.addressee, c.addressee);
    // Each line ends with the byte 0xE3, which stays in the text; the blanks that fill up the
    // record are gone.
    EXPECT_EQ(m.text, c.with_text ? "line one\xE3line two\xE3" : "");
  }
}

// Every condition of the group rule on its own: a record that differs from
// the first header in any one of them starts no group.
TEST(RbbsMessageHeaderTest, WhatContinuesAHeaderGroup) {
  Header first;
  first.number = 5;
  first.header_count = 2;
  first.blocks = 4;
  first.to = "AL";
  const RbbsMessageHeader head(first.Bytes());
  struct Case {
    const char* what;
    std::string bytes;
    bool continues;
  };
  // A killed header stays part of its group, otherwise the headers after it would be read as text.
  Header killed = first;
  killed.active = kMsgKilled;
  killed.to = "BO";
  Header other_count = first;
  other_count.header_count = 3;
  // A blank in the flag byte is neither the active nor the killed flag.
  Header no_flag = first;
  no_flag.active = 0x20;
  Header other_number = first;
  other_number.number = 6;
  // The number is still 5 but stands elsewhere in its field. The fields are compared as written,
  // not by value.
  std::string same_number_other_text = first.Bytes();
  rawfile::Put(same_number_other_text, 1, 4, " 5");
  const Case cases[] = {
      {"active, other addressee", first.Bytes(), true},
      {"killed", killed.Bytes(), true},
      {"other header count", other_count.Bytes(), false},
      {"neither active nor killed", no_flag.Bytes(), false},
      {"other message number", other_number.Bytes(), false},
      {"same number written differently", same_number_other_text, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RbbsMessageHeader(c.bytes).ContinuesGroupOf(head), c.continues) << c.what;
  }
}

TEST(ReadMessageTest, MismatchedGroupIsOneHeaderAndTheRestIsText) {
  Header first;
  first.number = 5;
  first.header_count = 3;
  first.blocks = 4;
  first.to = "AL";
  Header other = first;
  // One wrong header breaks up the whole group, although the third record matches the first again.
  // All three records after the first header then become text.
  other.number = 6;  // another message number: no group
  std::string second = other.Bytes();
  std::string third = first.Bytes();
  std::string text = rawfile::Text({"tail"}, 1);
  MemoryFile file(std::string(128, 'c') + first.Bytes() + second + third + text);
  RbbsMessage m;
  ASSERT_EQ(ReadMessage(file, 128, Caller("JANE ROE"), &m), 0);
  EXPECT_EQ(m.state, MessageState::kReadable);
  EXPECT_EQ(m.header_count, 1);
  EXPECT_EQ(m.addressee, "AL");
  std::string expected_text = second + third + text;
  while (!expected_text.empty() && expected_text.back() == ' ') expected_text.pop_back();
  EXPECT_EQ(m.text, expected_text);
  // The first header's count of 4 blocks still holds, so the next message starts at 1 + 4 records
  // however the inside was divided.
  EXPECT_EQ(m.next_offset, 128 * 5);
}

// The text lies between the group and the next message, as the first header
// counts it, even when the header used claims another length.
TEST(ReadMessageTest, TheTextEndsWhereTheNextMessageBegins) {
  std::string group = Group({{"AL", 0xE1}, {"JANE ROE", 0xE1}});
  // The block count lies at offset 116 of a header, four characters wide. Going by 9 blocks would
  // leave 7 records of text and run on into message 6.
  rawfile::Put(group, 128 + 116, 4, "9");  // the second header overstates the length
  MemoryFile file(std::string(128, 'c') + group + rawfile::Message(6, 2));
  RbbsMessage m;
  ASSERT_EQ(ReadMessage(file, 128, Caller("JANE ROE"), &m), 0);
  // Makes sure that the overstating second header is really the one used; otherwise the checks
  // below would prove nothing.
  ASSERT_EQ(m.header_offset, 256);
  EXPECT_EQ(m.text_offset, 384);
  // The first header's 3 blocks less the 2 headers.
  EXPECT_EQ(m.text_blocks, 1);
  EXPECT_EQ(m.text, "line one\xE3line two\xE3");

  RbbsMessage scanned;
  // Takes a first header that is already read and finds the same layout as ReadMessage, but leaves
  // the text empty, which suits a scan that needs only the headers.
  ReadHeaderGroup(file, 128, RbbsMessageHeader(group.substr(0, 128)), Caller("JANE ROE"), &scanned);
  EXPECT_EQ(scanned.state, MessageState::kReadable);
  EXPECT_EQ(scanned.header_offset, m.header_offset);
  EXPECT_EQ(scanned.text_offset, m.text_offset);
  EXPECT_EQ(scanned.text_blocks, m.text_blocks);
  EXPECT_EQ(scanned.next_offset, m.next_offset);
  EXPECT_TRUE(scanned.text.empty());
}

TEST(ReadMessageTest, AliasReplacesAuthorAndAddressee) {
  Header h;
  h.from = "NIGHTOWL";
  // Written in lower case while the alias is in upper case, so the comparison must ignore case.
  h.to = "nightowl";
  h.blocks = 2;
  MemoryFile file(std::string(128, 'c') + h.Bytes() + rawfile::Text({"x"}, 1));
  CallerIdentity caller = Caller("JANE ROE");
  caller.alias = "NIGHTOWL";
  RbbsMessage m;
  ASSERT_EQ(ReadMessage(file, 128, caller, &m), 0);
  EXPECT_EQ(m.author, "JANE ROE");
  // The header in memory gets the real name as well, so code that reads it later sees the same
  // addressee that made the message personal.
  EXPECT_EQ(m.header.To(), "JANE ROE");
  EXPECT_TRUE(m.personal);
  // Only the record in memory changes.
  EXPECT_EQ(file.bytes().substr(128 + 36, 8), "nightowl");
}

TEST(ReadMessageTest, DamagedHeaders) {
  Header zero;
  zero.number = 0;
  Header no_blocks;
  no_blocks.blocks = 0;
  // A zero message number and a zero block count are damage in a record that was read without
  // trouble: the call returns 0 and the state alone tells.
  for (const std::string& bytes : {zero.Bytes(), no_blocks.Bytes()}) {
    MemoryFile file(std::string(128, 'c') + bytes);
    RbbsMessage m;
    ASSERT_EQ(ReadMessage(file, 128, Caller("JANE ROE"), &m), 0);
    EXPECT_EQ(m.state, MessageState::kDamaged);
  }
  // Here the record itself is cut off after 60 bytes, so the call returns an error, and the state
  // is damaged as well for code that looks only there.
  MemoryFile short_file(std::string(128, 'c') + std::string(60, ' '));
  RbbsMessage m;
  EXPECT_NE(ReadMessage(short_file, 128, Caller("JANE ROE"), &m), 0);
  EXPECT_EQ(m.state, MessageState::kDamaged);
}

TEST(ReadMessageTest, TextPaddingOfBlanksAndNulsIsRemoved) {
  Header h;
  h.blocks = 3;
  // The 130 blanks in the middle cross the border of the first text record at byte 128. Trimming
  // record by record would lose some of them; only what follows the last "def" is padding.
  std::string text =
      std::string("abc\xE3", 4) + std::string(130, ' ') + "def" + std::string(121, '\0');
  MemoryFile file(std::string(128, 'c') + h.Bytes() + text);
  RbbsMessage m;
  ASSERT_EQ(ReadMessage(file, 128, Caller("X Y"), &m), 0);
  EXPECT_EQ(m.text, std::string("abc\xE3", 4) + std::string(130, ' ') + "def");
}

TEST(VisibilityTest, SecurityRestrictionAndNetworkCallers) {
  struct Case {
    char status;
    std::string password;
    int msg_security;
    std::string from, to;
    int16_t conf_security;
    bool network;
    uint8_t net_flags;
    bool visible;
  };
  // The message's security may equal the conference security but not exceed it: 10 passes, 11 does
  // not. A restricted message is open to its author, its addressee and a sysop. For a network
  // caller those exceptions do not apply and flag 0x40 opens it instead, yet the security limit
  // still holds, as 20 against 10 shows.
  const Case cases[] = {
      {' ', "", 10, "AL", "ALL", 10, false, 0, true},
      {' ', "", 11, "AL", "ALL", 10, false, 0, false},
      {'*', "", 0, "AL", "BO", 10, false, 0, false},
      {'*', "", 0, "JANE ROE", "BO", 10, false, 0, true},     // author
      {' ', "!PW", 0, "AL", "JANE ROE", 10, false, 0, true},  // addressee
      {'*', "", 0, "AL", "BO", 100, false, 0, true},          // sysop level
      {'*', "", 0, "AL", "JANE ROE", 10, true, 0, false},     // network: only NetFlags count
      {'*', "", 0, "AL", "BO", 10, true, 0x40, true},
      {' ', "", 20, "AL", "BO", 10, true, 0x40, false},
  };
  for (const Case& c : cases) {
    Header h;
    h.status = c.status;
    h.password = c.password;
    h.security = c.msg_security;
    h.from = c.from;
    h.to = c.to;
    MemoryFile file(std::string(128, 'c') + h.Bytes() + rawfile::Text({"x"}, 1));
    Viewer viewer;
    viewer.caller = Caller("JANE ROE");
    viewer.conference_security = c.conf_security;
    // Fixed at 100, so the one case with conference security 100 is the sysop and the cases with
    // 10 are not.
    viewer.sysop_security = 100;
    viewer.network_user = c.network;
    viewer.conference_net_flags = c.net_flags;
    RbbsMessage m;
    // Read for the same caller as the viewer, because who the message is personal to is settled
    // while reading.
    ASSERT_EQ(ReadMessage(file, 128, viewer.caller, &m), 0);
    EXPECT_EQ(IsVisibleToCaller(m, viewer), c.visible) << c.status << c.password << c.from << c.to;
  }
}

}  // namespace
}  // namespace lark
