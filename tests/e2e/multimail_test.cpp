// A real offline reader takes the packet: the packet files of an extraction
// are zipped (Info-ZIP) and opened in multimail, driven through tmux, and
// what it shows is compared with what was extracted.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "multimail_reader.h"
#include "platform/temp_dir.h"
#include "platform/text.h"
#include "qwk/extraction_fixture.h"
#include "qwk/extraction_run.h"
#include "qwk/packet_caller.h"
#include "qwk/packet_extras.h"
#include "rbbs/conference_state.h"
#include "session/door_context.h"

namespace lark::testing {
namespace {

using ::testing::HasSubstr;

class MultimailTest : public ExtractionTest {
 public:
  MultimailTest() {
    Config().BbsName = "Larkspur Test Board";
    Config().BbsCity = "Springfield";
    Config().BbsPhone = "555-0100";
  }

  // A demo-like board: two conferences with mail after the caller's
  // pointers, public, personal and through an alias.
  void BuildBoard() {
    TestConference main;
    main.name = "MAIN";
    main.messages = {Msg(1, "MARY JONES", "ALL", "Old news"),
                     Msg(2, "MARY JONES", "ALL", "Welcome aboard"),
                     Msg(3, "BOB BROWN", "JOHN SMITH", "Packet sizes"),
                     Msg(4, "ALICE GREEN", "ALL", "Weekend meeting")};
    main.messages[1].lines = {"The door packs new mail into a packet.", "See you online."};
    main.messages[2].lines = {"How large are your packets, John?"};
    main.messages[3].lines = {"We meet on Saturday at noon."};
    main.last_read = 1;
    AddConference(main);
    TestConference chat;
    chat.name = "CHAT";
    chat.alias = "NIGHTOWL";
    chat.messages = {Msg(7, "JANE DOE", "NIGHTOWL", "Late again"),
                     Msg(8, "BOB BROWN", "ALL", "Modem settings")};
    chat.messages[0].lines = {"Are you awake, owl?"};
    chat.messages[1].lines = {"Try 8N1 at 2400 bps."};
    AddConference(chat);
  }
};

// A letter as the reader shows it.
struct Letter {
  std::string number, from, to, subject;
  std::vector<std::string> text;
  bool operator==(const Letter&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Letter& l) {
  out << "#" << l.number << " " << l.from << " -> " << l.to << " [" << l.subject << "]";
  for (const std::string& line : l.text) out << " | " << line;
  return out;
}

std::vector<std::string> ScreenLines(const std::string& screen) {
  std::vector<std::string> lines;
  size_t at = 0;
  while (at <= screen.size()) {
    size_t end = screen.find('\n', at);
    if (end == std::string::npos) end = screen.size();
    lines.push_back(screen.substr(at, end - at));
    at = end + 1;
  }
  return lines;
}

// The value after a label, up to the next column (two or more blanks).
std::string Field(const std::string& line, const std::string& label) {
  size_t at = line.find(label);
  if (at == std::string::npos) return "";
  std::string rest = line.substr(at + label.size());
  size_t gap = rest.find("  ");
  return Trim(gap == std::string::npos ? rest : rest.substr(0, gap));
}

// The letter on a letter screen: header lines, then the text up to the
// status line at the bottom.
Letter ParseLetter(const std::string& screen) {
  Letter letter;
  std::vector<std::string> lines = ScreenLines(screen);
  size_t body = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    if (line.find("Msg#: ") != std::string::npos) {
      const std::string number = Field(line, "Msg#: ");  // "3 (1 of 2)"
      letter.number = number.substr(0, number.find(' '));
    }
    if (line.find("  From: ") != std::string::npos) letter.from = Field(line, "From: ");
    if (line.find("    To: ") != std::string::npos) letter.to = Field(line, "To: ");
    if (line.find("  Subj: ") != std::string::npos) {
      letter.subject = Trim(line.substr(line.find("Subj: ") + 6));
      body = i + 1;
      break;
    }
  }
  for (size_t i = body; i < lines.size(); ++i) {
    if (lines[i].find(" | ") != std::string::npos && lines[i].find("Help") != std::string::npos)
      break;
    std::string text = Trim(lines[i]);
    if (!text.empty()) letter.text.push_back(text);
  }
  return letter;
}

// The row of an area in the area list, its blanks squeezed.
std::string AreaRow(const std::string& screen, const std::string& name) {
  for (const std::string& line : ScreenLines(screen)) {
    std::string squeezed;
    for (char c : line) {
      if (c == 'x' && (squeezed.empty() || squeezed.back() == ' ' || squeezed.back() == '#'))
        continue;
      if (c == '#') continue;
      if (c == ' ' && (squeezed.empty() || squeezed.back() == ' ')) continue;
      squeezed += c;
    }
    squeezed = Trim(squeezed);
    if (squeezed.rfind(name + " ", 0) == 0) return squeezed;
  }
  return "";
}

Letter Expected(const std::string& number, const std::string& from, const std::string& to,
                const std::string& subject, std::vector<std::string> text) {
  return Letter{number, from, to, subject, std::move(text)};
}

TEST_F(MultimailTest, ReaderShowsTheExtractedMail) {
  for (const char* program : {"mm", "tmux", "zip"}) {
    if (!HaveProgram(program))
      GTEST_SKIP() << program << " is not installed (packages multimail, tmux, zip)";
  }
  BuildBoard();
  ASSERT_EQ(Run(), ExtractionOutcome::kContinue);
  PacketCaller packet_caller;
  WritePacketControlFiles(packet_caller);
  ASSERT_EQ(Extraction().TotalExtracted, 5);
  ASSERT_EQ(Extraction().PersonalTotal, 2);

  const std::string work = h.HostPath("DOOR");
  int status = 0;
  std::string zipped =
      Capture("cd " + Quoted(work) +
                  " && zip -q -j TESTBBS.QWK MESSAGES.DAT *.NDX CONTROL.DAT DOOR.ID 2>&1",
              &status);
  ASSERT_EQ(status, 0) << zipped;

  TempDir home;
  std::optional<e2e::MultimailReader> running(std::in_place, home.path(),
                                              Quoted(work + "/TESTBBS.QWK"));
  e2e::MultimailReader& reader = *running;
  const std::string tmux_socket = reader.socket_path();
  std::string screen =
      reader.WaitFor(std::vector<std::string>{"Active Areas", "Edit .mmailrc now?"});
  // A first start writes the reader's settings and offers to edit them.
  if (screen.find("Edit .mmailrc now?") != std::string::npos) {
    reader.Type("n");
    reader.Keys("Enter");
  }
  screen = reader.WaitFor("Active Areas");
  EXPECT_EQ(AreaRow(screen, "PERS"), "PERS Letters addressed to you 2 2");
  EXPECT_EQ(AreaRow(screen, "1"), "1 MAIN 3 3");
  EXPECT_EQ(AreaRow(screen, "2"), "2 CHAT 2 2");
  EXPECT_THAT(screen, HasSubstr("Name: Larkspur Test Board"));
  EXPECT_THAT(screen, HasSubstr("Door: LARKSPR+ 4.00a"));

  // Reads every letter of the area under the cursor, then goes back to the
  // area list and one area down.
  auto read_area = [&](int letters) {
    std::vector<Letter> read;
    reader.Keys("Enter");
    // The list shows unread letters first; every letter is wanted, from
    // the top.
    if (reader.WaitFor("Msg#  From").find("| All in") == std::string::npos) {
      reader.Keys("L");
      reader.WaitFor("| All in");
    }
    for (int k = 0; k < letters; ++k) reader.Keys("Up");
    reader.Keys("Enter");
    for (int k = 1; k <= letters; ++k) {
      std::string shown =
          reader.WaitFor("(" + std::to_string(k) + " of " + std::to_string(letters) + ")");
      read.push_back(ParseLetter(shown));
      if (k < letters) reader.Keys("Space");
    }
    reader.Keys("q");
    reader.WaitFor("Msg#  From");
    reader.Keys("q");
    reader.WaitFor("Active Areas");
    reader.Keys("Down");
    return read;
  };
  auto sorted = [](std::vector<Letter> letters) {
    std::sort(letters.begin(), letters.end(), [](const Letter& a, const Letter& b) {
      return std::stoi(a.number) < std::stoi(b.number);
    });
    return letters;
  };

  const Letter packet_sizes = Expected("3", "BOB BROWN", "JOHN SMITH", "PACKET SIZES",
                                       {"How large are your packets, John?"});
  // The reply went to the caller's alias: the packet names the caller.
  const Letter late_again =
      Expected("7", "JANE DOE", "JOHN SMITH", "LATE AGAIN", {"Are you awake, owl?"});
  EXPECT_THAT(sorted(read_area(2)), ::testing::ElementsAre(packet_sizes, late_again));
  EXPECT_THAT(sorted(read_area(3)),
              ::testing::ElementsAre(
                  Expected("2", "MARY JONES", "ALL", "WELCOME ABOARD",
                           {"The door packs new mail into a packet.", "See you online."}),
                  packet_sizes,
                  Expected("4", "ALICE GREEN", "ALL", "WEEKEND MEETING",
                           {"We meet on Saturday at noon."})));
  EXPECT_THAT(sorted(read_area(2)),
              ::testing::ElementsAre(late_again, Expected("8", "BOB BROWN", "ALL", "MODEM SETTINGS",
                                                          {"Try 8N1 at 2400 bps."})));

  EXPECT_TRUE(e2e::IsSocket(tmux_socket)) << tmux_socket;
  running.reset();
  EXPECT_FALSE(e2e::IsSocket(tmux_socket)) << "tmux left its socket behind: " << tmux_socket;
}

}  // namespace
}  // namespace lark::testing
