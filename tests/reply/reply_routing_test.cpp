/*
 * Sends built reply packets through the whole reply run and checks where each reply ends up:
 * posted in its conference, split into parts, returned to the caller as a notice in MAIN, handed
 * to the netmail poster, or dropped. Most tests adjust a conference record or a file first, queue
 * the caller's keys if a question will come, and then call Run. Afterwards they compare the run's
 * summary counts with the stored message bases, the screen output and the log. Bases and
 * conference state carry over from one Run to the next within a test, so tests that run twice
 * reset what must not carry over.
 */
#include "reply/reply_routing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "reply/reply_split.h"
#include "reply/undelivered_notice.h"
#include "reply_run_fixture.h"
#include "support/env_wrapper.h"

namespace lark::replytest {
namespace {

const std::string kSep = "\xE3";

TEST_F(ReplyRunTest, AReplyIsPostedWithUpperCaseNamesAndItsText) {
  ReplyBlock r;
  r.to = "Bob Jones";
  r.from = "john smith";
  r.subject = "Hello there";
  ReplyRunSummary summary = Run(r.Bytes(Joined({"Hi Bob,", "", "--- a tear line", "Bye"})));
  EXPECT_EQ(summary.posted, 1);

  auto messages = Messages("BBS/MAINM.DEF");
  ASSERT_EQ(messages.size(), 1u);
  const std::string& header = messages[0].header;
  EXPECT_EQ(messages[0].number, 1);
  EXPECT_EQ(Field(header, 5, 31), "JOHN SMITH");
  EXPECT_EQ(Field(header, 36, 22), "BOB JONES");
  EXPECT_EQ(Field(header, 75, 25), "HELLO THERE");
  EXPECT_EQ(Field(header, 67, 8), "12-01-26");
  // A line starting with three dashes would pass for a tear line, so its dashes are stored as
  // dots. The text keeps its length.
  EXPECT_EQ(Text(messages[0]), Joined({"Hi Bob,", "", "... a tear line", "Bye"}));
  // The To field is shown as stored, 22 characters.
  const std::string summary_line = "Conf: MAIN      To: BOB JONES               Re: HELLO THERE";
  EXPECT_NE(Shown().find(summary_line + "\r\n"), std::string::npos) << Shown();
  // The log gets the same line as the screen, indented by five blanks.
  EXPECT_NE(h.ReadFile("DOOR/LKSP1.LOG").find("     " + summary_line), std::string::npos);
}

// Long unsplit replies whose text ends at or near a 6,400-byte boundary end
// with their own last line, not one empty line more.
TEST_F(ReplyRunTest, ALongReplyEndsWithItsOwnLastLine) {
  // A MaxLinesCode of 0 turns splitting off, so the whole text must come back as one message.
  Door().conferences.Edit(1, [](ConferenceRecord& r) { r.MaxLinesCode = 0; });
  for (const char* fix : {"N", "Y"}) {
    for (int lines : {100, 101, 120, 140, 200}) {
      SCOPED_TRACE(std::string(fix) + " " + std::to_string(lines));
      Door().conferences.Edit(1, [&](ConferenceRecord& r) { r.FixTearLines = fix; });
      h.WriteFile("BBS/MAINM.DEF", EmptyBase());
      std::string text;
      // Each line takes 63 + 1 = 64 bytes, so 100 lines are exactly 6,400 bytes and 200 lines
      // exactly twice that, while 101 lines run one line past the boundary.
      for (int i = 0; i < lines; ++i) text += PadRight("Line " + std::to_string(i), 63) + kSep;
      ReplyBlock r;
      ASSERT_EQ(Run(r.Bytes(text)).posted, 1);
      auto messages = Messages("BBS/MAINM.DEF");
      ASSERT_EQ(messages.size(), 1u);
      const std::string stored = Text(messages[0]);
      EXPECT_EQ(stored.size(), text.size());
      // The comparison sits in EXPECT_TRUE so that a failure prints the last 80 bytes rather than
      // both texts. The min keeps the start position from wrapping below zero when the stored text
      // is shorter than that.
      EXPECT_TRUE(stored == text) << "ends with: "
                                  << stored.substr(stored.size() -
                                                   std::min<size_t>(stored.size(), 80));
    }
  }
}

// A reply of more than 50 blocks (the text is read in two chunks) whose
// last line ends at or near the end of the first chunk, the blanks after it
// filling the second: the message ends with that line and one separator,
// never with an empty line more.
TEST_F(ReplyRunTest, ALongReplyEndingInBlanksPastTheFirstChunkEndsWithItsLastLine) {
  Door().conferences.Edit(1, [](ConferenceRecord& r) { r.MaxLinesCode = 0; });
  const size_t chunk = kReplyChunkBlocks * 128;
  for (const char* fix : {"N", "Y"}) {
    // `end` is the length of the text with its last separator, if it has one, and without the
    // blanks. The values put that end just before, on and just after the chunk boundary at 6,400.
    for (size_t end : {chunk - 4, chunk - 3, chunk - 1, chunk, chunk + 1}) {
      for (bool separator : {true, false}) {
        // 6400 blanks are a full chunk of nothing but padding, which must add nothing to the
        // message.
        for (int blanks : {1, 3, 128, 6400}) {
          SCOPED_TRACE(std::string(fix) + ", text of " + std::to_string(end) + " bytes, " +
                       (separator ? "separator" : "no separator") + ", " + std::to_string(blanks) +
                       " blanks");
          Door().conferences.Edit(1, [&](ConferenceRecord& r) { r.FixTearLines = fix; });
          h.WriteFile("BBS/MAINM.DEF", EmptyBase());
          std::string text;
          for (int i = 0; i < 99; ++i) text += PadRight("Line " + std::to_string(i), 63) + kSep;
          // The 99 full lines take 99 * 64 = 6,336 bytes and this line fills up to `end`. For an
          // end of 6,400 it has 63 characters with a separator and 64 without.
          const size_t last_line = end - text.size() - (separator ? 1 : 0);
          text += std::string(last_line, 'x');
          ReplyBlock r;
          ASSERT_EQ(Run(r.Bytes(text + (separator ? kSep : "") + std::string(blanks, ' '))).posted,
                    1);
          auto messages = Messages("BBS/MAINM.DEF");
          ASSERT_EQ(messages.size(), 1u);
          const std::string stored = Text(messages[0]);
          // `text` holds no final separator, so the same result is expected for both inputs: a
          // separator that was sent is kept once, a missing one is added, and the blanks are gone.
          EXPECT_TRUE(stored == text + kSep)
              << "ends with: "
              << stored.substr(stored.size() - std::min<size_t>(stored.size(), 80));
        }
      }
    }
  }
}

// Each of the first two replies must be passed over by exactly its own length, or the third would
// not be found. The lower-case "qmail" is still recognised, and the message counts as control
// although its subject is ignored.
TEST_F(ReplyRunTest, EmptyCountsAndControlMessagesPostNothing) {
  ReplyBlock zero;
  zero.blocks = "0";
  ReplyBlock qmail;
  qmail.to = "qmail";
  qmail.subject = "not config";
  ReplyBlock good;
  good.subject = "KEPT";
  ReplyRunSummary summary = Run(zero.Bytes("") + qmail.Bytes("ADD 2") + good.Bytes("text" + kSep));
  EXPECT_EQ(summary.skipped, 1);
  EXPECT_EQ(summary.control, 1);
  EXPECT_EQ(summary.posted, 1);
  auto messages = Messages("BBS/MAINM.DEF");
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(Field(messages[0].header, 75, 25), "KEPT");
  EXPECT_EQ(Shown().find("QMAIL"), std::string::npos);  // an ignored QMAIL message shows nothing
}

TEST_F(ReplyRunTest, AForeignFromIsReturnedAsANoticeQuotingIt) {
  ReplyBlock r;
  r.conference = "2";
  r.from = "Someone Else";
  r.to = "ALL";
  r.subject = "Spoof";
  const std::string text = Joined({"original", "\x1B[31m---"});
  ReplyRunSummary summary = Run(r.Bytes(text));
  EXPECT_EQ(summary.notices, 1);
  EXPECT_TRUE(Messages("BBS/TECHM.DEF").empty());

  auto notices = Messages("BBS/MAINM.DEF");
  ASSERT_EQ(notices.size(), 1u);
  const std::string& header = notices[0].header;
  // '*' in the first header byte marks the notice as private; a public message has a blank there.
  EXPECT_EQ(header[0], '*');
  EXPECT_EQ(Field(header, 5, 31), "LARKSPUR");
  EXPECT_EQ(Field(header, 36, 22), "JOHN SMITH");
  EXPECT_EQ(Field(header, 75, 25), "UNDELIVERED MESSAGE");
  // The caller is told of the notice by his mail-waiting flag in MAIN.
  const int record = conftest::FirstProbe("JOHN SMITH", kUserRecords);
  // Records count from 1, hence (record - 1) * 128. The flags are a 16-bit field at byte 56, and
  // the mask leaves the other flags out of the check.
  EXPECT_EQ(rawfile::Int16At(h.ReadFile("BBS/MAINU.DEF"), (record - 1) * 128 + 56) & 0x0200,
            0x0200);
  // The notice shows the names and the subject in upper case, and its 27 dashes underline the 27
  // characters of the heading above them. The caller's text follows byte for byte, ESC included.
  std::string expected = "Sorry, John, I cannot deliver the following message of yours:" + kSep +
                         kSep + "  Date:       12-01-26" + kSep + "  Time:       09:15" + kSep +
                         "  Conference: 2 - TECH   " + kSep + "  To:         ALL" + kSep +
                         "  From:       SOMEONE ELSE" + kSep + "  Subject:    SPOOF" + kSep + kSep +
                         "because your name on this board/conference is not \"SOMEONE ELSE\". " +
                         kSep + kSep + "Your original text follows:" + kSep + std::string(27, '-') +
                         kSep + kSep + text;
  EXPECT_EQ(Text(notices[0]), expected);
}

// After a notice the home conference is current; the next reply, even to
// the same conference number, is posted where it belongs.
TEST_F(ReplyRunTest, AfterANoticeTheNextReplyGoesToItsOwnConference) {
  ReplyBlock spoof;
  spoof.conference = "2";
  spoof.from = "OTHER";
  ReplyBlock good;
  good.conference = "2";
  good.subject = "IN TECH";
  // If the run skipped the change of conference because the number equals the previous reply's,
  // the second reply would land in MAIN beside the notice and TECH would stay empty.
  Run(spoof.Bytes("x") + good.Bytes("y"));
  auto tech = Messages("BBS/TECHM.DEF");
  ASSERT_EQ(tech.size(), 1u);
  EXPECT_EQ(Field(tech[0].header, 75, 25), "IN TECH");
  EXPECT_EQ(Messages("BBS/MAINM.DEF").size(), 1u);  // the notice only
}

TEST_F(ReplyRunTest, UnusableConferencesGetReasonFourWhateverTheFrom) {
  // The last number would become 65537 - 65536 = 1, which is MAIN, if it were cut to 16 bits. It
  // has to be refused like the others.
  for (const char* number : {"0", "6", "4", "9999999", "-32768", " 65537"}) {
    SCOPED_TRACE(number);
    h.WriteFile("BBS/MAINM.DEF", EmptyBase());
    h.WriteFile("BBS/TECHM.DEF", EmptyBase());
    ReplyBlock lost;
    lost.conference = number;
    ReplyBlock next;
    next.conference = "2";
    // The second reply shows that an unusable conference does not stop the run or mislead the
    // reply after it.
    ReplyRunSummary summary = Run(lost.Bytes("lost text" + kSep) + next.Bytes("ok" + kSep));
    EXPECT_EQ(summary.notices, 1);
    EXPECT_EQ(summary.posted, 1);
    auto notices = Messages("BBS/MAINM.DEF");
    ASSERT_EQ(notices.size(), 1u);
    const std::string text = Text(notices[0]);
    // The number is quoted without the blanks of its field, so " 65537" appears as "65537".
    EXPECT_NE(text.find("Conference " + Trim(number) +
                        " is not available.  Most likely cause is "
                        "uploading a REP packet" +
                        kSep + "derived from a QWK packet"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find(kSep + " - did sysop renumber conferences in LARKSPR configuration?"),
              std::string::npos);
    EXPECT_EQ(Messages("BBS/TECHM.DEF").size(), 1u);
    // The foreign From makes no difference.
    lost.from = "NOT ME";
    // The base is emptied again so that the count below covers this run alone.
    h.WriteFile("BBS/MAINM.DEF", EmptyBase());
    Run(lost.Bytes("x"));
    ASSERT_EQ(Messages("BBS/MAINM.DEF").size(), 1u);
  }
}

// A small packet of undeliverable replies returns a bounded number of
// notices, the last counting the rest, and none into a full base.
TEST_F(ReplyRunTest, NoticesOfOneUploadAreCappedAndTheLastCountsTheRest) {
  ReplyBlock lost;
  lost.conference = "9";
  std::string replies;
  for (int i = 0; i < 30; ++i) replies += lost.Bytes("lost " + std::to_string(i) + kSep);
  ReplyRunSummary summary = Run(replies);
  EXPECT_EQ(summary.notices, kMostNoticesPerUpload);
  auto notices = Messages("BBS/MAINM.DEF");
  ASSERT_EQ(notices.size(), static_cast<size_t>(kMostNoticesPerUpload));
  // Of the 30 replies, "lost 0" to "lost 18" come back one by one. The last notice then stands for
  // the remaining 30 - 19 = 11.
  EXPECT_NE(Text(notices[18]).find("lost 18"), std::string::npos);
  EXPECT_EQ(Text(notices.back())
                .find("Sorry, John, 11 more of the messages in your upload could not "
                      "be delivered either." +
                      kSep),
            0u)
      << Text(notices.back());
  EXPECT_EQ(notices.back().header.substr(75, 19), "UNDELIVERED MESSAGE");

  // A base whose count is reached takes no notice at all.
  rawfile::Checkpoint full;
  // With a limit of 0 active messages even an empty base is full.
  full.max_active = 0;
  h.WriteFile("BBS/MAINM.DEF", full.Bytes());
  summary = Run(lost.Bytes("lost" + kSep));
  // The refused notice is counted under `full` instead of `notices`, and the file must stay the
  // same to the byte.
  EXPECT_EQ(summary.notices, 0);
  EXPECT_EQ(summary.full, 1);
  EXPECT_EQ(h.ReadFile("BBS/MAINM.DEF"), full.Bytes());
}

TEST_F(ReplyRunTest, NetmailRepliesWithoutItsPosterComeBackWithTheirReason) {
  RegisterNetmailReplyPoster(nullptr);  // a build without netmail posting
  ReplyBlock netmail;
  // Conference 5 is the netmail conference; its replies go to the registered poster instead of the
  // ordinary posting.
  netmail.conference = "5";
  ReplyRunSummary summary = Run(netmail.Bytes("b" + kSep));
  EXPECT_EQ(summary.notices, 1);
  auto notices = Messages("BBS/MAINM.DEF");
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_NE(Text(notices[0]).find("because netmail cannot be sent from a reply packet"),
            std::string::npos);
}

TEST_F(ReplyRunTest, NetmailRepliesGoToTheNetmailPosterWithTheirPrivateCheck) {
  struct Seen {
    std::string subject;
    bool is_private;
    int64_t blocks;
  };
  // The poster keeps a reference to this list, so the list has to outlive the run. The subject,
  // flag and block count are stored as values for checking afterwards.
  std::vector<Seen> seen;
  RegisterNetmailReplyPoster([&seen](ReplyReader&, const ReplyEntry& entry,
                                     const QwkMessageHeader& reply, const FullHeaderFields&,
                                     const ReplyHeadLines&, bool is_private) {
    seen.push_back({reply.Subject(), is_private, entry.text_blocks});
    // The entry has just been added, so a size of 1 means the first reply. It reports success and
    // the second an abort, which lets the summary show both outcomes.
    return seen.size() == 1 ? ReplyPostOutcome::kPosted : ReplyPostOutcome::kAborted;
  });
  ReplyBlock open;
  open.conference = "5";
  open.subject = "Open";
  ReplyBlock secret = open;
  secret.subject = "Secret";
  secret.status = '*';
  // NETM takes no private mail: the caller makes the second one public ("U").
  h.line->FeedLater("U", 5);
  h.line->FeedLater("\r", 10);
  ReplyRunSummary summary = Run(open.Bytes("a" + kSep) + secret.Bytes(std::string(200, 'b')));
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].subject, "Open");  // a *.MSG base keeps the names' case
  EXPECT_FALSE(seen[0].is_private);
  EXPECT_EQ(seen[1].subject, "Secret");
  // The question about private mail is settled before the poster is called, so it sees the answer
  // and not the '*' of the reply.
  EXPECT_FALSE(seen[1].is_private);
  // The 200 bytes fill two blocks of 128; the header block is not counted.
  EXPECT_EQ(seen[1].blocks, 2);
  EXPECT_EQ(summary.posted, 1);
  EXPECT_EQ(summary.killed, 1);  // the caller's abort of the second
  EXPECT_EQ(summary.notices, 0);
  EXPECT_TRUE(Messages("BBS/MAINM.DEF").empty());
}

TEST_F(ReplyRunTest, NonMembersAndLowSecurityGetTheirReasons) {
  // Not in TECH's user file: must join.
  h.WriteFile("BBS/TECHU.DEF", conftest::UserFile(kUserRecords, {}));
  ReplyBlock r;
  r.conference = "2";
  Run(r.Bytes("x"));
  auto notices = Messages("BBS/MAINM.DEF");
  ASSERT_EQ(notices.size(), 1u);
  // The refusal is written to MAIN, because the caller is missing from TECH's user file alone.
  EXPECT_NE(Text(notices[0]).find("You must join the TECH conference before you may post in it."),
            std::string::npos);
  EXPECT_TRUE(Messages("BBS/TECHM.DEF").empty());
}

TEST_F(ReplyRunTest, LowPostSecurityIsRefused) {
  // The caller remains a member of TECH here, so his level below 50 is what stops the reply.
  Door().conferences.Edit(2, [](ConferenceRecord& r) { r.PostSecurity = 50; });
  ReplyBlock r;
  r.conference = "2";
  Run(r.Bytes("x"));
  auto notices = Messages("BBS/MAINM.DEF");
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_NE(
      Text(notices[0])
          .find("because your security level does not permit you to post in this conference. "),
      std::string::npos);
}

TEST_F(ReplyRunTest, ALongReplyIsSplitIntoNumberedConsecutiveParts) {
  Door().conferences.Edit(
      1, [](ConferenceRecord& r) { r.MaxLinesCode = 32; });  // 91 lines for this caller
  std::string text = "TO: BOB" + kSep;
  // "TO: BOB" is the first line, so counting from 2 makes each number equal to the line's place in
  // the text. At 91 lines a part, two parts hold at most 182 of the 250 lines, and a third is
  // needed.
  for (int i = 2; i <= 250; ++i) text += "Line " + std::to_string(i) + kSep;
  ReplyBlock r;
  r.to = "BOB";
  r.subject = "A LONG STORY";
  ReplyRunSummary summary = Run(r.Bytes(text));
  // The reply counts once, however many messages it was split into.
  EXPECT_EQ(summary.posted, 1);

  auto parts = Messages("BBS/MAINM.DEF");
  ASSERT_EQ(parts.size(), 3u);
  const char* suffix[] = {"(1)", "(2)", "(3)"};
  const std::string from = std::string(kContinuedFrom) + kSep;
  const std::string next = std::string(kContinuedNext) + kSep;
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(parts[i].number, i + 1);
    // The part number takes the last three of the subject's 25 characters: 12 of text, 10 blanks
    // and 3 for "(1)".
    EXPECT_EQ(Subject(parts[i]), "A LONG STORY          " + std::string(suffix[i]));
    const std::string body = Text(parts[i]);
    if (i > 0) {
      // rfind with position 0 looks at the start alone, so this tests for a prefix. Later parts
      // repeat the "TO:" line before the continuation line.
      EXPECT_EQ(body.rfind("TO: BOB" + kSep + from, 0), 0u) << i;
    }
    // The size is checked first because the subtraction is unsigned and would wrap for a body
    // shorter than `next`.
    const bool ends_continued = body.size() >= next.size() &&
                                body.compare(body.size() - next.size(), next.size(), next) == 0;
    EXPECT_EQ(ends_continued, i < 2) << i;
  }
  EXPECT_NE(Text(parts[0]).find("Line 91" + kSep + next), std::string::npos);
  EXPECT_NE(Text(parts[1]).find(from + "Line 92" + kSep), std::string::npos);
  EXPECT_NE(Text(parts[2]).find("Line 250" + kSep), std::string::npos);
  EXPECT_EQ(postcheck::CheckpointOf(h.ReadFile("BBS/MAINM.DEF")).highest, 3);
}

