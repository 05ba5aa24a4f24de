/*
 * Checks the sysop's information screen, line by line and value by value. The fixture fills in the
 * paths and the conference record and connects a remote caller; Show() runs the screen and returns
 * the text sent, and Lines() turns the labelled lines into a map. The tests cover the order and
 * values of the lines, the wording chosen for different environments, and the key prompt that is
 * repeated after a chat.
 */
#include "session/sysop_information.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/keyboard.h"
#include "session/door_context.h"
#include "session/session_test_support.h"
#include "session/sysop_test_support.h"

namespace lark::testing {
namespace {

class SysopInformationTest : public ::testing::Test {
 protected:
  // The two conference paths end in blanks, which the expected values lack, so the tests also show
  // that the screen trims them. No log path is set: the expected C:\LOGS\LKSP1.LOG follows from
  // LogDir and node 1.
  SysopInformationTest() {
    DoorSession& s = Session();
    s.ProFilePath = "C:\\DOOR\\LKSP.PRO";
    s.ArlFilePath = "C:\\DOOR\\LKSP1.ARL";
    s.FmsFilePath = "C:\\DOOR\\LKSP.FMS";
    s.SwpFilePath = "C:\\DOOR\\LKSP.SWP";
    s.NodeId = "1";
    Config().LogDir = "C:\\LOGS\\";
    ConferenceRecord conference;
    conference.MsgFile = "C:\\BBS\\MESSAGES  ";
    conference.UserFile = "C:\\BBS\\USERS  ";
    Door().conferences.Assign({conference});
    call.ConnectRemoteCaller();
  }

  // The lines the caller was sent, colours removed.
  std::vector<std::string> SentLines() {
    // Splits at each CR LF and keeps empty pieces, so an index into the result is a line number on
    // the caller's screen. Whatever follows the last CR LF becomes the final element, even when it
    // is empty; "A\r\n" gives "A" and "".
    std::string sent = WithoutEscapes(call.door.line->output);
    std::vector<std::string> lines;
    for (size_t start = 0;;) {
      size_t end = sent.find("\r\n", start);
      lines.push_back(sent.substr(start, end == std::string::npos ? end : end - start));
      if (end == std::string::npos) return lines;
      start = end + 2;
    }
  }

  // label -> value of every information line, from what the caller was
  // sent or (in a local call) from the sysop's screen.
  std::map<std::string, std::string> Lines() {
    // Both sources are read, so one lookup serves remote and local calls. The status row is left
    // out because it is not part of the information screen.
    std::vector<std::string> texts = SentLines();
    for (int row = 1; row < LocalScreen::kStatusRow; ++row) {
      texts.push_back(call.door.screen.RowText(row));
    }
    std::map<std::string, std::string> lines;
    for (const std::string& text : texts) {
      // Each label is 35 characters long, ending in ": " at offsets 33 and 34. The size test comes
      // first because compare throws when its start lies beyond the end of the text.
      if (text.size() >= 35 && text.compare(33, 2, ": ") == 0) {
        // emplace keeps the first value for a label, so text sent to the caller wins over the same
        // label on the screen.
        lines.emplace(text.substr(0, 35), text.substr(35));
      }
    }
    return lines;
  }

  // Shows the screen to a remote caller; returns what was sent.
  std::string Show() {
    // Clearing the output first limits SentLines() and Lines() to this showing. The blank is
    // queued before the call because the screen ends by waiting for a key; a key from the sysop's
    // keyboard answers it even when the caller is remote.
    call.door.line->output.clear();
    call.keys.Type(" ");
    SysopInformation("DOS version 6.22", {1234, 1200});
    return WithoutEscapes(call.door.line->output);
  }

