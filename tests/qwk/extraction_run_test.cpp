/*
 * Runs the mail extraction over conferences built in the harness's file tree and compares the
 * results: the packet and its index files, the in-memory list of extracted messages, the
 * conference pointers, the caller's screen and the log. A test usually describes a TestConference,
 * hands it to AddConference, which writes its files, and then calls Run. Tests of damaged input
 * overwrite or delete the message file between those two calls, since AddConference would
 * otherwise put a good one in its place. Session, Door, Conferences and Extraction are reached as
 * shared state, so a test that installs its own environment puts the harness's back before it
 * reads results. The selection rules are driven from one table, and the full-disk case runs in a
 * child process because its file size limit must not reach other tests.
 */
#include "qwk/extraction_run.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "qwk/extraction_fixture.h"
#include "qwk/qwk_expect.h"
#include "rbbs/conference_state.h"
#include "session/door_context.h"
#include "support/env_wrapper.h"

namespace lark::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

// The explicit length is needed because the value starts with zero bytes, and a plain C string
// would end at the first one. It is written out literally so that one index check does not depend
// on IndexEntryBytes.
const std::string kMbfBlock2("\x00\x00\x00\x82", 4);

// An index entry worked out by hand: the block number as an MBF single
// (exponent k + 129 for 2^k <= n < 2^(k+1), the 23 bits below the top one as
// the mantissa) and the conference's low byte.
std::string IndexEntryBytes(int64_t block, int conference) {
  // Finds the highest set bit, so block must be at least 1. For block 5 the loop passes 2 and 4
  // and stops at 8 with k = 2.
  int k = 0;
  while ((int64_t{2} << k) <= block) ++k;
  // Drops the implied top bit and moves the rest up to fill 23 bits, which needs k <= 23. Block 5
  // gives (5 - 4) << 21 = 0x200000, stored as 00 00 20 83 and followed by the conference byte.
  const uint32_t mantissa = static_cast<uint32_t>((block - (int64_t{1} << k)) << (23 - k));
  std::string e(5, '\0');
  e[0] = static_cast<char>(mantissa & 0xFF);
  e[1] = static_cast<char>((mantissa >> 8) & 0xFF);
  // Bit 7 of this byte is the sign in an MBF single; it stays clear because block numbers are
  // positive.
  e[2] = static_cast<char>((mantissa >> 16) & 0x7F);
  e[3] = static_cast<char>(k + 129);
  e[4] = static_cast<char>(conference & 0xFF);
  return e;
}

class ExtractionRunTest : public ExtractionTest {};

