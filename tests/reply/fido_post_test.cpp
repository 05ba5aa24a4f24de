/*
 * Posts replies and single messages into a message folder and checks what is left: message bytes,
 * index, echo toss log, door log and screen. Most tests build blocks with ReplyBlock and pass them
 * to the fixture's Run; the last two call PostFidoMessage directly to watch the lock and to change
 * the area between posts. The fixture prepares conference 3 once, and a test edits single fields
 * of its record when its case differs.
 */
#include "reply/fido_post.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "fidonet/message/fido_message.h"
#include "rbbs/msgdir_fixture.h"
#include "rbbs/select_conference.h"
#include "reply_run_fixture.h"
#include "support/env_wrapper.h"
#include "support/fifo_watchdog.h"

namespace lark::replytest {
namespace {

using ::testing::HasSubstr;

const std::string kSep = "\xE3";

class FidoReplyTest : public ReplyRunTest {
 protected:
  // The base SetUp has to run first, since the edit changes conference 3 as it finds it. The
  // address, tag and origin set here come back in the expected headers, toss log and origin lines.
  void SetUp() override {
    ReplyRunTest::SetUp();
    Door().conferences.Edit(3, [](ConferenceRecord& files) {
      files.NetZone = 1;
      files.NetNet = 234;
      files.NetNode = 56;
      files.EchoTag = "FILES.ECHO";
      files.Origin = "The Files Echo";
      files.AddOrigin = "Y";
      files.PrivateAllowed = "Y";
    });
    Config().EchoTossLog = "C:\\FIDO\\ECHOTOSS.LOG";
    // Writing this file creates the FIDO folder, so the toss log has a place to be made in.
    h.WriteFile("FIDO/.keep", "");
  }
  // The extension is given in the case the folder's files use, because new names follow it and one
  // test expects a lower-case one.
  std::string Posted(int n, const char* ext = "MSG") {
    return h.ReadFile("BBS/FILES/" + std::to_string(n) + "." + ext);
  }
};

// Files 1 and 2 exist, so the reply becomes 3. The header is compared as a whole, which also
// catches a value written into a field that should stay zero.
TEST_F(FidoReplyTest, AReplyBecomesTheNextMessageFile) {
  msgdir::Message tossed;
  h.WriteFile("BBS/FILES/1.MSG", tossed.Bytes());
  h.WriteFile("BBS/FILES/2.MSG", tossed.Bytes());
  ReplyBlock r;
  r.conference = "3";
  r.to = "ANN AUTHOR";
  r.subject = "Re: Your note";
  r.status = '*';
  r.date = "12-24-26";
  r.time = "23:59";
  ReplyRunSummary summary =
      Run(r.Bytes("Hello Ann," + kSep + "--- my own tear" + kSep + "Bye.   " + kSep));
  EXPECT_EQ(summary.posted, 1);

  const std::string file = Posted(3);
  ASSERT_GT(file.size(), 190u);
  // Bytes not filled in below stay zero. The upper-case addressee comes out as Ann Author, and the
  // month-first 12-24-26 with 23:59 becomes 24 Dec 26 with 00 for the missing seconds.
  std::string expected(190, '\0');
  expected.replace(0, 10, "John Smith");
  expected.replace(36, 10, "Ann Author");
  expected.replace(72, 13, "Re: Your note");
  expected.replace(144, 19, "24 Dec 26  23:59:00");
  // Node 56 and net 234 are each expected twice, as both ends of an echo message carry the
  // conference's own address. The zone is written once, at 178, and the two bytes before it stay
  // zero.
  rawfile::PutInt16(expected, 166, 56);
  rawfile::PutInt16(expected, 168, 56);
  rawfile::PutInt16(expected, 172, 234);
  rawfile::PutInt16(expected, 174, 234);
  rawfile::PutInt16(expected, 178, 1);
  rawfile::PutInt16(expected, 186, 0x0101);  // Local and Private
  EXPECT_EQ(file.substr(0, 190), expected);
  // Each separator turns into a carriage return and the blanks after Bye. are dropped. A caller's
  // line starting with --- gets dots instead, so it cannot pass for the tear line the door adds
  // below it. A zero byte ends the text.
  EXPECT_EQ(file.substr(190), std::string("Hello Ann,\r... my own tear\rBye.\r") +
                                  "--- LKSP+ 4.00a\r * Origin: The Files Echo (1:234/56.0)\r" +
                                  '\0');
  // The first Re: is the label on the screen and the second belongs to the subject.
  EXPECT_THAT(Shown(), HasSubstr("Conf: FILES     To: ANN AUTHOR  Re: Re: Your note (PVT)"));
  EXPECT_THAT(Shown(), HasSubstr(" Message #3 posted."));
  EXPECT_EQ(h.ReadFile("FIDO/ECHOTOSS.LOG"), "FILES.ECHO\r\n");
  EXPECT_TRUE(h.Exists("BBS/FILES/FILESU.NDX"));
}

// Three replies in two runs still leave one line in the log, because the tags already logged are
// kept in the session and not in the run.
TEST_F(FidoReplyTest, TheEchoTossLogGetsTheTagOncePerCall) {
  ReplyBlock r;
  r.conference = "3";
  EXPECT_EQ(Run(r.Bytes("one") + r.Bytes("two")).posted, 2);
  EXPECT_EQ(Run(r.Bytes("three")).posted, 1);
  EXPECT_EQ(h.ReadFile("FIDO/ECHOTOSS.LOG"), "FILES.ECHO\r\n");
  EXPECT_TRUE(h.Exists("BBS/FILES/3.MSG"));

  Config().EchoTossLog = "NONE";
  // Without this the tag would still count as logged, and the missing log file would not show that
  // NONE switches logging off.
  Session().EchoTagsLogged.clear();
  std::remove(h.HostPath("FIDO/ECHOTOSS.LOG").c_str());
  Run(r.Bytes("four"));
  EXPECT_FALSE(h.Exists("FIDO/ECHOTOSS.LOG"));
}

// The existing 1.msg is lower case, so the reply must become 2.msg. With AddOrigin off the text
// ends without tear and origin lines.
TEST_F(FidoReplyTest, ANetworkMarkedReplyStartsWithTheKludgeAndNamesFollowTheDirectorysCase) {
  h.WriteFile("BBS/FILES/1.msg", msgdir::Message().Bytes());
  Door().conferences.Edit(3, [](ConferenceRecord& r) { r.AddOrigin = "N"; });
  ReplyBlock r;
  r.conference = "3";
  r.net_tag = '*';
  Run(r.Bytes("Text" + kSep));
  const std::string file = Posted(2, "msg");
  // The literal is split after \x01 because a hex escape takes in every hex digit that follows,
  // and the E of ENI is one.
  EXPECT_EQ(file.substr(190), std::string("\x01"
                                          "ENI: OL\rText\r") +
                                  '\0');
}

// A bare Enter at the question kills the reply, while u and Enter post it without the private bit.
// The killed reply uses up no number, so the public one still becomes 2.
TEST_F(FidoReplyTest, APrivateReplyWhereNoneAreAllowedIsKilledOrMadePublic) {
  Door().conferences.Edit(3, [](ConferenceRecord& r) { r.PrivateAllowed = "N"; });
  ReplyBlock r;
  r.conference = "3";
  r.status = '*';
  h.line->FeedLater("\r", 5);
  EXPECT_EQ(Run(r.Bytes("secret")).killed, 1);
  EXPECT_FALSE(h.Exists("BBS/FILES/2.MSG"));
  h.line->FeedLater("u", 5);
  h.line->FeedLater("\r", 10);
  EXPECT_EQ(Run(r.Bytes("now public")).posted, 1);
  EXPECT_EQ(MsgHeader(Posted(2)).Attribute(), kFidoLocal);
}

// A disk on which no new file can be made.
class NoNewFiles : public testing::EnvWrapper {
 public:
  using EnvWrapper::EnvWrapper;
  DosStatus OpenPlainFile(std::string_view path, OpenMode mode,
                          std::unique_ptr<File>* file) override {
    // Only exclusive creation fails. Other opens go through to the real environment, so the run
    // can still read its files and write its logs.
    if (mode == OpenMode::kCreateNew) return kDiskFull;
    return EnvWrapper::OpenPlainFile(path, mode, file);
  }
};

TEST_F(FidoReplyTest, AFileThatCannotBeCreatedPostsNothing) {
  NoNewFiles full(h.env());
  Door().platform.env = &full;
  ReplyBlock r;
  r.conference = "3";
  ReplyRunSummary summary = Run(r.Bytes("lost?"));
  // The wrapper is a local object, so the harness's environment is put back before the test ends.
  Door().platform.env = h.env();
  EXPECT_EQ(summary.posted, 0);
  EXPECT_EQ(summary.failed, 1);
  EXPECT_THAT(Shown(), HasSubstr("     Error 61 - unable to post message!"));
  EXPECT_FALSE(h.Exists("BBS/FILES/2.MSG"));
  // The tag may be logged only for a message that was really posted, or the tosser would be told
  // of mail that does not exist.
  EXPECT_FALSE(h.Exists("FIDO/ECHOTOSS.LOG"));
}

TEST_F(FidoReplyTest, AnEmptyAreaGetsItsFirstMessageAsTwo) {
  ReplyBlock r;
  r.conference = "3";
  EXPECT_EQ(Run(r.Bytes("first")).posted, 1);
  EXPECT_FALSE(h.Exists("BBS/FILES/1.MSG"));  // the tosser's high-water mark
  EXPECT_THAT(Posted(2), HasSubstr("first"));
  EXPECT_THAT(Shown(), HasSubstr(" Message #2 posted."));
}

// A name at the next number that is not a free plain file is passed over,
// never written through, and logged: the reply takes the number after it.
TEST_F(FidoReplyTest, ANameInTheWayIsPassedOverAndLogged) {
  // Each case puts something other than a plain file at the host path it is given, where message 2
  // would go.
  struct Case {
    const char* what;
    std::function<void(const std::string& host_path)> make;
  };
  const std::string outside = h.HostPath("outside.txt");
  const std::vector<Case> cases = {
      {"a dangling link",
       [&](const std::string& p) { ASSERT_EQ(symlink(outside.c_str(), p.c_str()), 0); }},
      {"a folder", [](const std::string& p) { std::filesystem::create_directory(p); }},
      {"a FIFO", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0666), 0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The folder is emptied for each case so that 2 is again the next number. That also removes
    // the membership file, which is therefore copied back from the other conference.
    std::filesystem::remove_all(h.HostPath("BBS/FILES"));
    h.WriteFile("BBS/FILES/FILESU.LKS", h.ReadFile("BBS/NETM/NETMU.LKS"));
    const std::string in_the_way = h.HostPath("BBS/FILES/2.MSG");
    c.make(in_the_way);
    ReplyBlock r;
    r.conference = "3";
    ReplyRunSummary summary;
    // Opening a FIFO can block until its other end is opened, so the run is made under a watchdog
    // that lets the test fail instead of hanging.
    EXPECT_TRUE(
        testing::ReturnsDespiteFifo([&] { summary = Run(r.Bytes("past it")); }, in_the_way));
    EXPECT_EQ(summary.posted, 1);
    EXPECT_THAT(Posted(3), HasSubstr("past it"));
    // Writing through the dangling link would have created this file outside the area.
    EXPECT_FALSE(std::filesystem::exists(outside));
    EXPECT_THAT(h.ReadFile("DOOR/LKSP1.LOG"),
                HasSubstr("     Not a plain file, passed over: C:\\BBS\\FILES\\2.MSG"));
  }
}

// The door reads no message past 4096: an area whose next number would be
// past it is full, and the reply is refused as for a full message file.
TEST_F(FidoReplyTest, AnAreaWhoseNextNumberIsPast4096IsFull) {
  const std::string last = msgdir::Message().Bytes();
  h.WriteFile("BBS/FILES/4096.MSG", last);
  // One message numbered 4096, present both as a file and in the index, is enough to fill the
  // area: the next number counts from the highest one and not from how many files there are.
  h.WriteFile("BBS/FILES/FILESU.NDX", msgdir::IndexEntry(4096, last));
  ReplyBlock r;
  r.conference = "3";
  const ReplyRunSummary summary = Run(r.Bytes("one too many"));
  EXPECT_EQ(summary.posted, 0);
  EXPECT_EQ(summary.full, 1);
  EXPECT_FALSE(h.Exists("BBS/FILES/4097.MSG"));
  EXPECT_THAT(
      Shown(),
      HasSubstr("     FILES message base is full!  Message not posted!  PLEASE notify Sysop!"));
  EXPECT_THAT(h.ReadFile("DOOR/LKSP1.LOG"),
              HasSubstr("     *** FILES full!  Above msg not posted ***"));
  EXPECT_FALSE(h.Exists("FIDO/ECHOTOSS.LOG"));
}

// Both private QWK states, read or not, post a private message.
TEST_F(FidoReplyTest, TheReplysStatusGivesThePrivateBit) {
  struct Case {
    char status;
    uint16_t attribute;
  } cases[] = {
      {' ', kFidoLocal},
      {'-', kFidoLocal},
      {'*', kFidoLocal | kFidoPrivate},
      {'+', kFidoLocal | kFidoPrivate},
  };
  int number = 1;  // an empty area's first message is 2
  // The area is not cleared between cases, so the four replies become 2 to 5 and the number moves
  // on with each.
  for (const Case& c : cases) {
    ReplyBlock r;
    r.conference = "3";
    r.status = c.status;
    ASSERT_EQ(Run(r.Bytes("Text")).posted, 1) << c.status;
    EXPECT_EQ(MsgHeader(Posted(++number)).Attribute(), c.attribute) << c.status;
  }
}

// A message posted straight into the area, as the online editor does.
FidoPostOutcome PostNumbered(int n) {
  MsgHeader header;
  header.SetFromUser("John Smith");
  header.SetToUser("All");
  header.SetSubject("Post " + std::to_string(n));
  // The number is the last digit of the seconds, so n must stay a single digit: 3 gives 10:00:03.
  header.SetDateTime(FidoDateTime("12-25-26", "10:00:0" + std::to_string(n)));
  return PostFidoMessage(3, header, "text\r");
}

// A post holds LKFILES once, from choosing its number to indexing its file,
// and opens the area's message files and index only under it: another
// node's post can neither take the same number nor read the index half
// written.
TEST_F(FidoReplyTest, APostHoldsLKFILESOnceAndOpensTheAreasFilesUnderIt) {
  const std::string tossed = msgdir::Message().Bytes();
  h.WriteFile("BBS/FILES/2.MSG", tossed);
  h.WriteFile("BBS/FILES/FILESU.NDX", msgdir::IndexEntry(2, tossed));
  // GuardOpens checks the opening of these files and Guard the writing, so reading the index
  // without the lock counts as a failure too.
  watch.GuardOpens(".MSG", "LKFILES");
  watch.GuardOpens("U.NDX", "LKFILES");
  watch.Guard(".MSG", "LKFILES");
  watch.Guard("U.NDX", "LKFILES");
  SelectConference(3);  // the caller's membership is read under LKFILES first
  // The count is taken after the conference is selected, so the three posts alone must account for
  // three more takings of the lock.
  const int taken_before = watch.taken("LKFILES");
  for (int n = 3; n <= 5; ++n) EXPECT_EQ(PostNumbered(n), FidoPostOutcome::kPosted);
  EXPECT_EQ(watch.taken("LKFILES") - taken_before, 3);
  // A watch that matched no file would report nothing wrong, so the test also asks that something
  // was checked.
  EXPECT_GT(watch.checked(), 0);
  EXPECT_EQ(h.ReadFile("BBS/FILES/FILESU.NDX"),
            msgdir::IndexEntry(2, tossed) + msgdir::IndexEntry(3, Posted(3)) +
                msgdir::IndexEntry(4, Posted(4)) + msgdir::IndexEntry(5, Posted(5)));
}

// Posting goes on from what the call's last post left only while the area is
// as it left it: what another node, a tosser or a renumbering did in between
// is found, and the index holds every message in number order.
TEST_F(FidoReplyTest, PostsFollowWhatOthersDidToTheAreaBetweenThem) {
  const std::string theirs = msgdir::Message().Bytes();
  msgdir::Message other;
  other.subject = "Renumbered";
  const std::string renumbered = other.Bytes();
  struct Case {
    const char* what;
    std::function<void()> between;
    int next;  // the second post's number
    // The expected index is a function because it is made from the posted files, which exist only
    // once the second post is done.
    std::function<std::string()> index;
  };
  const std::vector<Case> cases = {
      {"another node's post, indexed",
       [&] {
         h.WriteFile("BBS/FILES/4.MSG", theirs);
         h.WriteFile("BBS/FILES/FILESU.NDX",
                     h.ReadFile("BBS/FILES/FILESU.NDX") + msgdir::IndexEntry(4, theirs));
       },
       5,
       [&] {
         return msgdir::IndexEntry(2, theirs) + msgdir::IndexEntry(3, Posted(3)) +
                msgdir::IndexEntry(4, theirs) + msgdir::IndexEntry(5, Posted(5));
       }},
      {"a tosser's new file, not indexed", [&] { h.WriteFile("BBS/FILES/4.MSG", theirs); }, 5,
       [&] {
         return msgdir::IndexEntry(2, theirs) + msgdir::IndexEntry(3, Posted(3)) +
                msgdir::IndexEntry(4, theirs) + msgdir::IndexEntry(5, Posted(5));
       }},
      {"the last message renumbered, the index left as it was",
       [&] { h.WriteFile("BBS/FILES/3.MSG", renumbered); }, 4,
       [&] {
         return msgdir::IndexEntry(2, theirs) + msgdir::IndexEntry(3, renumbered) +
                msgdir::IndexEntry(4, Posted(4));
       }},
      {"the last message gone, the index left as it was",
       [&] { std::filesystem::remove(h.HostPath("BBS/FILES/3.MSG")); }, 3,
       [&] { return msgdir::IndexEntry(2, theirs) + msgdir::IndexEntry(3, Posted(3)); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(h.HostPath("BBS/FILES"));
    h.WriteFile("BBS/FILES/FILESU.LKS", h.ReadFile("BBS/NETM/NETMU.LKS"));
    h.WriteFile("BBS/FILES/2.MSG", theirs);
    // Message 2 lies in the folder without an index, so this first post has to list it along with
    // its own message 3.
    EXPECT_EQ(PostNumbered(3), FidoPostOutcome::kPosted);
    c.between();
    EXPECT_EQ(PostNumbered(c.next), FidoPostOutcome::kPosted);
    EXPECT_THAT(Posted(c.next), HasSubstr("Post " + std::to_string(c.next)));
    EXPECT_EQ(h.ReadFile("BBS/FILES/FILESU.NDX"), c.index());
  }
}

}  // namespace
}  // namespace lark::replytest