TEST_F(ReplyRunTest, APrivateReplyWhereNoneAreAllowedIsAskedAbout) {
  Door().conferences.Edit(1, [](ConferenceRecord& r) { r.PrivateAllowed = "N"; });
  ReplyBlock r;
  r.status = '*';
  r.subject = "SECRET";
  // Enter kills it.
  h.line->FeedLater("\r", 5);
  // The killed reply leaves the base empty, which is why the second run below finds exactly one
  // message.
  ReplyRunSummary summary = Run(r.Bytes("x"));
  EXPECT_EQ(summary.killed, 1);
  EXPECT_TRUE(Messages("BBS/MAINM.DEF").empty());
  EXPECT_NE(Shown().find("Private messages are NOT ALLOWED in this conference!\r\n"
                         "Post this msg as p(U)blic, or K)ill it ([ENTER] kills)? "),
            std::string::npos);
  EXPECT_NE(Shown().find("Above message *NOT* posted!"), std::string::npos);

  // "u" posts it public.
  h.line->FeedLater("u", 5);
  h.line->FeedLater("\r", 10);
  summary = Run(r.Bytes("x"));
  EXPECT_EQ(summary.posted, 1);
  auto messages = Messages("BBS/MAINM.DEF");
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].header[0], ' ');
  EXPECT_EQ(Field(messages[0].header, 100, 15), "^KILL^");
  EXPECT_NE(Shown().find("Above message converted to PUBLIC."), std::string::npos);
}