// Three conferences cover the cases together: MAIN yields messages 3 and 4, IDLE has new mail but
// is inactive, and CHAT yields only 11. The inactive one sits in the middle to show that later
// conferences keep their own number, 3, and do not move up.
TEST_F(ExtractionRunTest, TakesTheMessagesAfterThePointerOfEveryActiveConference) {
  TestConference main;
  main.messages = Msgs(1, 4);
  main.messages[3].header.to = "JOHN SMITH";
  main.last_read = 2;
  AddConference(main);
  TestConference idle;
  idle.name = "IDLE";
  idle.messages = Msgs(1, 3);
  idle.active = false;
  AddConference(idle);
  TestConference chat;
  chat.name = "CHAT";
  chat.messages = Msgs(10, 11);
  chat.last_read = 10;
  AddConference(chat);

  EXPECT_EQ(Run(), ExtractionOutcome::kContinue);

  std::vector<PacketMessage> packet = PacketMessages();
  ASSERT_EQ(packet.size(), 3u);
  EXPECT_NE(h.ReadFile("DOOR/MESSAGES.DAT").substr(0, 128).find("packet prod. by LKSP 4.00a"),
            std::string::npos);
  EXPECT_EQ(packet[0].header.MessageNumber(), "3");
  EXPECT_EQ(packet[1].header.MessageNumber(), "4");
  EXPECT_EQ(packet[2].header.MessageNumber(), "11");
  // Logical numbers run on across conferences: CHAT's only message is number 3, not 1.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(packet[i].header.LogicalNumber(), i + 1);
  EXPECT_EQ(packet[0].header.ConferenceNumber(), 1);
  EXPECT_EQ(packet[2].header.ConferenceNumber(), 3);
  EXPECT_EQ(packet[1].header.To(), "JOHN SMITH");

  // Index entries: block numbers of the headers, conference in the last byte.
  EXPECT_EQ(h.ReadFile("DOOR/001.NDX"), kMbfBlock2 + '\x01' + IndexEntryBytes(packet[1].block, 1));
  EXPECT_EQ(h.ReadFile("DOOR/003.NDX"), IndexEntryBytes(packet[2].block, 3));
  // The inactive conference leaves no index file, not even an empty one.
  EXPECT_FALSE(h.Exists("DOOR/002.NDX"));
  // The personal index repeats the entry from 001.NDX, pointing at the same block, so the message
  // itself is in the packet once.
  EXPECT_EQ(h.ReadFile("DOOR/PERSONAL.NDX"), IndexEntryBytes(packet[1].block, 1));

  const ExtractionState& state = Extraction();
  EXPECT_EQ(state.TotalExtracted, 3);
  EXPECT_EQ(state.PersonalTotal, 1);
  EXPECT_FALSE(state.MoreWaiting);
  ASSERT_EQ(state.List.size(), 3);
  // Header positions in the message files: message 3 of MAIN is its third
  // message, each two records long, after the checkpoint.
  EXPECT_EQ(state.List.at(1).header_offset, 128 + 2 * 256);
  EXPECT_EQ(state.List.at(1).conference, 1);
  // The second entry is the message to JOHN SMITH. A personal message is listed with its
  // conference number negated, so code that looks up the conference from the list has to drop the
  // sign.
  EXPECT_EQ(state.List.at(2).conference, -1);
  EXPECT_EQ(state.List.at(3).conference, 3);
  EXPECT_EQ(state.List.at(3).header_offset, 128 + 256);
  EXPECT_EQ(Conferences().Call(1).ConfPacketHigh, 4);
  // Zero means that nothing in the conference was examined, although it holds messages 1 to 3.
  EXPECT_EQ(Conferences().Call(2).ConfPacketHigh, 0);
  EXPECT_EQ(Conferences().Call(3).ConfPacketHigh, 11);

  EXPECT_THAT(Sent(),
              HasSubstr("Extracting new mail.  Press [Esc] to abort.\r\n\r\n"
                        "                 Last  High\r\n"
                        "Area  Conf Name  Read  Msg.  Messages Extracted\r\n"
                        "----- ---------  ----  ----  --------------------------------\r\n"));
  EXPECT_THAT(Sent(), HasSubstr("    1 MAIN    :     2     4   "));
  EXPECT_THAT(Sent(), HasSubstr("\b   2 Message(s) -    1 to you.\r\n"));
  EXPECT_THAT(Sent(), HasSubstr("    3 CHAT    :    10    11   "));
  EXPECT_THAT(Sent(), Not(HasSubstr("IDLE")));
  EXPECT_THAT(Sent(), HasSubstr("3 message(s) extracted, 1 to you.\r\n"));
  EXPECT_THAT(Log(), HasSubstr("     Conf 1    MAIN   :    2 Message(s) -    1 to user\r\n"));
  EXPECT_THAT(Log(), HasSubstr("     Conf 3    CHAT   :    1 Message(s) -    0 to user\r\n"));
  EXPECT_THAT(Log(), HasSubstr("     Extracted 3 messages (1 personal)\r\n"));
}

// ---------------------------------------------------------------------------
// The selection rules, one candidate message (number 1) per case, followed
// by an ordinary message 2.

struct RuleCase {
  const char* name;
  std::function<void(TestMessage& m, TestConference& c, ExtractionTest& t)> setup;
  // Tells whether message 1 must be in the packet. The fields after it are compared only when this
  // is true.
  bool taken;
  bool personal = false;
  const char* qwk_to = nullptr;  // the addressee in the packet, when checked
  // Counts from 0, each header record being 128 bytes. With 1, the expected header offset is 128 +
  // 128 = 256, the second record after the checkpoint.
  int chosen_record = 0;         // which header record of the group is used
};

// Turns the caller into a network caller and gives the conference its flags. The session part is
// shared state, so it holds for the whole run and not just for this conference.
void Network(ExtractionTest&, TestConference& c, uint8_t flags) {
  Session().NetUserType = 1;
  Session().NetNodeId = "NODEX";
  c.net_flags = flags;
}

