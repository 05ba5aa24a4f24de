/*
 * Runs the dialogs in which a caller picks an archiver or a transfer protocol, from typed keys to
 * the returned choice. Each test writes the list files it needs, queues keys on the harness
 * keyboard, calls the dialog and then looks at the result and at the text sent down the line.
 * ChooseArchiver and ChooseProtocol work from the sysop's lists, while SelectTransferProtocol can
 * also turn to a built-in list. Keys must be queued before the call, since the dialog reads them
 * while it runs.
 */
#include "profile/transfer_choice.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "platform/serial_line.h"
#include "session/caller_input.h"
#include "session/door_context.h"
#include "support/door_harness.h"

namespace lark::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Read in binary so that the CR LF line ends arrive unchanged. A name that cannot be opened gives
// an empty string, not an error.
std::string Fixture(const std::string& name) {
  std::ifstream in(std::string(LARK_SOURCE_DIR) + "/tests/qwk/fixtures/" + name, std::ios::binary);
  std::stringstream contents;
  contents << in.rdbuf();
  return contents.str();
}

// A remote caller at security 20 on an 8-bit line without error correction;
// keys come from the sysop's keyboard, the dialogs are read off the line.
class TransferChoiceTest : public ::testing::Test {
 protected:
  // The harness member is built before this body runs, so its line is ready for the driver. The
  // transport is given that same line, which is how the door's output ends up where Sent() reads
  // it.
  TransferChoiceTest() {
    DoorSession& s = Session();
    s.LocalMode = false;
    s.Security = 20;
    s.DataBits = "8";
    s.ReliableLink = false;
    s.TimeLeft = "60";
    s.ArlFilePath = "C:\\DOOR\\LKSP.ARL";
    s.ProFilePath = "C:\\DOOR\\LKSP.PRO";
    StartTimeLimit();
    Config().DefaultArchiver = "ZIP";
    Door().line = std::make_unique<FossilDriver>(std::make_unique<FakeTransport>(h.line));
  }

  // A reference to the live buffer, not a copy: later output shows through it, and clearing the
  // line's output empties it.
  const std::string& Sent() const { return h.line->output; }

  DoorHarness h;
};

// With turbo on, a single key is the whole answer; otherwise the keys end with Enter.
struct ArchiverCase {
  bool turbo;
  const char* keys;
  const char* type;
};

TEST_F(TransferChoiceTest, ArchiverByLetterElseTheDefault) {
  h.WriteFile("DOOR/LKSP.ARL", Fixture("LKSP.ARL"));
  // Set apart from the fixture's "ZIP", so that falling back to the default cannot be mistaken for
  // picking entry A.
  Config().DefaultArchiver = "LZH";
  const ArchiverCase cases[] = {
      {false, "A\r", "ZIP"}, {false, "b\r", "ARJ"},  // the entry's " arj " upper-cased
      {false, "D\r", "ARC"}, {false, "E\r", "LZH"},  // past the list's end
      {false, "\r", "LZH"},  {true, "c", "LZH"},     // LHA's own type
      {true, "\x1b", "LZH"}, {true, "A", "ZIP"},
  };
  for (const ArchiverCase& c : cases) {
    SCOPED_TRACE(c.keys);
    // Cleared in every round, so the checks after the loop see only the list sent for the last
    // case.
    h.line->output.clear();
    Session().TurboKeys = c.turbo;
    h.keyboard.Type(c.keys);
    EXPECT_EQ(ChooseArchiver(), c.type);
  }
  EXPECT_THAT(Sent(), HasSubstr("Select your archive preference:"));
  EXPECT_THAT(Sent(), HasSubstr("A - PKZip 2.04g"));
  EXPECT_THAT(Sent(), HasSubstr("D - SEA ARC"));
  EXPECT_THAT(Sent(), Not(HasSubstr("Hidden")));  // after the empty name
  // Four letters are on offer, which is why E in the table above falls back to the default.
  EXPECT_THAT(Sent(), HasSubstr("Your choice <A,B,C,D>? "));
}

TEST_F(TransferChoiceTest, ArchiverWithoutAListIsTheDefaultUnasked) {
  EXPECT_EQ(ChooseArchiver(), "ZIP");
  EXPECT_EQ(Sent(), "");
  // A list file that exists but holds just a comment is treated like a missing one: the default is
  // returned and no question is put.
  h.WriteFile("DOOR/LKSP.ARL", "; nothing offered\r\n");
  EXPECT_EQ(ChooseArchiver(), "ZIP");
  EXPECT_THAT(Sent(), Not(HasSubstr("Your choice")));
}

