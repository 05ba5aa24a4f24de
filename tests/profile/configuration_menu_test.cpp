// The configuration menu on a door in memory: the first options of a new
// caller, the menu's texts, colours and values, the words of a line, and the
// dialogues behind J, K and N with the archiver and protocol lists.
#include "profile/configuration_menu.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "profile/option_defaults.h"
#include "profile_screen_fixture.h"

namespace lark::profiletest {
namespace {

// An archiver or protocol list of the packet tests' fixtures.
std::string ListFixture(const std::string& name) {
  // Binary mode hands over the fixture's line ends as stored. A file that cannot be opened gives
  // an empty string here, not a failure.
  std::ifstream in(std::string(LARK_SOURCE_DIR) + "/tests/qwk/fixtures/" + name, std::ios::binary);
  std::stringstream contents;
  contents << in.rdbuf();
  return contents.str();
}

// Scripts are queued before Run: keys.Type adds input, and keys.Snap marks the point in that input
// at which the screen is copied to keys.shots. A script therefore needs an answer for each
// question and pause it meets, plus the Enter or Q that leaves the menu.
class ConfigurationMenuTest : public ProfileScreenTest {
 protected:
  void SetUp() override {
    ProfileScreenTest::SetUp();
    WriteMemberFile("BBS/USERS");
    SetConferences({RbbsConference("MAIN", "C:\\BBS\\USERS")});
  }
  DoorUserRecord& Record() { return Profile().record; }
  // A caller whose options were set on an earlier call.
  void GiveStoredOptions() {
    // Without these values the first showing of the menu fills in the first options and overwrites
    // what a test has set: in DefaultsFileGivesTheFirstOptionsOnce a limit of 77 goes back to 0.
    // Flags and limits are not touched here, so tests that loop must reset them on their own.
    Record().SetProtocol('Z');
    Record().SetPacketFormat('Q');
    Record().SetArchiver("ARJ");
  }
};

// All 24 rows as Rows returns them, with the blanks at the row ends cut. Rows count from 1, so
// option B is row 5 and the prompt row 24; the colour checks rely on this. With option flags of 0,
// lines E, G and H read Yes while D, F, I, O and T read No. Line N shows 1000/1000 for two stored
// zeros.
const char kNewCallerMenu[] =
    "Configuration options:\n"
    "\n"
    "A - Choose active conferences.\n"
    "X - Message selection menu.\n"
    "B - Download messages in Q)WK or T)ext format .........: Q\n"
    "C - Msgs addressed to ALL marked as personal (QWK only): No\n"
    "D - Extract ONLY your personal mail as default ........: No\n"
    "E - Extract messages written by YOU as default ........: Yes\n"
    "F - Abort packet if no messages .......................: No\n"
    "G - Send updated bulletins ............................: Yes\n"
    "H - Send new file listings ............................: Yes\n"
    "I - Ask before sending packet .........................: No\n"
    "J - Type of file compression to use ...................: ZIP\n"
    "K - Default file transfer protocol ....................: N\n"
    "L - Update high message numbers after downloading .....: Yes\n"
    "M - Update high message numbers after R)eading ........: Yes\n"
    "N - Max messages desired per packet/conference ........: 1000/1000\n"
    "O - Only active conferences in CONTROL.DAT ............: No\n"
    "T - Use 'TurboKeys' (act on 1 char commands) ..........: No\n"
    "    -----------------------------\n"
    "? - Display help file.\n"
    "Q - Quit.  (Finished configuring)\n"
    "\n"
    "Enter your choice(s), John <A,B,C,D,E,F,G,H,I,J,K,L,M,Q,T,X,?> ->\n";

// No options are stored and there is no LKSP.OPT, so the built-in values apply. The snapshot is
// queued ahead of the only key and so holds the first showing; the Enter then leaves the menu.
TEST_F(ConfigurationMenuTest, NewCallerWithoutDefaultsFileGetsTheBuiltInOptions) {
  keys.Snap();
  keys.Type("\r");
  Run(ConfigurationMenu);
  ASSERT_EQ(keys.shots.size(), 1u);
  const LocalScreen& menu = keys.shots[0];
  EXPECT_EQ(Rows(menu, 1, 24), kNewCallerMenu);
  // Title in bright red; letter yellow, text cyan, value white.
  EXPECT_EQ(menu.AttributeAt(1, 1), kBrightRedAttr);
  EXPECT_EQ(menu.AttributeAt(5, 1), kYellowAttr);
  EXPECT_EQ(menu.AttributeAt(5, 3), kCyanAttr);
  EXPECT_EQ(menu.AttributeAt(5, 58), kWhiteAttr);
  // The prompt: green, bright cyan brackets, yellow letters and commas.
  EXPECT_EQ(menu.AttributeAt(24, 1), 0x02);
  // The text "Enter your choice(s), John " takes 27 columns, which puts the bracket at 28, the A
  // at 29 and the first comma at 30. A first name of another length would move all three.
  EXPECT_EQ(menu.AttributeAt(24, 28), kBrightCyanAttr);
  EXPECT_EQ(menu.AttributeAt(24, 29), kYellowAttr);
  EXPECT_EQ(menu.AttributeAt(24, 30), kYellowAttr);

  const DoorUserRecord& r = Record();
  EXPECT_EQ(r.PacketFormat(), 'Q');
  EXPECT_EQ(r.Protocol(), 'N');
  EXPECT_EQ(r.Archiver(), "ZIP");
  EXPECT_EQ(r.MoreFlags(), kMoreUpdateAfterDownload | kMoreUpdateAfterReading);
  EXPECT_EQ(r.OptionFlags(), 0);
  EXPECT_EQ(r.MaxPerPacket(), 0);
  EXPECT_EQ(r.MaxPerConference(), 0);
  EXPECT_FALSE(Profile().AllIsPersonal);
}

TEST_F(ConfigurationMenuTest, MenuLinesFollowTheCallerAndTheBoard) {
  struct Case {
    const char* name;
    int net_user;
    char format;
    const char* messaging;
    std::vector<std::string> present, absent;
  };
  // Caller types 1 and 2 both get the network wording of line B, which shows format Q as Yes and T
  // as No. Line O needs format Q, and line M goes away when OnlineMessaging is N.
  const Case cases[] = {
      {"network caller",
       1,
       'Q',
       "Y",
       {"B - Net QWK includes CONTROL.DAT and .NDX files .......: Yes",
        "O - Only active conferences in CONTROL.DAT ............: No"},
       {"Q)WK or T)ext"}},
      {"network caller with text",
       2,
       'T',
       "Y",
       {"B - Net QWK includes CONTROL.DAT and .NDX files .......: No"},
       {"O - Only active"}},
      {"text packets, no online messaging",
       0,
       'T',
       "N",
       {"B - Download messages in Q)WK or T)ext format .........: T"},
       {"O - Only active", "M - Update"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GiveStoredOptions();
    Session().NetUserType = static_cast<int16_t>(c.net_user);
    Record().SetPacketFormat(c.format);
    Config().OnlineMessaging = c.messaging;
    keys.Snap();
    keys.Type("\r");
    Run(ConfigurationMenu);
    const std::string shown = Rows(keys.shots.back(), 1, 24);
    // The added newline pins the end of the row, so a value followed by more text would not match.
    // The shots pile up over the whole loop, which is why the last one is searched.
    for (const std::string& line : c.present)
      EXPECT_NE(shown.find(line + "\n"), std::string::npos) << shown;
    for (const std::string& text : c.absent)
      EXPECT_EQ(shown.find(text), std::string::npos) << shown;
    // The prompt offers the same letters whatever is shown.
    EXPECT_NE(shown.find("<A,B,C,D,E,F,G,H,I,J,K,L,M,Q,T,X,?>"), std::string::npos);
  }
}

TEST_F(ConfigurationMenuTest, EveryLetterFlipsItsOptionAndShowsTheNewValue) {
  struct Case {
    const char* word;
    const char* shown;  // the option's line afterwards
    uint8_t options, more;
  };
  // A set bit reads Yes for C, D, F, I, O, T, L and M, but No for E, G and H, whose flags say what
  // is left out. The lower case b shows that case does not matter; it changes the packet format,
  // which is no flag, hence the zeros. It stands last because the check after the loop reads the
  // format it leaves.
  const Case cases[] = {
      {"C", "C - Msgs addressed to ALL marked as personal (QWK only): Yes", 0, kMoreAllIsPersonal},
      {"D", "D - Extract ONLY your personal mail as default ........: Yes", kOptionPersonalOnly, 0},
      {"E", "E - Extract messages written by YOU as default ........: No", kOptionNoOwnMessages, 0},
      {"F", "F - Abort packet if no messages .......................: Yes", kOptionAbortIfEmpty, 0},
      {"G", "G - Send updated bulletins ............................: No", kOptionNoBulletins, 0},
      {"H", "H - Send new file listings ............................: No", kOptionNoNewFileLists,
       0},
      {"I", "I - Ask before sending packet .........................: Yes", kOptionAskBeforeSending,
       0},
      {"O", "O - Only active conferences in CONTROL.DAT ............: Yes",
       kOptionOnlyActiveInControl, 0},
      {"T", "T - Use 'TurboKeys' (act on 1 char commands) ..........: Yes", kOptionTurboKeys, 0},
      {"L", "L - Update high message numbers after downloading .....: Yes", 0,
       kMoreUpdateAfterDownload},
      {"M", "M - Update high message numbers after R)eading ........: Yes", 0,
       kMoreUpdateAfterReading},
      {"b", "B - Download messages in Q)WK or T)ext format .........: T", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    GiveStoredOptions();
    // Needed in each round: GiveStoredOptions leaves the flags alone, and the bit set by the case
    // before would otherwise remain in the compared byte.
    Record().SetOptionFlags(0);
    Record().SetMoreFlags(0);
    Session().TurboKeys = false;
    keys.Type(std::string(c.word) + "\r");
    keys.Snap();
    keys.Type("\r");
    Run(ConfigurationMenu);
    EXPECT_EQ(Record().OptionFlags(), c.options);
    EXPECT_EQ(Record().MoreFlags(), c.more);
    EXPECT_NE(Rows(keys.shots.back(), 1, 24).find(std::string(c.shown) + "\n"), std::string::npos)
        << Rows(keys.shots.back(), 1, 24);
    // TurboKeys take effect at once.
    EXPECT_EQ(Session().TurboKeys, std::string(c.word) == "T");
  }
  EXPECT_EQ(Record().PacketFormat(), 'T');
}

TEST_F(ConfigurationMenuTest, WordsApartFlipOptionsTogetherWordsJoinedFlipNothing) {
  GiveStoredOptions();
  keys.Type("d e f\r");
  // If DEF were read as three letters it would flip the three flags back and leave 0, so finding
  // all three set proves that the joined word was passed over.
  keys.Type("DEF\r");
  keys.Snap();
  keys.Type("\r");
  Run(ConfigurationMenu);
  EXPECT_EQ(Record().OptionFlags(),
            kOptionPersonalOnly | kOptionNoOwnMessages | kOptionAbortIfEmpty);
  EXPECT_EQ(Record().MoreFlags(), 0);
  // Shown again after each line.
  const std::string shown = Rows(keys.shots.back(), 1, 24);
  EXPECT_NE(shown.find("personal mail as default ........: Yes\n"), std::string::npos) << shown;
  EXPECT_NE(shown.find("written by YOU as default ........: No\n"), std::string::npos);
  EXPECT_NE(shown.find("if no messages .......................: Yes\n"), std::string::npos);
}

TEST_F(ConfigurationMenuTest, QuitEndsTheMenuBeforeTheWordsAfterIt) {
  // One conference the caller is a member of, for the pointer screen.
  WriteMemberFile("BBS/MAINU.DEF");
  SetConferences({RbbsConference("MAIN", "C:\\BBS\\MAINU.DEF")});
  SetActive(1);
  GiveStoredOptions();
  // Q comes first, so X opens no pointer screen and D flips nothing. RowOf gives 0 when the text
  // is not on the screen.
  keys.Type("Q X D\r");
  Run(ConfigurationMenu);
  EXPECT_EQ(RowOf("Current selections:"), 0);
  EXPECT_EQ(Record().OptionFlags(), 0);

  // Here X opens its screen in the middle of the line. Once that screen is closed the rest of the
  // same line is taken up again: D sets its flag and Q ends the menu, so no further Enter is
  // queued.
  keys.Type("X D Q\r");
  keys.Snap();      // the pointer screen waits for its answer
  keys.Type("\r");  // its one page: finished
  Run(ConfigurationMenu);
  ASSERT_EQ(keys.shots.size(), 1u);
  EXPECT_GT(RowOf(keys.shots.back(), "Current selections:"), 0);
  EXPECT_EQ(Record().OptionFlags(), kOptionPersonalOnly);
}

TEST(OptionDefaultsTest, DefaultsFileLinesTakeOnlyTheirFirstCharacter) {
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    uint8_t options_before, options, more;
    char format, protocol;
  };
  const Case cases[] = {
      {"every option on",
       {"T", "Y", "Y", "Y", "N", "N", "Y", "Z", "Y", "Y", "Y", "Y"},
       0,
       0x20 | 0x08 | 0x02 | 0x04 | 0x10 | 0x40 | 0x80,
       0x01 | 0x02 | 0x08,
       'T',
       'Z'},
      {"every option off",
       {"Q", "N", "N", "N", "Y", "Y", "N", "X", "N", "N", "N", "N"},
       0xFF,
       0x01,
       0,
       'Q',
       'X'},
      // Only upper case counts; lines 3-7, 11 and 12 leave what they do not name.
      {"lower case and other letters",
       {"t", "y", "y", "n", "y", "?", "x", "Y", "y", "yes", "n"},
       0x0A,
       0x0A,
       0,
       'Q',
       'Y'},
      {"first characters only", {"Text", "Yes", "Yes please", "No"}, 0x08, 0x20, 0x02, 'T', 'N'},
      {"no line 12",
       {"Q", "N", "N", "N", "Y", "Y", "N", "Z", "N", "N", "N"},
       0x80,
       0x80,
       0,
       'Q',
       'Z'},
      {"empty file", {}, 0x11, 0x11, 0, 'Q', 'N'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DoorUserRecord record = DoorUserRecord::New();
    record.SetOptionFlags(c.options_before);
    record.SetMoreFlags(kMoreExpertMode);
    ApplyOptionDefaults(c.lines, &record);
    EXPECT_EQ(record.OptionFlags(), c.options);
    // The expert bit is none of the file's business.
    EXPECT_EQ(record.MoreFlags(), c.more | kMoreExpertMode);
    EXPECT_EQ(record.PacketFormat(), c.format);
    EXPECT_EQ(record.Protocol(), c.protocol);
  }
}

TEST_F(ConfigurationMenuTest, DefaultsFileGivesTheFirstOptionsOnce) {
  h.WriteFile("DOOR/LKSP.OPT", "T\r\nY\r\ny\r\nY\r\nN\r\nY\r\nN\r\nX\r\nN\r\nY\r\nN\r\n");
  Record().SetArchiver("");
  Record().SetMaxPerPacket(77);
  // The file says T and this flips it to Q. Were the file applied at each showing, the format
  // would end as T.
  keys.Type("B\r");  // later showings keep the caller's change
  keys.Type("\r");
  Run(ConfigurationMenu);
  const DoorUserRecord& r = Record();
  EXPECT_EQ(r.PacketFormat(), 'Q');
  EXPECT_EQ(r.Protocol(), 'X');
  EXPECT_EQ(r.OptionFlags(), kOptionAbortIfEmpty | kOptionNoBulletins);
  EXPECT_EQ(r.MoreFlags(), kMoreAllIsPersonal | kMoreUpdateAfterReading);
  EXPECT_TRUE(Profile().AllIsPersonal);
  EXPECT_EQ(r.Archiver(), "ZIP");  // a blank archiver is the board's
  EXPECT_EQ(r.MaxPerPacket(), 0);
  EXPECT_EQ(Profile().PacketLimit, 1000);
}

TEST_F(ConfigurationMenuTest, LimitsDialogue) {
  // The limits in the profile are the ones in force, those in the record are what is stored. In
  // these cases they differ only where the system limit applies: 0 in the record, 1000 in the
  // profile.
  struct Case {
    const char* packet;
    const char* conference;
    int packet_limit, conference_limit;
    int max_packet, max_conference;
  };
  // A minus sign is dropped, so -40 gives 40, and text without digits counts as 0, which selects
  // the system limit. Enter alone keeps the old 300 or 30. A conference answer of 500 after a
  // packet limit of 200 becomes 200, in the record too.
  const Case cases[] = {
      {"200", "50", 200, 50, 200, 50},
      {"200", "500", 200, 200, 200, 200},  // cut to the packet limit
      {"0", "0", 1000, 1000, 0, 0},        // the system limit again
      {"5000", "", 5000, 30, 5000, 30},    // above the system limit is kept
      {"-40", "-7", 40, 7, 40, 7},
      {"", "", 300, 30, 300, 30},           // no change
      {"99999", "", 32767, 30, 32767, 30},  // what the record can hold
      {"abc", "x", 1000, 1000, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.packet) + "/" + c.conference);
    GiveStoredOptions();
    Profile().PacketLimit = 300;
    Profile().ConferenceLimit = 30;
    Record().SetMaxPerPacket(300);
    Record().SetMaxPerConference(30);
    keys.Type("N\r");
    keys.Type(std::string(c.packet) + "\r");
    keys.Type(std::string(c.conference) + "\r");
    keys.Snap();
    keys.Type("\r");
    Run(ConfigurationMenu);
    EXPECT_EQ(Profile().PacketLimit, c.packet_limit);
    EXPECT_EQ(Profile().ConferenceLimit, c.conference_limit);
    EXPECT_EQ(Record().MaxPerPacket(), c.max_packet);
    EXPECT_EQ(Record().MaxPerConference(), c.max_conference);
    const std::string value =
        std::to_string(c.packet_limit) + "/" + std::to_string(c.conference_limit);
    EXPECT_NE(Rows(keys.shots.back(), 1, 24).find("conference ........: " + value + "\n"),
              std::string::npos);
  }
}

TEST_F(ConfigurationMenuTest, LimitsDialogueTexts) {
  GiveStoredOptions();
  keys.Type("N\r");
  keys.Type("10\r");
  // Taken while the second question waits, with the answer 10 still behind the first. Of the two
  // Enters that follow, one answers that question and the other leaves the menu.
  keys.Snap();
  keys.Type("\r\r");
  Run(ConfigurationMenu);
  const LocalScreen& shot = keys.shots[0];
  const std::string shown = Rows(shot, 1, 24);
  EXPECT_NE(shown.find("\n\nSystem limit on packet size is 1000 messages.\n"
                       "Enter your choice for:\n"
                       "  Max msgs in packet (0 = system limit, <Enter> for no change): 10\n"
                       "  Max msgs per conference (0 = system limit, <Enter> for no change):\n"),
            std::string::npos)
      << shown;
}

TEST_F(ConfigurationMenuTest, ArchiverFromTheListOrTheRefusal) {
  GiveStoredOptions();
  Session().ArlFilePath = "C:\\DOOR\\LKSP.ARL";
  h.WriteFile("DOOR/LKSP.ARL", ListFixture("LKSP.ARL"));
  keys.Type("J\r");
  keys.Type("c\r");  // LHA, whose type is LZH
  keys.Type("\r");
  Run(ConfigurationMenu);
  EXPECT_EQ(Record().Archiver(), "LZH");

  // Without a list and without a default archiver there is none to offer.
  std::filesystem::remove(h.HostPath("DOOR/LKSP.ARL"));
  Config().DefaultArchiver = "";
  keys.Type("J\r");
  keys.Snap();
  keys.Type(" ");  // the pause after the refusal
  keys.Type("\r");
  Run(ConfigurationMenu);
  EXPECT_EQ(Record().Archiver(), "LZH");
  const LocalScreen& shot = keys.shots[0];
  // The cursor rests on the pause prompt, so the refusal is found by counting rows back from it.
  const int row = shot.CursorRow();
  EXPECT_EQ(shot.RowText(row - 2), "Type of archiver is not available on Test Board.");
  EXPECT_EQ(shot.AttributeAt(row - 2, 1), kBrightRedAttr);
  EXPECT_EQ(shot.RowText(row), "Press any key to continue...");
  EXPECT_EQ(shot.AttributeAt(row, 1), kWhiteAttr);
}

TEST_F(ConfigurationMenuTest, ProtocolFromTheFileOrTheBuiltInQuestion) {
  GiveStoredOptions();
  Session().DataBits = "8";
  Session().ProFilePath = "C:\\DOOR\\LKSP.PRO";
  h.WriteFile("DOOR/LKSP.PRO", ListFixture("LKSP.PRO"));
  keys.Type("K\r");
  keys.Type("k\r");  // Kermit, from the file
  keys.Type("\r");
  Run(ConfigurationMenu);
  EXPECT_EQ(Record().Protocol(), 'K');

  // No protocol file: the built-in question, asked until the answer is one
  // of N, X, Y, Z.
  Session().ProFilePath = "";
  keys.Type("K\r");
  // Q is not among the letters and an empty line is no answer either, so the question is put three
  // times before y is taken as Y. The snapshot holds all three.
  keys.Type("Q\r");
  keys.Type("\r");
  keys.Snap();
  keys.Type("y\r");
  keys.Type("\r");
  Run(ConfigurationMenu);
  EXPECT_EQ(Record().Protocol(), 'Y');
  const LocalScreen& shot = keys.shots[0];
  const int row = shot.CursorRow();
  const std::string prompt = "Default protocol: N)one, X)modem, Y)modem, Z)modem ->";
  EXPECT_EQ(shot.RowText(row - 2), prompt + " Q");
  EXPECT_EQ(shot.RowText(row - 1), prompt);
  EXPECT_EQ(shot.RowText(row), prompt);
  EXPECT_EQ(shot.AttributeAt(row, 1), kYellowAttr);

  // TurboKeys: keys until a letter of the list.
  Session().TurboKeys = true;
  keys.Type("K\r");
  // With TurboKeys the q is passed over and the z is taken at once, neither needing an Enter.
  keys.Type("qz");
  keys.Type("\r");
  Run(ConfigurationMenu);
  EXPECT_EQ(Record().Protocol(), 'Z');
}

TEST_F(ConfigurationMenuTest, HelpFileAndConferencesFromTheMenu) {
  GiveStoredOptions();
  h.WriteFile("DOOR/LKSP.HL2", "How to configure.\r\n");
  keys.Type("?\r");
  keys.Snap();
  keys.Type(" ");
  // "A": the conference screen (descriptions? N, Enter leaves), then the
  // reminder, which a key ends.
  keys.Type("A\r");
  keys.Type("N\r\r");
  keys.Snap();
  keys.Type(" ");
  keys.Type("\r");
  Run(ConfigurationMenu);
  ASSERT_EQ(keys.shots.size(), 2u);
  const std::string help = Rows(keys.shots[0], 1, 24);
  EXPECT_NE(help.find("How to configure.\n"), std::string::npos) << help;
  EXPECT_NE(help.find("End of file.  Press any key to continue..."), std::string::npos);
  const std::string reminder = Rows(keys.shots[1], 1, 24);
  EXPECT_NE(reminder.find("\n\n Reminder:  To reset your conference mail pointers,\n"
                          " use option 'X' on the Configuration menu.\n"),
            std::string::npos)
      << reminder;

  // An expert gets no reminder.
  Session().ExpertMode = true;
  // Four Enters: one after A, one for the descriptions question, one to leave the conference
  // screen and one to leave the menu. None is left over for a reminder's pause.
  keys.Type("A\r\r\r\r");
  Run(ConfigurationMenu);
  EXPECT_EQ(RowOf("Reminder"), 0);
}

TEST_F(ConfigurationMenuTest, CommandCAsksWhetherToSave) {
  LoadDoorUser();
  GiveStoredOptions();
  const std::string before = h.ReadFile("DOOR/LUSR.LKS");
  // D flips its flag, Enter leaves the menu and N declines to save. Only the file stays as it was:
  // the flag remains set in memory, which is why the second run flips just E and yet stores both
  // flags.
  keys.Type("D\r\rN\r");
  Run(ConfigurationCommand);
  EXPECT_EQ(h.ReadFile("DOOR/LUSR.LKS"), before);
  EXPECT_NE(RowOf("Save this setup for future sessions ([Y],N)?"), 0);

  // The third Enter accepts the bracketed default, Y.
  keys.Type("E\r\r\r");
  Run(ConfigurationCommand);
  const std::string saved = h.ReadFile("DOOR/LUSR.LKS");
  // A header of 16 bytes, a record head of 80 and one flag block of 128. The protocol is byte 32
  // of the head, the option flags byte 33.
  ASSERT_EQ(saved.size(), 16u + 80 + 128);
  EXPECT_EQ(saved[16 + 32], 'Z');
  EXPECT_EQ(static_cast<uint8_t>(saved[16 + 33]), kOptionPersonalOnly | kOptionNoOwnMessages);
  EXPECT_NE(Log().find("     <Saved configuration>\r\n"), std::string::npos);
}

}  // namespace
}  // namespace lark::profiletest