TEST_F(ReplyRunTest, FiltersOfTheConferenceApply) {
  Door().conferences.Edit(1, [](ConferenceRecord& main) {
    main.StripAnsi = "Y";
    main.SevenBitText = "Y";
  });
  ReplyBlock r;
  Run(r.Bytes("\x1B[1m\xB3\xDB\x01" + kSep));
  auto messages = Messages("BBS/MAINM.DEF");
  ASSERT_EQ(messages.size(), 1u);
  // Characters are replaced one for one: ESC and 0x01 become blanks, 0xB3 becomes '|' and 0xDB
  // becomes '>'. The separator 0xE3 is a high byte as well, yet it must survive the seven-bit
  // filter, or the lines would run together.
  EXPECT_EQ(Text(messages[0]), " [1m|> " + kSep);
}

TEST_F(ReplyRunTest, AFullBaseRefusesTheReplyAndTheNextIsStillRead) {
  rawfile::Checkpoint full;
  // One active message against a limit of one makes the base full. The message ends at record 3,
  // so the next free record is 4.
  full.max_active = 1;
  full.highest = 1;
  full.next_free = 4;
  full.last_record = 3;
  h.WriteFile("BBS/MAINM.DEF", full.Bytes() + rawfile::Message(1, 2));
  const std::string before = h.ReadFile("BBS/MAINM.DEF");
  ReplyBlock r;
  ReplyBlock tech;
  tech.conference = "2";
  // The refused reply has 300 bytes of text, three blocks, which must still be skipped for the
  // TECH reply's header to be found.
  ReplyRunSummary summary = Run(r.Bytes(std::string(300, 'x')) + tech.Bytes("ok"));
  EXPECT_EQ(summary.full, 1);
  EXPECT_EQ(summary.posted, 1);
  EXPECT_EQ(h.ReadFile("BBS/MAINM.DEF"), before);
  EXPECT_NE(
      Shown().find("     MAIN message base is full!  Message not posted!  PLEASE notify Sysop!"),
      std::string::npos);
  EXPECT_NE(h.ReadFile("DOOR/LKSP1.LOG").find("     *** MAIN full!  Above msg not posted ***"),
            std::string::npos);
  EXPECT_EQ(Messages("BBS/TECHM.DEF").size(), 1u);
}

