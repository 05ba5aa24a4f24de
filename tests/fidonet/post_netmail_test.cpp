/*
 * Drives PostNetmail with a scripted caller and checks what it leaves behind: the stored message,
 * the outbound packet, the lists beside it, the screen text and the log. A test queues its answers
 * first, in the order the questions will come, and then calls Post, which runs the whole dialogue
 * in one go. Answers are tied to the prompt text, so a reworded or extra question leaves the
 * caller silent and the test fails. ParseStoredMsg and ParsePacket then read the written files
 * back, so crash mail can be compared in its stored and its packed form. Tests that loop over
 * posting cases put in a new script and reopen the line for each round.
 */
#include "fidonet/post_netmail.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "fidonet/netmail_fixture.h"
#include "fidonet/packet_reader.h"

namespace lark::fidotest {
namespace {

constexpr const char* kSearch = "Search by I)D, or S)ysop name ([ENTER] = bypass the search)? ";
constexpr const char* kDestination = "Destination (Zone:Net/Node[.Point]), [ENTER] aborts -> ";
constexpr const char* kConfirm = "Post Message [Y]es, N)o, or M)odify? ";
constexpr const char* kCrash = "Send message [N]ormally or C)rash? ";
constexpr const char* kAttach = "File attach Y/[N]? ";
constexpr const char* kRequest = "File request Y/[N]? ";
// Stops before the default answer, so one constant serves whatever the prompt offers for [ENTER].
constexpr const char* kPrivate = "Private message Y/N ([ENTER] = ";
constexpr const char* kAbortQuestion = "S)earch again, or [A]bort message? ";

// The closing NUL is added as a char because a literal converted to std::string ends at its first
// NUL. The origin line holds the sender's full address with its point, so a test that sends from
// another address has to spell out its own tail.
const std::string kTail =
    std::string("--- LKSP+ 4.00a\r * Origin: Test Board (1:100/2.0)\r") + '\0';

// The helpers here only queue answers, except Post and PostCrashWithDemoAttached, which run the
// dialogue. Queue everything before either of those is called, in the order the door asks: crash,
// attach, request, private, address, confirmation.
class PostNetmailTest : public NetmailTest {
 protected:
  NetmailOutcome Post(const std::string& text, const MsgHeader& header = Prepared()) {
    NetmailSource source;
    source.text = text;
    return PostNetmail(2, header, source);
  }
  // Bypass: the address typed and taken as it stands.
  void TypeAddress(const std::string& address) {
    Answer(kSearch, "\r");
    Answer(kDestination, address + "\r");
  }
  // Raises the caller's level first, since the crash question is not put to an ordinary caller.
  // The request answer is queued only when the attach answer is exactly "N\r": a message that
  // attaches a file is not asked about a request, so that answer would be left over.
  void Crash(const std::string& attach = "N", const std::string& request = "N") {
    AtSysopLevel();
    Answer(kCrash, "C\r");
    Answer(kAttach, attach);
    if (attach == "N\r") Answer(kRequest, request);
  }
  // A crash mail to 1:234/56 attaching C:\FILES\DEMO.ZIP, posted with `text`.
  NetmailOutcome PostCrashWithDemoAttached(const std::string& text) {
    Crash("Y\r");
    // The prompt opens with the subject already filled in. Nine backspaces rub out "Hello Bob",
    // which is nine characters long, before the path is typed. A prepared header with a longer
    // subject would need more of them.
    Answer("Path\\Filename to attach ([ENTER] accepts): ",
           std::string(9, '\b') + "c:\\files\\demo.zip\r");
    Answer(kPrivate, "\r");
    TypeAddress("1:234/56");
    Answer(kConfirm, "\r");
    return Post(text);
  }
};

TEST_F(PostNetmailTest, NormalMailToATypedAddressIsAStoredMessageWithItsKludges) {
  Answer(kPrivate, "\r");
  TypeAddress("1:234/56.7");
  Answer(kConfirm, "\r");
  // The second line ends in blanks and has no CR. The stored body must have the blanks cut and a
  // CR added, so that the tear line starts on a line of its own.
  ASSERT_EQ(Post("Hi Bob\rSecond line   "), NetmailOutcome::kPosted);
  const StoredMsg m = ParseStoredMsg(Msg(2));
  EXPECT_EQ(m.from, "John Smith");
  EXPECT_EQ(m.to, "Bob Node");
  EXPECT_EQ(m.subject, "Hello Bob");
  EXPECT_EQ(m.date_time, std::string("24 Dec 26  09:15:00") + '\0');
  EXPECT_EQ(m.dest_zone, 1);
  EXPECT_EQ(m.dest_net, 234);
  EXPECT_EQ(m.dest_node, 56);
  EXPECT_EQ(m.dest_point, 7);
  EXPECT_EQ(m.orig_zone, 1);
  EXPECT_EQ(m.orig_net, 100);
  EXPECT_EQ(m.orig_node, 2);
  EXPECT_EQ(m.orig_point, 0);
  EXPECT_EQ(m.attribute, 0x0100);  // Local
  EXPECT_EQ(m.times_read + m.cost + m.reply_to + m.next_reply, 0);
  // INTL gives the destination first and then the origin, both without points. The destination's
  // point 7 travels in TOPT; the origin's point is 0, so there is no FMPT line.
  EXPECT_EQ(m.body, "\x01INTL 1:234/56 1:100/2\r\x01TOPT 7\rHi Bob\rSecond line\r" + kTail);
  EXPECT_EQ(Msg(2).size(), 190 + m.body.size());
  const std::string shown = Shown();
  EXPECT_NE(shown.find("* NETMAIL MESSAGE *"), std::string::npos);
  EXPECT_EQ(shown.find(kCrash), std::string::npos);  // an ordinary caller is never offered crash
  EXPECT_NE(shown.find("  Message to: Bob Node @ 1:234/56.7\r\n"), std::string::npos);
  EXPECT_NE(shown.find("     Subject: Hello Bob\r\n Type of msg: Normal\r\n     Private: No\r\n"
                       " File attach: No\r\nFile request: No\r\n"),
            std::string::npos);
  EXPECT_NE(shown.find("Message #2 posted in netmail area."), std::string::npos);
  // Normal mail is only stored in the netmail area. Not even the outbound folder may be made for
  // it.
  EXPECT_FALSE(h.Exists("OUT"));
}

TEST_F(PostNetmailTest, AToLineAddressesTheMessageWithNoQuestionAndIsRemoved) {
  // No answers at all: a question would wait until the idle limit ends the call.
  ASSERT_EQ(Post("TO: 1:234/56\rHello there\r"), NetmailOutcome::kPosted);
  const StoredMsg m = ParseStoredMsg(Msg(2));
  EXPECT_EQ(m.dest_net, 234);
  EXPECT_EQ(m.dest_node, 56);
  // The text's own last CR and the one added after it.
  EXPECT_EQ(m.body, "\x01INTL 1:234/56 1:100/2\rHello there\r" + kTail);
  EXPECT_NE(Shown().find("Hunting up 1:234/56.0...found!"), std::string::npos);
  EXPECT_EQ(Shown().find("Search by"), std::string::npos);
}

TEST_F(PostNetmailTest, AnAutomaticAddressNotInTheNodelistFallsBackToTheQuestions) {
  // No answer is queued for the private question: a message that began with a TO: line goes from
  // the failed lookup straight to this question and then to the address. The typed 1:234/99 is
  // accepted although the nodelist lacks it, because bypassing the search takes the address as it
  // stands.
  Answer(kAbortQuestion, "S\r");
  TypeAddress("1:234/99");
  Answer(kConfirm, "\r");
  ASSERT_EQ(Post("to: 1:234/99\rText\r"), NetmailOutcome::kPosted);
  EXPECT_NE(Shown().find("Hunting up 1:234/99.0...*NOT* found!"), std::string::npos);
  EXPECT_EQ(ParseStoredMsg(Msg(2)).body, "\x01INTL 1:234/99 1:100/2\rText\r" + kTail);
}

// In 16 bits 65592 - 65536 = 56, 65770 - 65536 = 234 and 99999 - 131072 = -31073. The range
// therefore has to be checked before the number is narrowed, or the first two lines would find a
// real node and post to it.
TEST_F(PostNetmailTest, AToLineWithANumberPastItsFieldIsNotAutomatic) {
  // Each would wrap round to Bob Node's 1:234/56 (or point -31073 of it).
  for (const char* line : {"TO: 1:234/65592", "TO: 1:65770/56", "TO: 1:234/56.99999"}) {
    // A new script for each line keeps the count of answers and the screen text of one round out
    // of the next.
    script = std::make_shared<profiletest::CallerScript>();
    ASSERT_EQ(OpenOwnDriver(std::make_unique<profiletest::ScriptedCallerTransport>(script),
                            "COM1:2400,N,8,1,rb1024,XON", &Door().line),
              0);
    Answer(kPrivate, "\r");
    Answer(kSearch, "\r");
    Answer(kDestination, "\r");
    Answer(kAbortQuestion, "A\r");
    EXPECT_EQ(Post(std::string(line) + "\rText\r"), NetmailOutcome::kAborted) << line;
    // All four answers used means the door went through the ordinary questions: private, search,
    // destination, abort.
    EXPECT_EQ(script->answered(), 4u) << line;
    EXPECT_EQ(Shown().find("Hunting up"), std::string::npos) << line;
  }
  EXPECT_FALSE(h.Exists("BBS/NETM/1.MSG"));
  EXPECT_FALSE(h.Exists("BBS/NETM/2.MSG"));
}

TEST_F(PostNetmailTest, CrashMailGoesIntoThePacketOnceAndAppendsWithOneZeroWord) {
  // Both rounds of answers are queued before the first Post; each call uses up one round.
  for (int i = 0; i < 2; ++i) {
    Crash("N\r", "N\r");
    Answer(kPrivate, "\r");
    TypeAddress("1:234/56.7");
    Answer(kConfirm, "Y\r");
  }
  ASSERT_EQ(Post("First message\r"), NetmailOutcome::kPosted);
  EXPECT_NE(Shown().find("Outbound message packet created."), std::string::npos);
  ASSERT_EQ(Post("Second message\r", Prepared("Again")), NetmailOutcome::kPosted);
  EXPECT_NE(Shown().find("Message appended to existing outbound packet."), std::string::npos);

  // The name is the destination's net and node as four hex digits each: 234 is 00ea and 56 is
  // 0038. The point is not part of it, so mail to 1:234/56.7 shares the packet of 1:234/56.
  const ReadPacket p = ParsePacket(h.ReadFile("OUT/00ea0038.cut"));
  ASSERT_TRUE(p.ok) << p.problem;
  EXPECT_EQ(p.orig_zone, 1);
  EXPECT_EQ(p.orig_net, 100);
  EXPECT_EQ(p.orig_node, 2);
  EXPECT_EQ(p.dest_zone, 1);
  EXPECT_EQ(p.dest_net, 234);
  EXPECT_EQ(p.dest_node, 56);
  EXPECT_EQ(p.year, 2026);
  // The packet header counts months from 0, so 11 is December.
  EXPECT_EQ(p.month, 11);
  ASSERT_EQ(p.messages.size(), 2u);
  // Two messages with nothing after the end show that the second post wrote over the zero word
  // that closed the packet. Had it been left in place, a reader would stop there and miss the
  // second message.
  EXPECT_EQ(p.bytes_after_end, 0u);
  for (int i = 0; i < 2; ++i) {
    const ReadMessage& pm = p.messages[i];
    const StoredMsg m = ParseStoredMsg(Msg(i + 2));
    EXPECT_EQ(m.attribute, 0x0100 | 0x0008 | 0x0002);  // Local, Sent, Crash
    // Local and Sent describe the sender's own copy and are taken out of the packed attribute;
    // Crash stays.
    EXPECT_EQ(pm.attribute, 0x0002);
    EXPECT_EQ(pm.dest_net, 234);
    EXPECT_EQ(pm.dest_node, 56);
    EXPECT_EQ(pm.orig_net, 100);
    EXPECT_EQ(pm.orig_node, 2);
    EXPECT_EQ(pm.to, "Bob Node");
    EXPECT_EQ(pm.from, "John Smith");
    EXPECT_EQ(pm.subject, i == 0 ? "Hello Bob" : "Again");
    EXPECT_EQ(pm.date_time, m.date_time);
    // The packed message has the same text, kludge lines (with the point) included.
    EXPECT_EQ(pm.text + '\0', m.body);
    EXPECT_EQ(pm.text.rfind("\x01INTL 1:234/56 1:100/2\r\x01TOPT 7\r", 0), 0u);
  }
}

TEST_F(PostNetmailTest, NulBytesInTheTextCannotCutTheMessageOrThePacket) {
  Crash("N\r", "N\r");
  Answer(kPrivate, "\r");
  TypeAddress("1:234/56");
  Answer(kConfirm, "\r");
  // The length 18 is the 17 characters written plus the literal's own closing NUL, so the text
  // also ends in one. The NUL between the words becomes a space, and the run after the CR must
  // leave no line before the tear line.
  ASSERT_EQ(Post(std::string("Before\0after\r\0\0\0\r", 18)), NetmailOutcome::kPosted);
  const ReadPacket p = ParsePacket(h.ReadFile("OUT/00ea0038.cut"));
  ASSERT_TRUE(p.ok) << p.problem;
  ASSERT_EQ(p.messages.size(), 1u);
  EXPECT_EQ(p.bytes_after_end, 0u);
  EXPECT_NE(p.messages[0].text.find("Before after\r--- "), std::string::npos);
  const std::string body = ParseStoredMsg(Msg(2)).body;
  // The first NUL in the body is its last byte, so the terminator is the only one.
  EXPECT_EQ(body.find('\0'), body.size() - 1);
}

TEST_F(PostNetmailTest, FileAttachNamesTheFullPathInTheStoredMessageAndTheBareNameInThePacket) {
  h.WriteFile("FILES/DEMO.ZIP", "zip bytes");
  ASSERT_EQ(PostCrashWithDemoAttached("See the file\r"), NetmailOutcome::kPosted);
  const StoredMsg m = ParseStoredMsg(Msg(2));
  EXPECT_EQ(m.subject, "C:\\FILES\\DEMO.ZIP");
  // Local, Sent, Crash and File Attached. In the packet only the last two remain.
  EXPECT_EQ(m.attribute, 0x0100 | 0x0008 | 0x0002 | 0x0010);
  const ReadPacket p = ParsePacket(h.ReadFile("OUT/00ea0038.cut"));
  ASSERT_TRUE(p.ok) << p.problem;
  ASSERT_EQ(p.messages.size(), 1u);
  EXPECT_EQ(p.messages[0].subject, "DEMO.ZIP");
  EXPECT_EQ(p.messages[0].attribute, 0x0002 | 0x0010);
  // The mailer reads host paths.
  EXPECT_EQ(h.ReadFile("OUT/00ea0038.clo"), h.HostPath("FILES/DEMO.ZIP") + "\r\n");
  EXPECT_FALSE(h.Exists("OUT/00ea0038.req"));
  const std::string shown = Shown();
  EXPECT_NE(shown.find("     Subject: DEMO.ZIP\r\n"), std::string::npos);
  EXPECT_NE(shown.find(" File attach: C:\\FILES\\DEMO.ZIP\r\n"), std::string::npos);
  EXPECT_NE(shown.find("File attach created."), std::string::npos);
  EXPECT_EQ(shown.find("Caution!"), std::string::npos);
}

TEST_F(PostNetmailTest, FileRequestAddsTheNameToTheRequestList) {
  Crash("N\r", "Y\r");
  // The typed name is stored in capitals, and it becomes the subject as well as the line in the
  // request list.
  Answer("Name to request ([ENTER] accepts): ", std::string(9, '\b') + "files\r");
  Answer(kPrivate, "Y\r");
  TypeAddress("1:234/56");
  Answer(kConfirm, "\r");
  ASSERT_EQ(Post("Please send\r"), NetmailOutcome::kPosted);
  const StoredMsg m = ParseStoredMsg(Msg(2));
  EXPECT_EQ(m.subject, "FILES");
  // Local, Sent, Crash, File Request and Private; the packet keeps the last three.
  EXPECT_EQ(m.attribute, 0x0100 | 0x0008 | 0x0002 | 0x0800 | 0x0001);
  const ReadPacket p = ParsePacket(h.ReadFile("OUT/00ea0038.cut"));
  ASSERT_EQ(p.messages.size(), 1u);
  EXPECT_EQ(p.messages[0].attribute, 0x0002 | 0x0800 | 0x0001);
  EXPECT_EQ(h.ReadFile("OUT/00ea0038.req"), "FILES\r\n");
  EXPECT_NE(Shown().find("Verification of path\\filename is up to you!"), std::string::npos);
  EXPECT_NE(Shown().find("File request created."), std::string::npos);
}

TEST_F(PostNetmailTest, AnAkaInTheDestinationZoneIsTheSendingAddressEverywhere) {
  // The comment line and the line that is no address must be skipped without ending the search,
  // since the entry for zone 2 comes after both.
  h.WriteFile("DOOR/LKSP.AKA", "; our addresses\r\n1:100/2\r\nnot an address\r\n2:345/99.4\r\n");
  Crash("N\r", "N\r");
  Answer(kPrivate, "\r");
  TypeAddress("2:345/6");
  Answer(kConfirm, "\r");
  ASSERT_EQ(Post("Hallo\r"), NetmailOutcome::kPosted);
  EXPECT_NE(Shown().find("Sending address changed from 1:100/2.0 to 2:345/99.4"),
            std::string::npos);
  const StoredMsg m = ParseStoredMsg(Msg(2));
  EXPECT_EQ(m.orig_zone, 2);
  EXPECT_EQ(m.orig_net, 345);
  EXPECT_EQ(m.orig_node, 99);
  EXPECT_EQ(m.orig_point, 4);
  // The literal is split after \x01 because F is a hex digit: written together, the escape would
  // read on into FMPT. FMPT appears here because the sending address has point 4.
  EXPECT_EQ(m.body, std::string("\x01INTL 2:345/6 2:345/99\r\x01"
                                "FMPT 4\rHallo\r") +
                        "--- LKSP+ 4.00a\r * Origin: Test Board (2:345/99.4)\r" + '\0');
  // Zone 2 has an outbound folder of its own. Net 345 is 0159 in hex and node 6 is 0006.
  const ReadPacket p =
      ParsePacket(h.ReadFile("OUT2/0159"
                             "0006.cut"));
  ASSERT_TRUE(p.ok) << p.problem;
  EXPECT_EQ(p.orig_zone, 2);
  EXPECT_EQ(p.orig_net, 345);
  EXPECT_EQ(p.orig_node, 99);
  EXPECT_EQ(p.messages[0].orig_net, 345);

  // In the conference's own zone the AKA is announced as such.
  Answer(kPrivate, "\r");
  TypeAddress("1:234/56");
  Answer(kConfirm, "\r");
  // Crash raised the level for the first message. It is set back here because no answer to the
  // crash question is queued for the second.
  Session().ConferenceSecurity = 20;
  ASSERT_EQ(Post("Again\r"), NetmailOutcome::kPosted);
  EXPECT_NE(Shown().find("Using AKA address 1:100/2.0 ..."), std::string::npos);
}

TEST_F(PostNetmailTest, TheConfirmationAbortsOrAsksEverythingAgain) {
  Answer(kPrivate, "\r");
  TypeAddress("1:234/56");
  // M starts again from the private question, so both it and the address are answered a second
  // time. The screen checks look for the second answers, private and node 57.
  Answer(kConfirm, "M\r");
  Answer(kPrivate, "Y\r");
  TypeAddress("1:234/57");
  Answer(kConfirm, "N\r");
  EXPECT_EQ(Post("x\r"), NetmailOutcome::kAborted);
  EXPECT_NE(Shown().find("  Message to: Bob Node @ 1:234/57.0\r\n"), std::string::npos);
  EXPECT_NE(Shown().find("     Private: Yes\r\n"), std::string::npos);
  EXPECT_NE(Shown().find("*USER ABORT* - Netmail message not posted!"), std::string::npos);
  EXPECT_NE(Log().find("     User aborted posting of netmail message."), std::string::npos);
  EXPECT_FALSE(h.Exists("BBS/NETM/2.MSG"));
}

TEST_F(PostNetmailTest, CrashMailErrorsPostNothing) {
  struct Case {
    const char* what;
    const char* ob;  // nullptr: no list
    const char* shown;
    const char* log;
  } cases[] = {
      {"no list", nullptr, "List of outbound directories not found!  Unable to post crash message.",
       "     C:\\DOOR\\LKSP.OB not found!\r\n     Unable to post netmail message.\r\n"},
      {"zone not listed", "2,C:\\OUT2\r\n",
       "Unable to locate path information for zone 1!  Message aborted.",
       "     ** Unable to locate path information for zone 1.\r\n     Netmail message NOT "
       "posted.\r\n"},
      {"short path", "1,C:\r\n", "Invalid path specified for outbound directory!  Message aborted.",
       "     ** Invalid outbound path 'C:' specified for zone 1\r\n     Netmail message NOT "
       "posted.\r\n"},
  };
  for (const Case& c : cases) {
    script = std::make_shared<profiletest::CallerScript>();
    ASSERT_EQ(OpenOwnDriver(std::make_unique<profiletest::ScriptedCallerTransport>(script),
                            "COM1:2400,N,8,1,rb1024,XON", &Door().line),
              0);
    // The log is emptied because it is compared whole below, not searched.
    h.WriteFile("DOOR/LKSP1.LOG", "");
    if (c.ob) {
      h.WriteFile("DOOR/LKSP.OB", c.ob);
      Crash("N\r", "N\r");
      Answer(kPrivate, "\r");
      TypeAddress("1:234/56");
      Answer(kConfirm, "\r");
    } else {
      std::remove(h.HostPath("DOOR/LKSP.OB").c_str());
      // Nothing is queued for the private, address or confirm questions: without the list the
      // message has to be refused before the caller gets that far.
      Crash();
    }
    EXPECT_EQ(Post("x\r"), NetmailOutcome::kFailed) << c.what;
    EXPECT_NE(Shown().find(c.shown), std::string::npos) << c.what;
    EXPECT_EQ(Log(), c.log) << c.what;
    EXPECT_FALSE(h.Exists("BBS/NETM/2.MSG")) << c.what;
  }
}

// Links in the outbound and netmail folders are never written through: a
// crash packet that is a link refuses the message, a flow file that is one
// gets no line, and a link at the next message number is passed over.
TEST_F(PostNetmailTest, LinksInTheOutboundAndNetmailFoldersAreNeverWrittenThrough) {
  struct Case {
    const char* link;  // made before posting, leading to outside.txt
    NetmailOutcome outcome;
    const char* shown;
    // In an empty folder the first message gets number 2, so a link at 2.MSG moves it to 3.
    int stored;  // the number of the stored message, 0: none
    bool attached;
  } cases[] = {
      {"OUT/00ea0038.cut", NetmailOutcome::kFailed,
       "Error opening outbound mail packet!  Message aborted.", 0, false},
      {"OUT/00ea0038.clo", NetmailOutcome::kPosted, "Outbound message packet created.", 2, false},
      {"BBS/NETM/2.MSG", NetmailOutcome::kPosted, "Message #3 posted in netmail area.", 3, true},
  };
  // The target does not exist, so each link dangles. A plain open for writing would create the
  // file through the link, and its absence after posting shows that this did not happen.
  const std::string outside = h.HostPath("outside.txt");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.link);
    script = std::make_shared<profiletest::CallerScript>();
    ASSERT_EQ(OpenOwnDriver(std::make_unique<profiletest::ScriptedCallerTransport>(script),
                            "COM1:2400,N,8,1,rb1024,XON", &Door().line),
              0);
    std::filesystem::remove_all(h.HostPath("OUT"));
    std::filesystem::remove_all(h.HostPath("BBS/NETM"));
    // The KEEP files bring back the two folders just removed, which must exist before a link can
    // be made in them.
    h.WriteFile("BBS/NETM/KEEP", "");
    h.WriteFile("OUT/KEEP", "");
    h.WriteFile("DOOR/LKSP1.LOG", "");
    h.WriteFile("FILES/DEMO.ZIP", "zip bytes");
    ASSERT_EQ(symlink(outside.c_str(), h.HostPath(c.link).c_str()), 0);
    EXPECT_EQ(PostCrashWithDemoAttached("See the file\r"), c.outcome);
    EXPECT_FALSE(std::filesystem::exists(outside));
    EXPECT_NE(Shown().find(c.shown), std::string::npos);
    // With a link in place of the flow file the message is still posted, but the caller must not
    // be told that the attach was created.
    EXPECT_EQ(Shown().find("File attach created.") != std::string::npos, c.attached);
    // The log names files by their DOS path, so OUT/00ea0038.cut is looked for as
    // C:\OUT\00ea0038.cut.
    std::string dos_link = "C:\\" + std::string(c.link);
    std::replace(dos_link.begin(), dos_link.end(), '/', '\\');
    EXPECT_NE(Log().find("     Not a plain file, passed over: " + dos_link), std::string::npos)
        << Log();
    // A refused packet leaves no stored message either, so the packet has to be opened before the
    // message is stored.
    EXPECT_EQ(h.Exists("BBS/NETM/2.MSG") || h.Exists("BBS/NETM/3.MSG"), c.stored != 0);
    if (c.stored) {
      EXPECT_EQ(ParseStoredMsg(Msg(c.stored)).subject, "C:\\FILES\\DEMO.ZIP");
    }
  }
}

// The door reads no message past 4096: a netmail area whose next number
// would pass it is full, and nothing is written, not even the crash packet.
TEST_F(PostNetmailTest, AnAreaWhoseNextNumberIsPast4096IsFull) {
  // Keeps the bytes of message 4096, to show at the end that the refused post did not write over
  // it.
  const std::string last = Msg4096();
  Crash("N\r", "N\r");
  Answer(kPrivate, "\r");
  TypeAddress("1:234/56");
  Answer(kConfirm, "\r");
  EXPECT_EQ(Post("One too many\r"), NetmailOutcome::kFull);
  EXPECT_FALSE(h.Exists("BBS/NETM/4097.MSG"));
  // The room in the area has to be checked before the packet is written; otherwise the mail would
  // go out with no stored copy.
  EXPECT_FALSE(h.Exists("OUT/00ea0038.cut"));
  EXPECT_EQ(Shown().find("posted in netmail area"), std::string::npos);
  EXPECT_EQ(h.ReadFile("BBS/NETM/4096.MSG"), last);
}

}  // namespace
}  // namespace lark::fidotest