// Several rows come in pairs that differ in one condition, to pin the exact boundary: message
// security 11 is refused and 10 is taken, for instance. When a rule changes, look at both rows of
// the pair.
const RuleCase kRuleCases[] = {
    {"OwnMessageIncludedByDefault", [](auto& m, auto&, auto&) { m.header.from = "JOHN SMITH"; },
     true},
    {"OwnMessageLeftOutWithOption",
     [](auto& m, auto&, auto& t) {
       // Mixed case on purpose: the name must match JOHN SMITH regardless of case.
       m.header.from = "John Smith";
       t.caller.OptionFlags = ExtractionCaller::kNoOwnMessages;
     },
     false},
    {"OwnMessageUnderAliasLeftOut",
     [](auto& m, auto& c, auto& t) {
       c.alias = "NIGHTOWL";
       m.header.from = "NIGHTOWL";
       t.caller.OptionFlags = ExtractionCaller::kNoOwnMessages;
     },
     false},
    {"MessageToAliasIsPersonal",
     [](auto& m, auto& c, auto&) {
       c.alias = "NIGHTOWL";
       // Lower case here shows that the alias is matched regardless of case too. The packet then
       // carries the caller's real name instead of the alias, which is why the row also checks the
       // addressee.
       m.header.to = "nightowl";
     },
     true, true, "JOHN SMITH"},
    {"ConferenceRuleLeavesOwnOut",
     [](auto& m, auto& c, auto&) {
       m.header.from = "JOHN SMITH";
       // No option is set, so the conference flags alone keep the caller's own message out.
       c.net_flags = 0x12;
     },
     false},
    {"ConferenceRuleSendsOwnDespiteOption",
     [](auto& m, auto& c, auto& t) {
       m.header.from = "JOHN SMITH";
       // Differs from 0x12 above only in bit 0x20, which turns the result round: the message is
       // sent even though the caller asked not to get his own.
       c.net_flags = 0x32;
       t.caller.OptionFlags = ExtractionCaller::kNoOwnMessages;
     },
     true},
    {"SysopOwnUnderFullNameLeftOut",
     [](auto& m, auto&, auto& t) {
       Session().MessageName = PadRight("SYSOP", 31);
       // The session's message name is SYSOP, yet a message from the caller's full name still
       // counts as his own.
       m.header.from = "JOHN SMITH";
       t.caller.OptionFlags = ExtractionCaller::kNoOwnMessages;
     },
     false},
    {"SysopOwnUnderSysopNameLeftOut",
     [](auto& m, auto&, auto& t) {
       Session().MessageName = PadRight("SYSOP", 31);
       m.header.from = "SYSOP NAME";
       t.caller.OptionFlags = ExtractionCaller::kNoOwnMessages;
     },
     false},
    {"SecurityAboveTheCallersLeftOut", [](auto& m, auto&, auto&) { m.header.security = 11; },
     false},
    {"SecurityAtTheCallersTaken", [](auto& m, auto&, auto&) { m.header.security = 10; }, true},
    {"PrivateToSomebodyElseLeftOut",
     [](auto& m, auto&, auto&) {
       m.header.status = '*';
       m.header.to = "ALICE GREEN";
     },
     false},
    {"PrivateToTheCallerTaken",
     [](auto& m, auto&, auto&) {
       m.header.status = '*';
       m.header.to = "JOHN SMITH";
     },
     true, true},
    {"PrivateByTheCallerTaken",
     [](auto& m, auto&, auto&) {
       m.header.status = '*';
       m.header.from = "JOHN SMITH";
       // Addressed to somebody else, so only the sender's name can let this private message
       // through.
       m.header.to = "ALICE GREEN";
     },
     true},
    {"PrivateTakenAtSysopSecurity",
     [](auto& m, auto& c, auto&) {
       m.header.status = '*';
       m.header.to = "ALICE GREEN";
       c.security = 100;
     },
     true},
    {"PasswordBangRestrictsLikePrivate",
     [](auto& m, auto&, auto&) {
       // The leading exclamation mark has the same effect as the private status: a message to
       // somebody else is refused.
       m.header.password = "!SECRET";
       m.header.to = "ALICE GREEN";
     },
     false},
    {"NetworkCallerWithoutRestrictedBitMissesPrivate",
     [](auto& m, auto& c, auto& t) {
       Network(t, c, 0x0A);
       m.header.status = '*';
       // Being the addressee does not help a network caller here. The next row adds bit 0x40 to
       // the flags and gets a private message addressed to someone else.
       m.header.to = "JOHN SMITH";
     },
     false},
    {"NetworkCallerWithRestrictedBitTakesPrivate",
     [](auto& m, auto& c, auto& t) {
       Network(t, c, 0x4A);
       m.header.status = '*';
       m.header.to = "ALICE GREEN";
     },
     true},
    {"NetworkCallerGetsOwnMessagesWhatever",
     [](auto& m, auto& c, auto& t) {
       Network(t, c, 0x0A);
       m.header.from = "JOHN SMITH";
       // The option is set but has no effect on a network caller.
       t.caller.OptionFlags = ExtractionCaller::kNoOwnMessages;
     },
     true},
    {"PersonalOnlyOptionLeavesOthersOut",
     [](auto&, auto& c, auto& t) {
       // With 0x02 the caller's personal-only option decides. The rows below use 0x04, which
       // restricts without the option, and 0x00, which takes the message in spite of it.
       c.net_flags = 0x02;
       t.caller.OptionFlags = ExtractionCaller::kPersonalOnly;
     },
     false},
    {"PersonalOnlyOptionTakesPersonal",
     [](auto& m, auto& c, auto& t) {
       c.net_flags = 0x02;
       t.caller.OptionFlags = ExtractionCaller::kPersonalOnly;
       m.header.to = "JOHN SMITH";
     },
     true, true},
    {"ConferencePersonalOnlyOverridesOption", [](auto&, auto& c, auto&) { c.net_flags = 0x04; },
     false},
    {"ConferenceRuleWithoutPersonalOnlyIgnoresOption",
     [](auto&, auto& c, auto& t) {
       c.net_flags = 0x00;
       t.caller.OptionFlags = ExtractionCaller::kPersonalOnly;
     },
     true},
    {"PersonalOnlyNotForNetworkCallers", [](auto&, auto& c, auto& t) { Network(t, c, 0x0C); },
     true},
    {"AllCountsAsPersonalWithTheOption",
     [](auto&, auto&, auto&) { Profile().record.SetMoreFlags(kMoreAllIsPersonal); }, true, true,
     "ALL"},
    {"KilledMessagePassedOver", [](auto& m, auto&, auto&) { m.header.active = 0xE2; }, false},
    {"SecondAddresseeIsTheCaller",
     [](auto& m, auto&, auto&) {
       m.header.to = "ALICE GREEN";
       // Each more_to pair adds another header record to the same message, with its own addressee
       // and active byte. As the rows here show, 0xE1 marks a live record and 0xE2 a killed one.
       m.more_to = {{"JOHN SMITH", 0xE1}};
     },
     true, true, "JOHN SMITH et al", 1},
    {"GroupToOthersUsesTheFirstRecord",
     [](auto& m, auto&, auto&) {
       m.header.to = "ALICE GREEN";
       m.more_to = {{"BOB BROWN", 0xE1}};
     },
     true, false, "ALICE GREEN et al"},
    {"GroupUsesTheFirstActiveRecord",
     [](auto& m, auto&, auto&) {
       m.header.to = "ALICE GREEN";
       // Only the first record is killed, so the group survives and is represented by its second
       // record, under that record's addressee.
       m.header.active = 0xE2;
       m.more_to = {{"BOB BROWN", 0xE1}};
     },
     true, false, "BOB BROWN et al", 1},
    {"KilledToTheCallerIsNotPersonal",
     [](auto& m, auto&, auto&) {
       m.header.to = "BOB BROWN";
       // The caller's own record is killed, so the message is still taken but as ordinary mail to
       // BOB BROWN.
       m.more_to = {{"JOHN SMITH", 0xE2}};
     },
     true, false, "BOB BROWN et al"},
    {"GroupWithoutActiveRecordPassedOver",
     [](auto& m, auto&, auto&) {
       m.header.active = 0xE2;
       m.more_to = {{"JOHN SMITH", 0xE2}};
     },
     false},
};