  MemoryCall call;
};

// Accepts digits only, so a sign, a blank or an empty text fails, and so does a plain "0". It is
// used for the memory figures, whose exact values are not fixed by the test.
bool IsPositiveNumber(const std::string& text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos && text != "0";
}

TEST_F(SysopInformationTest, EveryLineInOrderWithConferenceOnesNumbers) {
  DoorSession& s = Session();
  s.GraphicsMode = kGraphicsAnsi;
  // A stale value that must not reach the screen: the swap line is expected to read 299136, not 1.
  s.SwapBytesNeeded = 1;  // computed again for the screen
  std::string sent = Show();
  std::vector<std::string> shown = SentLines();
  ASSERT_GE(shown.size(), 23u) << sent;
  EXPECT_EQ(shown[0], "\x0cSYSOP INFORMATION:");  // after the clear-screen sequence
  EXPECT_EQ(shown[1], "");

  const char* const labels[] = {
      "LARKSPR version .................: ", "LARKSPR path ....................: ",
      "LARKSPR's operating environment .: ", "Operating system ................: ",
      "Caller's graphics ...............: ", "SHARE detected? .................: ",
      "Flow control method .............: ", "Free string space ...............: ",
      "Free DOS memory .................: ", "Available stack space ...........: ",
      "MAIN message base ...............: ", "MAIN users file .................: ",
      "Highest message # in MAIN .......: ", "Last msg # YOU read in MAIN .....: ",
      "Filename of protocol definitions : ", "Filename of list of archivers ...: ",
      "Filename of log file ............: ", "Filename of list of FMS dirs ....: ",
      "Swap-to-disk information file ...: ", "Approx disk space needed for swap: ",
  };
  for (size_t i = 0; i < std::size(labels); ++i) {
    EXPECT_EQ(shown[2 + i].rfind(labels[i], 0), 0u) << labels[i];
  }
  std::map<std::string, std::string> lines = Lines();
  EXPECT_EQ(lines[labels[0]], "4.00a");
  EXPECT_EQ(lines[labels[1]], "C:\\DOOR");
  EXPECT_EQ(lines[labels[2]], "DOS - no file locking");
  EXPECT_EQ(lines[labels[3]], "DOS version 6.22");
  EXPECT_EQ(lines[labels[4]], "ANSI");
  EXPECT_EQ(lines[labels[6]], "XON/XOFF");
  for (int memory : {7, 8, 9}) EXPECT_TRUE(IsPositiveNumber(lines[labels[memory]])) << memory;
  EXPECT_EQ(lines[labels[10]], "C:\\BBS\\MESSAGES");
  EXPECT_EQ(lines[labels[11]], "C:\\BBS\\USERS");
  EXPECT_EQ(lines[labels[12]], "1234");
  EXPECT_EQ(lines[labels[13]], "1200");
  EXPECT_EQ(lines[labels[14]], "C:\\DOOR\\LKSP.PRO");
  EXPECT_EQ(lines[labels[15]], "C:\\DOOR\\LKSP1.ARL");
  EXPECT_EQ(lines[labels[16]], "C:\\LOGS\\LKSP1.LOG");
  EXPECT_EQ(lines[labels[17]], "C:\\DOOR\\LKSP.FMS");
  EXPECT_EQ(lines[labels[18]], "C:\\DOOR\\LKSP.SWP");
  EXPECT_EQ(lines[labels[19]], "299136");
  EXPECT_EQ(shown[22], "");
  EXPECT_EQ(shown[23], "Press any key to continue...");
  EXPECT_EQ(call.keys.pending(), 0u);
}

TEST_F(SysopInformationTest, EnvironmentGraphicsShareAndFlowControlTexts) {
  struct Case {
    int16_t network;
    std::string desqview;
    bool novell, share, fossil, local;
    std::string flow_word;
    int16_t graphics;
    const char* environment;
    const char* share_text;
    const char* flow;
    const char* graphics_text;
  };
  // The rows show which setting wins. Novell changes the texts only with network type 6: the last
  // row has it set with type 0 and still reads as plain DOS with SHARE found. FOSSIL and local
  // mode each override the flow control word, which is XON in both rows.
  const Case cases[] = {
      {4, "2.42", false, true, false, false, "XON", 0, "DESQview v2.42", "Yes", "XON/XOFF", "None"},
      {4, "", false, false, false, false, "RTS", 1, "DESQview, unknown version", "No", "RTS/CTS",
       "ASCII"},
      {6, "", true, false, false, false, "NON", 3, "Novell (NetBIOS, no DOS SHARE)",
       "Not checked under Novell", "NONE", "RIP"},
      {6, "", false, true, true, false, "XON", 2, "NetBIOS", "Yes", "FOSSIL", "ANSI"},
      {0, "", true, true, false, true, "XON", 0, "DOS - no file locking", "Yes", "Local mode",
       "None"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.environment);
    // Lines() also reads the screen, so rows left from the case before could stand in for lines
    // this case failed to draw. The local case depends on the screen for its values.
    call.door.screen.Clear();
    DoorSession& s = Session();
    s.NetworkType = c.network;
    s.DesqviewVersion = c.desqview;
    s.NovellPresent = c.novell;
    s.ShareLoaded = c.share;
    s.UseFossil = c.fossil;
    s.LocalMode = c.local;
    s.FlowControlWord = c.flow_word;
    s.GraphicsMode = c.graphics;
    Show();
    std::map<std::string, std::string> lines = Lines();
    EXPECT_EQ(lines["LARKSPR's operating environment .: "], c.environment);
    EXPECT_EQ(lines["SHARE detected? .................: "], c.share_text);
    EXPECT_EQ(lines["Flow control method .............: "], c.flow);
    EXPECT_EQ(lines["Caller's graphics ...............: "], c.graphics_text);
  }
}

TEST_F(SysopInformationTest, TheKeyPromptComesAgainAfterTheSysopsChat) {
  // Show() adds its blank behind these two keys. F10 therefore answers the first prompt and opens
  // the chat, Esc closes it, and the blank is left for the second prompt.
  call.keys.Press(kKeyF10);
  call.keys.Type("\x1b");
  std::string sent = Show();
  EXPECT_EQ(CountOf(sent, "Press any key to continue..."), 2) << sent;
}

}  // namespace
}  // namespace lark::testing