TEST_F(TransferChoiceTest, ProtocolListShowsOnlyWhatThisCallerMayUse) {
  h.WriteFile("DOOR/LKSP.PRO", Fixture("LKSP.PRO"));
  h.keyboard.Type("k\r");
  ProtocolChoice choice = ChooseProtocol();
  // Changed and FromFile together tell three outcomes apart. Both are true when the file offered
  // something, Changed alone when the file offered nothing, and Changed is false when there is no
  // file.
  EXPECT_TRUE(choice.Changed);
  EXPECT_TRUE(choice.FromFile);
  EXPECT_EQ(choice.Letter, 'K');
  const std::string& sent = Sent();
  EXPECT_THAT(sent, HasSubstr("Available protocols:"));
  EXPECT_THAT(sent, HasSubstr("X) Xmodem-1K"));
  // The line end matters: without it the text would also match the sysop entry, whose name begins
  // the same way.
  EXPECT_THAT(sent, HasSubstr("Z) Zmodem\r\n"));
  EXPECT_THAT(sent, HasSubstr("K) Kermit, 8 bit"));
  EXPECT_THAT(sent, HasSubstr("B) Ymodem-Batch  (1K blocks)"));
  EXPECT_THAT(sent, Not(HasSubstr("HS/Link")));    // kind "I"
  EXPECT_THAT(sent, Not(HasSubstr("8K blocks")));  // security 100
  EXPECT_THAT(sent, Not(HasSubstr("MNP")));        // needs error correction
  EXPECT_THAT(sent, Not(HasSubstr("Queued")));     // after the end
  EXPECT_THAT(sent, HasSubstr("N)one - Ask on each transfer"));
  EXPECT_THAT(sent, HasSubstr("Your choice -> "));
}

TEST_F(TransferChoiceTest, ProtocolAnswerNotOfferedIsNone) {
  h.WriteFile("DOOR/LKSP.PRO", Fixture("LKSP.PRO"));
  // In order: a protocol this line cannot carry, one of a kind that is not offered, Enter alone,
  // the N choice itself, and one behind the end marker. The result is the same 'N' for each.
  for (const char* keys : {"m\r", "h\r", "\r", "n\r", "q\r"}) {
    SCOPED_TRACE(keys);
    h.keyboard.Type(keys);
    ProtocolChoice choice = ChooseProtocol();
    EXPECT_EQ(choice.Letter, 'N');
    EXPECT_TRUE(choice.FromFile);
  }
  Session().ReliableLink = true;  // now MNP is offered
  h.keyboard.Type("m\r");
  EXPECT_EQ(ChooseProtocol().Letter, 'M');
}

TEST_F(TransferChoiceTest, ProtocolFileOfferingNothing) {
  // Without the file nothing is asked or changed.
  ProtocolChoice choice = ChooseProtocol();
  EXPECT_FALSE(choice.Changed);
  EXPECT_EQ(Sent(), "");
  // A file whose first entry ends the list.
  h.WriteFile("DOOR/LKSP.PRO",
              "\"N) None\",0,E,,,,,,,,,\"VER\",\"VER\"\r\n"
              "\"Z) Zmodem\",0,E,,,,,,,,,\"sz [FILE]\",\"rz\"\r\n");
  // The notice asks for Enter only, so the z typed before it must not count as a choice; the
  // Letter stays 'N'.
  h.keyboard.Type("z\r");
  choice = ChooseProtocol();
  EXPECT_TRUE(choice.Changed);
  EXPECT_FALSE(choice.FromFile);
  EXPECT_EQ(choice.Letter, 'N');
  EXPECT_THAT(Sent(), HasSubstr("Sysop has not configured any protocols!  Press [ENTER] to quit"));
}

TEST_F(TransferChoiceTest, SelectionFallsBackToTheBuiltInList) {
  h.WriteFile("DOOR/LKSP.PRO", "\"N) None\",0,E,,,,,,,,,\"VER\",\"VER\"\r\n");
  // The file's dialog, then the built-in list asked until a letter fits.
  h.keyboard.Type("\r");
  h.keyboard.Type("q\r");
  h.keyboard.Type("y\r");
  EXPECT_EQ(SelectTransferProtocol(), 'Y');
  const std::string& sent = Sent();
  EXPECT_THAT(sent, HasSubstr("Select protocol:"));
  EXPECT_THAT(sent, HasSubstr("N)one - Cancel transfer"));
  EXPECT_THAT(sent, HasSubstr("X)modem"));
  EXPECT_THAT(sent, HasSubstr("Z)modem"));
  const size_t first = sent.find("Your choice --> ");
  ASSERT_NE(first, std::string::npos);
  // The second prompt is the trace of the refused q.
  EXPECT_NE(sent.find("Your choice --> ", first + 1), std::string::npos);  // asked again

  // With TurboKeys keys that are no choice are passed over.
  h.line->output.clear();
  Session().TurboKeys = true;
  h.keyboard.Type("\r");
  // The a is dropped without an echo, so X stands directly behind the prompt, and x is taken
  // without Enter.
  h.keyboard.Type("ax");
  EXPECT_EQ(SelectTransferProtocol(), 'X');
  EXPECT_THAT(Sent(), HasSubstr("Your choice --> X\r\n"));
}

TEST_F(TransferChoiceTest, SelectionTakesTheFilesLetter) {
  h.WriteFile("DOOR/LKSP.PRO", Fixture("LKSP.PRO"));
  h.keyboard.Type("b\r");
  EXPECT_EQ(SelectTransferProtocol(), 'B');
  EXPECT_THAT(Sent(), Not(HasSubstr("Select protocol:")));
  // Without a protocol file only the built-in list is shown.
  h.line->output.clear();
  // Deleting the file between two calls is enough to change the outcome, so the list is looked up
  // anew by each call.
  std::remove(h.HostPath("DOOR/LKSP.PRO").c_str());
  h.keyboard.Type("z\r");
  EXPECT_EQ(SelectTransferProtocol(), 'Z');
  EXPECT_THAT(Sent(), Not(HasSubstr("Available protocols:")));
}

}  // namespace
}  // namespace lark::testing