TEST_F(ReplyRunTest, ANetworkNodesTrailerEndsEveryPart) {
  Session().NetUserType = 1;
  Session().NetNodeId = "NODEX";
  Door().conferences.Edit(
      1, [](ConferenceRecord& r) { r.MaxLinesCode = 32 + 10; });  // 10 lines for a network node
  rawfile::DoorConfUser node;
  node.name = "JOHN SMITH";
  // The second half of the test clears 0x08, and with it the conference is no longer open to the
  // node.
  node.net_flags = 0x08 | 0x02;
  h.WriteFile("BBS/MAINU.LKS", node.Bytes());
  std::string text;
  // The bare "---" after L3 is a tear line inside the text. The trailer starts at the last tear
  // line, so this one belongs to the body and makes it 13 lines.
  for (int i = 1; i <= 12; ++i)
    text += 'L' + std::to_string(i) + kSep + (i == 3 ? "---" + kSep : "");
  const std::string trailer = "--- Node 1.0" + kSep + " * Origin: There" + kSep;
  ReplyBlock r;
  r.net_tag = '*';
  Run(r.Bytes(text + trailer));
  auto parts = Messages("BBS/MAINM.DEF");
  ASSERT_EQ(parts.size(), 2u);
  const std::string kludge = kEniKludgeLine;
  // 10 - 2 trailer lines = 8 lines: the kludge, L1..L3, the neutralised
  // tear line and L4..L6.
  EXPECT_EQ(Text(parts[0]), kludge + "L1" + kSep + "L2" + kSep + "L3" + kSep + "..." + kSep + "L4" +
                                kSep + "L5" + kSep + "L6" + kSep + kContinuedNext + kSep + trailer +
                                "SEEN-BY: NODEX" + kSep);
  // Seven body lines went into the first part, the neutralised tear line among them, which leaves
  // L7 to L12 for this one.
  EXPECT_EQ(Text(parts[1]).rfind(kludge + kContinuedFrom + kSep + "L7" + kSep, 0), 0u);
  // The last part has no continuation line: the trailer follows L12 directly.
  EXPECT_NE(Text(parts[1]).find("L12" + kSep + trailer + "SEEN-BY: NODEX" + kSep),
            std::string::npos);

  // A conference not open to the node drops the reply silently.
  node.net_flags = 0x02;
  h.WriteFile("BBS/MAINU.LKS", node.Bytes());
  h.WriteFile("BBS/MAINM.DEF", EmptyBase());
  // The conference state goes back to its starting value, so the second run does not build on what
  // the first left there.
  Conferences() = ConferenceState();
  ReplyBlock elsewhere;
  // For an ordinary caller an unavailable conference brings a notice. For a network node this
  // reply is skipped as well, so MAIN stays empty.
  elsewhere.conference = "77";
  ReplyRunSummary summary = Run(r.Bytes("x") + elsewhere.Bytes("y"));
  EXPECT_EQ(summary.skipped, 2);
  EXPECT_TRUE(Messages("BBS/MAINM.DEF").empty());
}

}  // namespace
}  // namespace lark::replytest