// Combines the extraction fixture with the table row as parameter, so every row runs as a test of
// its own with a newly built fixture.
class SelectionRuleTest : public ExtractionTest, public ::testing::WithParamInterface<RuleCase> {};

TEST_P(SelectionRuleTest, DecidesAsTheRuleSays) {
  const RuleCase& rule = GetParam();
  TestConference c;
  TestMessage candidate = Msg(1);
  // Must come before the conference is filled and added, because the messages are copied into it
  // on the next line.
  rule.setup(candidate, c, *this);
  c.messages = {candidate, Msg(2)};
  AddConference(c);

  Run();

  const std::vector<PacketMessage> packet = PacketMessages();
  // Points into packet, which therefore has to stay unchanged and in scope until the last check.
  const PacketMessage* found = nullptr;
  for (const PacketMessage& m : packet)
    if (m.header.MessageNumber() == "1") found = &m;
  EXPECT_EQ(found != nullptr, rule.taken);
  // Message 2 is examined in every case.
  EXPECT_EQ(Conferences().Call(1).ConfPacketHigh, 2);
  // With message 1 left out, the first list entry is either message 2 or absent, so the checks
  // below would look at the wrong message or fail.
  if (found == nullptr) return;
  EXPECT_EQ(found->header.LogicalNumber(), 1);
  EXPECT_EQ(Extraction().List.at(1).Personal(), rule.personal);
  EXPECT_EQ(h.Exists("DOOR/PERSONAL.NDX"), rule.personal);
  if (rule.qwk_to) {
    EXPECT_EQ(found->header.To(), rule.qwk_to);
  }
  // The header record chosen is the one recorded for marking as received.
  EXPECT_EQ(Extraction().List.at(1).header_offset, 128 + 128 * rule.chosen_record);
}

// The row name becomes part of the test name, so it has to be unique in the table and made of
// letters, digits and underscores only.
INSTANTIATE_TEST_SUITE_P(Rules, SelectionRuleTest, ::testing::ValuesIn(kRuleCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Pointers, damaged files and other outcomes of one conference.

TEST_F(ExtractionRunTest, PointerAboveTheHighestMessageIsLoweredAndSaved) {
  TestConference c;
  c.messages = Msgs(1, 10);
  c.last_read = 50;
  AddConference(c);
  // Taken after AddConference and before Run, so that any difference in the later copy is the
  // run's doing.
  const std::string before = StoredUserRecord("MAIN");
  Run();
  const std::string after = StoredUserRecord("MAIN");
  // The pointer is the two-byte integer at offset 50. The two comparisons that follow cover every
  // byte before and after it, so the run may change nothing else in the caller's record.
  EXPECT_EQ(rawfile::Int16At(after, 50), 10);
  EXPECT_EQ(after.substr(0, 50), before.substr(0, 50));
  EXPECT_EQ(after.substr(52), before.substr(52));
  EXPECT_EQ(CurrentConf().CurrentLastRead, 10);
  EXPECT_THAT(Sent(), HasSubstr("MAIN    :    10    10       No new messages.\r\n"));
}

TEST_F(ExtractionRunTest, NothingNewReadsNoHeader) {
  TestConference c;
  c.last_read = 3;
  c.highest = 3;
  AddConference(c);
  // Records that are no headers at all: a scan would report damage.
  h.WriteFile("BBS/MAINM.DEF", MessageFileBytes({}, 3) + std::string(256, 'z'));
  EXPECT_EQ(Run(), ExtractionOutcome::kContinue);
  EXPECT_THAT(Sent(), HasSubstr("     3     3       No new messages.\r\n"));
  EXPECT_THAT(Sent(), Not(HasSubstr("Error finding")));
  EXPECT_FALSE(h.Exists("DOOR/001.NDX"));
}

TEST_F(ExtractionRunTest, MissingMessageFileEndsOnlyItsConference) {
  AddConference("MAIN", Msgs(1, 2));
  AddConference("CHAT", Msgs(1, 2));
  // Asserted, because with the file still in place the test would not reach the error it is about.
  ASSERT_EQ(Files().DeleteFile("C:\\BBS\\MAINM.DEF"), 0);
  Run();
  EXPECT_THAT(Sent(), HasSubstr(" Error opening MAIN message file.  Please inform SysOp.\r\n"));
  EXPECT_THAT(Log(),
              HasSubstr("     Error opening MAIN message file C:\\BBS\\MAINM.DEF Error 53\r\n"));
  EXPECT_FALSE(h.Exists("BBS/MAINM.DEF"));  // the BBS's directory is left alone
  EXPECT_THAT(PacketNumbers(), ElementsAre("1", "2"));
  // Both conferences hold messages 1 and 2, so the numbers alone would not show that CHAT supplied
  // them.
  EXPECT_EQ(PacketMessages()[0].header.ConferenceNumber(), 2);
}

TEST_F(ExtractionRunTest, UnreadableCheckpointLeavesTheEmptyIndex) {
  AddConference("MAIN", Msgs(1, 2));
  // Shorter than the 128-byte checkpoint record, so the read hits the end of the file.
  h.WriteFile("BBS/MAINM.DEF", std::string(50, ' '));
  AddConference("CHAT", Msgs(1, 1));  // so that the run keeps its indexes
  Run();
  EXPECT_THAT(Sent(),
              HasSubstr("\r\nError retrieving CheckPoint record.\r\n  Please Inform SysOp.\r\n"));
  EXPECT_THAT(Log(), HasSubstr("     Conf 1: Error retrieving CheckPoint record.  Error 62\r\n"));
  EXPECT_TRUE(h.Exists("DOOR/001.NDX"));
  EXPECT_EQ(h.ReadFile("DOOR/001.NDX"), "");
}

TEST_F(ExtractionRunTest, DamagedDataAfterThePointer) {
  TestConference c;
  c.messages = Msgs(1, 2);
  c.last_read = 2;
  // Claims one message more than exists. The search past the pointer then runs into the record of
  // 'z' bytes, where no header can be found.
  c.highest = 3;
  AddConference(c);
  h.WriteFile("BBS/MAINM.DEF", MessageFileBytes(c.messages, 3) + std::string(128, 'z'));
  Run();
  EXPECT_THAT(Sent(), HasSubstr("\bError finding new msg.  Please notify sysop.\r\n"));
  EXPECT_FALSE(h.Exists("DOOR/001.NDX"));
  EXPECT_TRUE(PacketNumbers().empty());
}

TEST_F(ExtractionRunTest, InvalidRecordsArePassedOverOneAtATime) {
  TestConference c;
  AddConference(c);
  std::string data = Msg(1).Bytes() + std::string(128, 'z') + Msg(2).Bytes();
  rawfile::Checkpoint cp;
  cp.highest = 2;
  // Record numbers start at 1 with the checkpoint, so data begins at record 2. The two messages
  // and the bad record make 640 bytes, or 5 records, and the next free record is 7.
  cp.next_free = 2 + static_cast<int>(data.size() / 128);
  h.WriteFile("BBS/MAINM.DEF", cp.Bytes() + data);
  Run();
  EXPECT_THAT(PacketNumbers(), ElementsAre("1", "2"));
  EXPECT_EQ(Extraction().List.at(2).header_offset, 128 + 3 * 128);
}

TEST_F(ExtractionRunTest, HeaderReadErrorKeepsWhatWasTaken) {
  TestConference c;
  c.messages = Msgs(1, 3);
  AddConference(c);
  // Message 3's header is cut short by the end of the file.
  std::string bytes = MessageFileBytes(c.messages);
  // Three messages of two records each and the checkpoint make 896 bytes; 690 remain. Message 3's
  // header starts at 640, so just 50 of its 128 bytes are left.
  bytes.resize(bytes.size() - 128 - 78);
  h.WriteFile("BBS/MAINM.DEF", bytes);
  Run();
  EXPECT_THAT(Sent(),
              HasSubstr("\b \b\bError reading msg header.\r\n\b   2 Message(s) -    0 to you."));
  EXPECT_THAT(PacketNumbers(), ElementsAre("1", "2"));
}

// A message file whose length cannot be learned after the search for the
// first new message (a network drive gone away): the conference ends as for
// a header that cannot be read, and its pointer does not move.
TEST_F(ExtractionRunTest, AMessageFileLengthThatCannotBeReadEndsTheConference) {
  class LengthFailsAfterTheSearch : public FileWrapper {
   public:
    using FileWrapper::FileWrapper;
    // The first call passes through, which lets the search succeed; each later call reports the
    // device as unavailable.
    DosStatus Size(int64_t* size) override {
      return ++calls_ > 1 ? kDeviceUnavailable : FileWrapper::Size(size);
    }

   private:
    int calls_ = 0;
  };
  class MainFileLengthFails : public EnvWrapper {
   public:
    using EnvWrapper::EnvWrapper;
    DosStatus OpenFile(std::string_view p, OpenMode mode, std::unique_ptr<File>* file) override {
      const int err = EnvWrapper::OpenFile(p, mode, file);
      // Wraps just this one message file, and only after a successful open. The wrapper takes over
      // ownership of the opened file, while CHAT's files stay as they are.
      if (err == kOk && EqualsIgnoreCase(p, "C:\\BBS\\MAINM.DEF"))
        *file = std::make_unique<LengthFailsAfterTheSearch>(std::move(*file));
      return err;
    }
  };
  AddConference("MAIN", Msgs(1, 3));
  AddConference("CHAT", Msgs(1, 2));
  MainFileLengthFails failing(h.env());
  Door().platform.env = &failing;
  Run();
  // Has to happen before failing goes out of scope, or the door would keep a pointer to a
  // destroyed object.
  Door().platform.env = h.env();
  EXPECT_THAT(Sent(), HasSubstr("\b \b\bError reading msg header.\r\n\b     No new messages."));
  // Still zero although three messages were waiting, so none of them is passed over.
  EXPECT_EQ(Conferences().Call(1).ConfPacketHigh, 0);
  EXPECT_THAT(PacketNumbers(), ElementsAre("1", "2"));
  EXPECT_EQ(PacketMessages()[0].header.ConferenceNumber(), 2);
}

TEST_F(ExtractionRunTest, NetworkCallerWithoutAccessToTheConference) {
  Session().NetUserType = 2;
  TestConference c;
  c.messages = Msgs(1, 2);
  c.net_flags = 0x02;
  AddConference(c);
  Run();
  EXPECT_THAT(Sent(), HasSubstr("MAIN    :   No net access\r\n"));
  EXPECT_TRUE(PacketNumbers().empty());
  EXPECT_FALSE(h.Exists("DOOR/001.NDX"));
}

TEST_F(ExtractionRunTest, NetworkCallersOwnMessageIsRefusedAndTheNextTakesItsPlace) {
  Session().NetUserType = 1;
  Session().NetNodeId = "NODEX";
  TestConference a;
  a.messages = {Msg(1), Msg(2)};
  // The SEEN-BY line names the caller's own node, which gets the message refused. That is learned
  // from the text, after the header has been accepted.
  a.messages[0].lines = {"Echoed back", "SEEN-BY: NODEX 1/2"};
  a.net_flags = 0x0A;
  AddConference(a);
  TestConference b;
  b.name = "CHAT";
  b.messages = {Msg(1)};
  b.messages[0].lines = {"Only this", "SEEN-BY: NODEX"};
  b.net_flags = 0x0A;
  AddConference(b);
  Run();
  std::vector<PacketMessage> packet = PacketMessages();
  ASSERT_EQ(packet.size(), 1u);
  EXPECT_EQ(packet[0].header.MessageNumber(), "2");
  // The refused message gives its logical number back: message 2 gets number 1, and the list holds
  // one entry whose offset, 384, is message 2's header.
  EXPECT_EQ(packet[0].header.LogicalNumber(), 1);
  EXPECT_EQ(Extraction().TotalExtracted, 1);
  EXPECT_EQ(Extraction().List.size(), 1);
  EXPECT_EQ(Extraction().List.at(1).header_offset, 128 + 256);
  EXPECT_TRUE(h.Exists("DOOR/001.NDX"));
  EXPECT_FALSE(h.Exists("DOOR/002.NDX"));
  // CHAT's only message was refused and its index is gone, but the message still counts as
  // examined and the high mark moves to 1.
  EXPECT_EQ(Conferences().Call(2).ConfPacketHigh, 1);
}

TEST_F(ExtractionRunTest, TextFormWritesTheTextMailFile) {
  caller.PacketFormat = 'T';
  TestConference c;
  c.messages = Msgs(1, 2);
  c.messages[1].header.to = "JOHN SMITH";
  AddConference(c);
  EXPECT_EQ(Run(), ExtractionOutcome::kContinue);
  // The text form replaces the message file and the index files rather than adding to them.
  EXPECT_FALSE(h.Exists("DOOR/MESSAGES.DAT"));
  EXPECT_FALSE(h.Exists("DOOR/001.NDX"));
  const std::string rbx = h.ReadFile("DOOR/TESTBBS.RBX");
  EXPECT_THAT(rbx, HasSubstr("Msg # : 1   "));
  EXPECT_THAT(rbx, HasSubstr("Msg # : 2   "));
  EXPECT_THAT(rbx, HasSubstr("Text of message 2\r\n"));
  EXPECT_THAT(Sent(), HasSubstr("2 message(s) extracted, 1 to you."));
}

TEST_F(ExtractionRunTest, DeletesThePreviousPacket) {
  const std::vector<std::string> gone = {
      "TESTBBS.QWK", "TESTBBS.RBX", "TESTBBS.ZIP",  "TESTBBS.LZH",  "TESTBBS.ARJ",
      "TESTBBS.ARC", "007.NDX",     "PERSONAL.NDX", "MESSAGES.DAT", "CONTROL.DAT",
      "DOOR.ID",     "NEWS",        "BLT-1.3",      "PRELOG",       "EPILOG"};
  // All files are written anew for each round, since the first call has removed them.
  for (bool local : {false, true}) {
    Session().LocalMode = local;
    for (const std::string& name : gone) h.WriteFile("DOOR/" + name, "x");
    h.WriteFile("DOOR/TESTBBS.REP", "reply");
    h.WriteFile("DOOR/KEEP.TXT", "keep");
    EXPECT_EQ(DeletePreviousPacket(), kOk);
    for (const std::string& name : gone) EXPECT_FALSE(h.Exists("DOOR/" + name)) << name;
    // The reply packet stays in a local call only.
    EXPECT_EQ(h.Exists("DOOR/TESTBBS.REP"), local);
    EXPECT_TRUE(h.Exists("DOOR/KEEP.TXT"));
  }
}

TEST_F(ExtractionRunTest, PacketThatCannotBeCreatedEndsTheRun) {
  AddConference("MAIN", Msgs(1, 2));
  // A directory under the packet's name makes creating the file fail. The error reported is the
  // one for creating, so the removal step before it does not stop the run.
  std::filesystem::create_directories(h.HostPath("DOOR/MESSAGES.DAT"));
  EXPECT_EQ(Run(), ExtractionOutcome::kReturnToMenu);
  EXPECT_THAT(Sent(), HasSubstr("Error 75 creating MESSAGES.DAT.  Please inform SysOp.\r\n"));
  EXPECT_THAT(Log(), HasSubstr("     Error 75 creating MESSAGES.DAT\r\n"));
  EXPECT_THAT(Sent(), Not(HasSubstr("Extracting new mail.")));
}

// An old message file that stayed would carry the last packet's messages
// into the new one.
TEST_F(ExtractionRunTest, APreviousPacketFileThatCannotBeRemovedEndsTheRun) {
  AddConference("MAIN", Msgs(1, 2));
  h.WriteFile("DOOR/MESSAGES.DAT", std::string(3 * 128, 'o'));
  UndeletableFile undeletable(h.env(), "MESSAGES.DAT");
  Door().platform.env = &undeletable;
  const ExtractionOutcome outcome = Run();
  // Restored before the checks, because undeletable is a local object that the door must not use
  // after this test.
  Door().platform.env = h.env();
  EXPECT_EQ(outcome, ExtractionOutcome::kReturnToMenu);
  EXPECT_THAT(Sent(),
              HasSubstr("Error 70 removing the previous packet.  Please inform SysOp.\r\n"));
  EXPECT_THAT(Log(), HasSubstr("     Error 70 removing the previous packet\r\n"));
  EXPECT_THAT(Sent(), Not(HasSubstr("Extracting new mail.")));
  // The file is neither emptied nor appended to: the run stops before it opens a packet.
  EXPECT_EQ(h.ReadFile("DOOR/MESSAGES.DAT"), std::string(3 * 128, 'o'));
}

// A full disk: the message that does not fit is not counted and the
// pointer will not pass it, in an RBBS-PC conference and in a *.MSG area
// (whose 1.MSG is the tosser's mark, and whose pointer is a message key).
TEST_F(ExtractionRunTest, MessageThatCannotBeWrittenIsNotPassed) {
  struct Case {
    bool msgdir;
    std::vector<std::string> numbers;
  } cases[] = {
      {false, {"1", "2", "3", "4", "5"}},
      {true, {"2", "3", "4", "5", "6"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.msgdir);
    // Runs entirely in the child process started by EXPECT_EXIT, so the lowered limit and the
    // changes to shared state vanish with it.
    auto scenario = [&] {
      int16_t last_written = 5;
      if (c.msgdir) {
        std::map<int, msgdir::Message> files;
        for (int n = 1; n <= 9; ++n) files[n].subject = "Subject " + std::to_string(n);
        AddEchoArea("ECHO", files);
        // The fifth message taken is 6.MSG, because 1.MSG is skipped. Its key, not its file
        // number, is what the pointer must hold.
        last_written = MessageKey(MsgHeader(files[6].Bytes()));
      } else {
        AddConference("MAIN", Msgs(1, 8));
      }
      // By default this signal would end the process at the first write over the limit. Ignored,
      // it lets the write fail with an error that the extraction can handle.
      signal(SIGXFSZ, SIG_IGN);
      // Five messages need 128 + 5 * 256 = 1408 bytes, and a sixth would need 1664. The limit
      // applies to each file the process writes, the log included.
      rlimit limit{1500, 1500};  // room for the producer block and 5 messages
      setrlimit(RLIMIT_FSIZE, &limit);
      Run();
      // Gathered into one value because the parent process sees nothing but the exit code. The
      // size check also shows that no part of the sixth message stays in the file.
      const bool ok = PacketNumbers() == c.numbers && Extraction().TotalExtracted == 5 &&
                      Extraction().List.size() == 5 &&
                      Conferences().Call(1).ConfPacketHigh == last_written &&
                      h.ReadFile("DOOR/MESSAGES.DAT").size() == 128 + 5 * 256 &&
                      Sent().find("Error writing mail packet.  Please inform SysOp.\r\n") !=
                          std::string::npos &&
                      Sent().find("   5 Message(s) -    0 to you.") != std::string::npos;
      // Needed because _exit does not flush stdio buffers. It also skips destructors, so the child
      // does not tear down the fixture that the parent still uses.
      std::fflush(nullptr);
      _exit(ok ? 0 : 1);
    };
    EXPECT_EXIT(scenario(), ::testing::ExitedWithCode(0), "");
  }
}

}  // namespace
}  // namespace lark::testing