namespace lark::replytest {
namespace {

// Each conference's message file is counted once in a run, however often
// the replies move between conferences: the counting spinner shows as often
// for replies alternating between two conferences as for one reply to each.
TEST_F(ReplyRunTest, RepliesMovingBetweenConferencesCountEachFileOnce) {
  ReplyBlock main;
  ReplyBlock tech;
  tech.conference = "2";
  // Backspaces in the line output stand for the spinner's steps. The output is cleared before each
  // measured run, so the figure belongs to that run alone.
  auto backspaces = [this] {
    return std::count(h.line->output.begin(), h.line->output.end(), '\b');
  };

  // Both files get a message first, so that every count below walks one
  // chunk of them.
  Run(main.Bytes("a") + tech.Bytes("b"));
  h.line->output.clear();
  Run(main.Bytes("c") + tech.Bytes("d"));
  const auto once_each = backspaces();
  // Without this check the comparison below would also hold if no spinner were shown at all, as 0
  // == 0.
  EXPECT_GT(once_each, 0);
  h.line->output.clear();
  // Five replies change conference four times, yet the spinner must show no more than for the two
  // replies before.
  Run(main.Bytes("e") + tech.Bytes("f") + main.Bytes("g") + tech.Bytes("h") + main.Bytes("i"));
  EXPECT_EQ(backspaces(), once_each);
  // MAIN holds a, c, e, g and i, and TECH holds b, d, f and h.
  EXPECT_EQ(Messages("BBS/MAINM.DEF").size(), 5u);
  EXPECT_EQ(Messages("BBS/TECHM.DEF").size(), 4u);
}

// The reply file is read in large pieces, and every reply, also the ones
// that cross from one piece into the next, is posted with its own text.
TEST_F(ReplyRunTest, ManyRepliesAreReadInFewPiecesEachWithItsOwnText) {
  // Counts the reads that reach the real file and passes each one on unchanged.
  class CountingFile : public testing::FileWrapper {
   public:
    using FileWrapper::FileWrapper;
    DosStatus ReadAt(int64_t offset, size_t n, std::string* out) override {
      ++reads;
      return FileWrapper::ReadAt(offset, n, out);
    }
    int reads = 0;
  };
  // Splitting is off, so each reply gives exactly one message and message i can be compared with
  // text i.
  Door().conferences.Edit(1, [](ConferenceRecord& r) { r.MaxLinesCode = 0; });
  std::string replies;
  std::vector<std::string> texts;
  for (int i = 0; i < 300; ++i) {
    ReplyBlock r;
    r.subject = "Reply " + std::to_string(i);
    // 1 to 7 text blocks, so that the replies cross the pieces' ends at
    // every place of a header or a text.
    std::vector<std::string> lines = {"Reply " + std::to_string(i)};
    // This is (i % 7) * 2, so 0 to 12 extra lines. Each has its own letter, 'a' to 'l', so text
    // taken from the wrong place shows up in the comparison.
    for (int k = 0; k < i % 7 * 2; ++k)
      lines.push_back(std::string(60, static_cast<char>('a' + k)));
    texts.push_back(Joined(lines));
    replies += r.Bytes(texts.back());
  }
  ASSERT_GT(replies.size(), 2u * 64 * 1024) << "the replies fill more than two pieces";
  h.WriteFile("DOOR/TESTBBS.MSG", PacketBlock() + replies);
  std::unique_ptr<File> opened;
  ASSERT_EQ(Files().OpenFile("TESTBBS.MSG", OpenMode::kBinary, &opened), 0);
  CountingFile file(std::move(opened));

  // The run is started directly on the wrapped file, because the wrapper has to sit between the
  // reader and the disk for its reads to be counted.
  EXPECT_EQ(ProcessReplyMessages(file).posted, 300);
  // One read for each header and each text would make 600 for the 300 replies.
  EXPECT_LE(file.reads, 8) << "not one read per header or text";
  auto messages = Messages("BBS/MAINM.DEF");
  ASSERT_EQ(messages.size(), 300u);
  for (size_t i = 0; i < messages.size(); ++i) {
    EXPECT_EQ(Field(messages[i].header, 75, 25), "REPLY " + std::to_string(i));
    EXPECT_EQ(Text(messages[i]), texts[i]) << i;
  }
}

}  // namespace
}  // namespace lark::replytest
