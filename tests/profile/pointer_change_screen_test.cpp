// The message pointer change screen on conferences kept in real files: the
// page and its colours, paging, the single-conference question with its
// extraction choices, change all, restore all, the refusals, a pointer that
// cannot be written, and option "X" of the configuration menu in a whole
// call.
#include "profile/pointer_change_screen.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "profile_screen_fixture.h"
#include "rbbs/rbbs_raw.h"
#include "scripted_caller.h"
#include "session/session_test_support.h"

namespace lark::profiletest {
namespace {

using rawfile::Int16At;

// Stands in Conf::highest for a conference without a message file: WriteConf then writes no M.DEF,
// and the page is expected to show " Err!" in place of the highest number.
constexpr int kNoMessageFile = -1;

// One RBBS-PC conference X: user file BBS/XU.DEF, U.LKS BBS/XU.LKS (the
// caller's record second, after another caller's), message file BBS/XM.DEF.
struct Conf {
  std::string name;
  // The three pointers are separate because they can differ: the page shows the user file's value,
  // while the copy may lag behind it, as in the restore test where they start at 50 and 5.
  int last_read = 5;  // in the user file
  int copy = 5;       // LastRead in U.LKS
  int previous = 3;   // PrevLastRead in U.LKS
  int lowest = 1;
  int highest = 1000;  // kNoMessageFile: none
  // 0x02 with the 0x30 bits clear stands for the system default in both extraction choices, so the
  // texts shown depend on the caller's option flags.
  uint8_t net_flags = 0x02;
  // Read by Build alone: an inactive conference still gets its files and keeps its number, but the
  // page leaves it out.
  bool active = true;
};

// Attributes as letters, one per column of a row's text.
char ColourLetter(uint8_t attribute) {
  // Case matters: 'c' is plain cyan and 'C' bright cyan. An attribute without a letter, grey for
  // one, becomes '?', which no expectation uses, so it shows up as a mismatch.
  switch (attribute) {
    case kCyanAttr: return 'c';
    case kGreenAttr: return 'g';
    case kYellowAttr: return 'y';
    case kWhiteAttr: return 'w';
    case kBrightRedAttr: return 'r';
    case kBrightCyanAttr: return 'C';
    default: return '?';
  }
}

// Columns count from 1. The string is as long as the row's text without trailing blanks, so a
// blank row gives an empty string and its colours go unchecked.
std::string Colours(const LocalScreen& screen, int row) {
  std::string letters;
  const size_t width = screen.RowText(row).size();
  for (size_t column = 1; column <= width; ++column) {
    letters += ColourLetter(screen.AttributeAt(row, static_cast<int>(column)));
  }
  return letters;
}

// The colour letters of a row printed as these pieces, each in its colour
// (trailing blanks, which the screen does not keep, left out).
std::string Painted(const std::vector<std::pair<char, std::string>>& pieces) {
  std::string text, letters;
  for (const auto& [letter, piece] : pieces) {
    text += piece;
    letters += std::string(piece.size(), letter);
  }
  // Cuts the letters to the length of the trimmed text: "5" in yellow followed by two blanks in
  // cyan gives "y", not "ycc". Blanks inside the row keep their letters, so "    1 " before a name
  // still counts as six.
  letters.resize(TrimRight(text).size());
  return letters;
}

// A row in one colour.
std::string AllIn(char letter, const LocalScreen& screen, int row) {
  // Takes its length from the row itself, so comparing it with Colours proves the colour but
  // nothing about the text, and on a blank row it proves nothing at all. The tests check the
  // wording separately.
  return std::string(screen.RowText(row).size(), letter);
}

// Writes the files of each Conf, runs the screen on typed keys and then compares the files byte
// for byte with what the same builders produce for the expected values. A stray write anywhere in
// those files therefore fails the test, not just a wrong pointer.
class PointerScreenTest : public ProfileScreenTest {
 protected:
  // Fresh conference and profile state on these conferences' files.
  void Build(const std::vector<Conf>& confs, const std::vector<ConferenceRecord>& extra = {}) {
    // Lets a test call Build once per case in a loop without active flags carried over from the
    // round before. Whatever a test sets in Profile(), such as option flags or a further
    // SetActive, has to come after Build.
    testing::FreshConferenceAndProfileParts();
    Conferences().MainSecurity = 20;
    std::vector<ConferenceRecord> records;
    for (const Conf& c : confs) {
      WriteConf(c);
      records.push_back(RbbsConference(c.name, "C:\\BBS\\" + c.name + "U.DEF"));
      // Keeps the values as written, under the conference name, for ExpectUntouched and for the
      // flags in ExpectPointers. Names must differ within a test, since they also name the files.
      confs_[c.name] = c;
    }
    // Extra records come after the listed ones, so with four Confs the first extra is conference
    // 5. They are neither activated here nor entered in confs_: the test calls SetActive itself
    // and must not pass their names to ExpectPointers, where at() would throw.
    records.insert(records.end(), extra.begin(), extra.end());
    SetConferences(records);
    for (size_t i = 0; i < confs.size(); ++i) {
      // Conference numbers start at 1, so index 0 is conference 1.
      if (confs[i].active) SetActive(static_cast<int>(i) + 1);
    }
  }

  void WriteConf(const Conf& c) {
    h.WriteFile("BBS/" + c.name + "U.DEF", UserFileWith(c.last_read));
    h.WriteFile("BBS/" + c.name + "U.LKS", DoorFileWith(c.copy, c.previous, c.net_flags));
    // Skipping the write does not delete an M.DEF left by an earlier Build of the same name, so a
    // test that needs the file missing has to start without it.
    if (c.highest != kNoMessageFile) {
      rawfile::Checkpoint checkpoint;
      checkpoint.highest = c.highest;
      // The two ends of the range come from different places: the highest number from the
      // checkpoint, the lowest from the first message after it. With lowest 3 the question reads
      // "3 - 1000".
      h.WriteFile("BBS/" + c.name + "M.DEF", checkpoint.Bytes() + rawfile::Message(c.lowest, 2));
    }
  }

  static std::string UserFileWith(int last_read) {
    rawfile::UserRecord caller = CallerRecord();
    caller.last_read = last_read;
    // The caller is put at the place FirstProbe gives for his name among the ten records. Pointer
    // computes the same place, so both must use the same name and record count.
    return UserFile(kRecords, {{FirstProbe(kCaller, kRecords), caller}});
  }
  static std::string DoorFileWith(int last_read, int previous, uint8_t net_flags) {
    rawfile::DoorConfUser other;
    // A record with other values stands in front of the caller's, so code that updates the first
    // record instead of looking for the name changes these bytes and fails the comparison.
    other.name = "MARY JONES";
    other.last_read = 77;
    other.prev_last_read = 66;
    rawfile::DoorConfUser caller;
    caller.name = kCaller;
    caller.last_read = last_read;
    caller.prev_last_read = previous;
    caller.net_flags = net_flags;
    return other.Bytes() + caller.Bytes();
  }

  std::string UserBytes(const std::string& name) const {
    return h.ReadFile("BBS/" + name + "U.DEF");
  }
  std::string DoorBytes(const std::string& name) const {
    return h.ReadFile("BBS/" + name + "U.LKS");
  }
  int Pointer(const std::string& name) const {
    // Records are 128 bytes, counted from 1, with the pointer as a 16-bit value at offset 50. For
    // record 3 that is 2 * 128 + 50 = 306.
    return Int16At(UserBytes(name),
                   static_cast<size_t>(FirstProbe(kCaller, kRecords) - 1) * 128 + 50);
  }

  // The caller's pointer in the user file and in U.LKS (copy and previous)
  // as expected, every other byte of both files as written.
  void ExpectPointers(const std::string& name, int last_read, int copy, int previous) const {
    SCOPED_TRACE(name);
    // The whole file is compared, and the pointer read back is added to the message because a
    // difference between binary strings is hard to read.
    EXPECT_EQ(UserBytes(name), UserFileWith(last_read)) << Pointer(name);
    // The flags are expected as Build wrote them. Tests that change the extraction choices
    // therefore compare DoorBytes with a patched string instead of calling this.
    EXPECT_EQ(DoorBytes(name), DoorFileWith(copy, previous, confs_.at(name).net_flags));
  }
  void ExpectUntouched(const std::string& name) const {
    const Conf& c = confs_.at(name);
    ExpectPointers(name, c.last_read, c.copy, c.previous);
  }

  // Run fails the test when keys are left over and also when they run out and the door leaves, so
  // the typed keys must match the screen's reads exactly, waits included.
  void Screen() { Run(PointerChangeScreen); }
  // Ends the second's wait after a list of numbers (a key ends it).
  void EndWait() { keys.Type("x"); }

  std::map<std::string, Conf> confs_;
};

// The first page of a few conferences: pointers and highest numbers,
// unreadable ones as " Err!", the colours of every column.
TEST_F(PointerScreenTest, FirstPageShowsPointersAndHighestNumbersInTheirColours) {
  Conf tech{"TECH"};
  // A negative pointer is the unreadable value here: the Last column must show " Err!" while the
  // highest number, 40, still appears.
  tech.last_read = -3;
  tech.highest = 40;
  Conf sales{"SALES"};
  // Conference 3 is missing from the page, and the numbers after it do not move up: GAMES stays 4.
  sales.active = false;
  Conf games{"GAMES"};
  games.last_read = 7;
  games.highest = kNoMessageFile;
  // DoorFileWith puts a 48-byte record for another caller first; cutting it off leaves the
  // caller's record alone, with both pointers 0. No messages are written for FIDO, and its highest
  // number is expected as 0, not " Err!".
  h.WriteFile("FIDO/FIDOU.LKS", DoorFileWith(0, 0, 2).substr(48));
  Build({Conf{"MAIN"}, tech, sales, games}, {MsgDirConference("FIDO", "C:\\FIDO\\")});
  SetActive(5);

  // The picture is taken when the door next asks for a key, so it must be queued before the "Q":
  // at that moment the page is complete and waiting.
  keys.Snap();
  keys.Type("Q\r");
  Screen();
  ASSERT_EQ(keys.shots.size(), 1u);
  const LocalScreen& page = keys.shots[0];
  EXPECT_EQ(Rows(page, 1, 12),
            "Current selections:\n"
            "\n"
            "    # ConfName  Last High |    # ConfName  Last High |    # ConfName  Last High\n"
            "----- --------- ---- ---- |----- --------- ---- ---- |----- --------- ---- ----\n"
            "    1 MAIN ....    5 1000\n"
            "    2 TECH ....  Err!   40\n"
            "    4 GAMES ...    7 Err!\n"
            "    5 FIDO ....    0    0\n"
            "\n"
            "Change which conf(s) (1 to 5), C)hange ALL, R)estore previous,\n"
            "[ENTER] = finished ->\n"
            "\n");
  EXPECT_EQ(Colours(page, 1), AllIn('r', page, 1));
  EXPECT_EQ(Colours(page, 3), AllIn('c', page, 3));
  EXPECT_EQ(Colours(page, 4), AllIn('c', page, 4));
  EXPECT_EQ(Colours(page, 5),
            Painted({{'c', "    1 "}, {'g', "MAIN .... "}, {'y', "   5"}, {'y', " 1000"}}));
  // " Err!" is five characters where a pointer takes four, so this row runs one column wider than
  // MAIN's and the highest number ends in column 26.
  EXPECT_EQ(Colours(page, 6),
            Painted({{'c', "    2 "}, {'g', "TECH .... "}, {'r', " Err!"}, {'y', "   40"}}));
  EXPECT_EQ(Colours(page, 7),
            Painted({{'c', "    4 "}, {'g', "GAMES ... "}, {'y', "   7"}, {'r', " Err!"}}));
  EXPECT_EQ(Colours(page, 8),
            Painted({{'c', "    5 "}, {'g', "FIDO .... "}, {'y', "   0"}, {'y', "    0"}}));
  EXPECT_EQ(Colours(page, 10), AllIn('g', page, 10));
  EXPECT_EQ(Colours(page, 11), AllIn('g', page, 11));
  // Nothing was written.
  for (const char* name : {"MAIN", "TECH", "SALES", "GAMES"}) ExpectUntouched(name);
}

TEST_F(PointerScreenTest, MoreThanThirtyConferencesTakeTwoPagesOfThreeColumns) {
  std::vector<Conf> confs;
  for (int n = 1; n <= 36; ++n) {
    Conf c{'C' + std::to_string(n)};
    c.last_read = n;
    // With conference 3 inactive, 35 are listed. The first page takes 30 of them, ten to a column:
    // 1 to 11 without 3, 12 to 21 and 22 to 31. The second page holds 32 to 36, so it is the list
    // that is counted, not the conference numbers.
    c.active = n != 3;
    confs.push_back(c);
  }
  Build(confs);

  keys.Snap();
  keys.Type("\r");
  keys.Snap();
  keys.Type("\r");  // Enter on the last page leaves
  Screen();
  ASSERT_EQ(keys.shots.size(), 2u);
  const LocalScreen& first = keys.shots[0];
  EXPECT_EQ(Rows(first, 5, 17),
            "    1 C1 ......    1 1000 |   12 C12 .....   12 1000 |   22 C22 .....   22 1000\n"
            "    2 C2 ......    2 1000 |   13 C13 .....   13 1000 |   23 C23 .....   23 1000\n"
            "    4 C4 ......    4 1000 |   14 C14 .....   14 1000 |   24 C24 .....   24 1000\n"
            "    5 C5 ......    5 1000 |   15 C15 .....   15 1000 |   25 C25 .....   25 1000\n"
            "    6 C6 ......    6 1000 |   16 C16 .....   16 1000 |   26 C26 .....   26 1000\n"
            "    7 C7 ......    7 1000 |   17 C17 .....   17 1000 |   27 C27 .....   27 1000\n"
            "    8 C8 ......    8 1000 |   18 C18 .....   18 1000 |   28 C28 .....   28 1000\n"
            "    9 C9 ......    9 1000 |   19 C19 .....   19 1000 |   29 C29 .....   29 1000\n"
            "   10 C10 .....   10 1000 |   20 C20 .....   20 1000 |   30 C30 .....   30 1000\n"
            "   11 C11 .....   11 1000 |   21 C21 .....   21 1000 |   31 C31 .....   31 1000\n"
            "\n"
            "Change which conf(s) (1 to 36), C)hange ALL, R)estore previous,\n"
            "[ENTER] = next screen, Q = finished ->\n");
  // The gaps between columns are cyan.
  EXPECT_EQ(first.AttributeAt(5, 26), kCyanAttr);
  // An entry is 6 + 10 + 4 + 5 = 25 characters wide, so the " | " between the first two columns
  // fills 26 to 28, with the bar here in 27.
  EXPECT_EQ(first.AttributeAt(5, 27), kCyanAttr);
  EXPECT_EQ(first.AttributeAt(5, 28), kCyanAttr);
  const LocalScreen& second = keys.shots[1];
  EXPECT_EQ(Rows(second, 5, 13),
            "   32 C32 .....   32 1000\n"
            "   33 C33 .....   33 1000\n"
            "   34 C34 .....   34 1000\n"
            "   35 C35 .....   35 1000\n"
            "   36 C36 .....   36 1000\n"
            "\n"
            "Change which conf(s) (1 to 36), C)hange ALL, R)estore previous,\n"
            "[ENTER] = finished ->\n"
            "\n");
}

// Three pages: Q on the first, a middle and the last one leaves there (a
// screen that went on would wait for keys that never come).
TEST_F(PointerScreenTest, QLeavesFromAnyPage) {
  std::vector<Conf> confs;
  // 61 entries at 30 to a page make 30 + 30 + 1, the smallest list with a third page.
  for (int n = 1; n <= 61; ++n) confs.push_back(Conf{'C' + std::to_string(n)});
  Build(confs);
  for (int page = 1; page <= 3; ++page) {
    SCOPED_TRACE("page " + std::to_string(page));
    // Enter is typed once for each page before the wanted one, so page 3 takes two of them and
    // then the Q.
    for (int before = 1; before < page; ++before) keys.Type("\r");
    keys.Type("Q\r");
    Screen();
    // The entry at the top of each page tells which page was left: 30 * 2 + 1 = 61 for page 3,
    // expected as "   61 C61 " in row 5. This holds because all the conferences are active.
    const int first = 30 * (page - 1) + 1;
    const std::string entry =
        PadLeft(std::to_string(first), 5) + " C" + std::to_string(first) + " ";
    EXPECT_EQ(h.screen.RowText(5).substr(0, entry.size()), entry);
    EXPECT_NE(RowOf(page < 3 ? "[ENTER] = next screen, Q = finished ->" : "[ENTER] = finished ->"),
              0);
  }
}

// The single-conference answers of a network caller, who is not asked the
// extraction questions.
TEST_F(PointerScreenTest, SingleConferenceAnswersSetThePointer) {
  struct Case {
    const char* answer;
    int current;
    bool written;  // SetPointer ran: the copy and the previous value follow
    int expected;  // the pointer afterwards
    bool out_of_range;
  };
  // Increments are held within the range, direct numbers are not: 980 + 50 stops at 1000 and 10 -
  // 25 at 0, while 1001 is refused. An increment from the last message is refused too when it goes
  // past it: L+1 would be 1001, while L-25 gives 975.
  const Case cases[] = {
      {"L-25", 500, true, 975, false}, {"+50", 980, true, 1000, false}, {"-25", 10, true, 0, false},
      {"l", 5, true, 1000, false},     {"500", 5, true, 500, false},    {"R", 5, true, 3, false},
      {"-", 5, true, 5, false},  // "-0": the same pointer set again
      {"", 5, false, 5, false},        {"1001", 5, false, 5, true},     {"L+1", 5, false, 5, true},
      {"X", 5, false, 5, false},  // no number: nothing happens
  };
  Session().NetUserType = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("answer '") + c.answer + "'");
    Conf main{"MAIN"};
    main.last_read = c.current;
    // Both stored pointers start equal, so a written answer leaves one clear old value, c.current,
    // to look for as the previous one.
    main.copy = c.current;
    Build({main});
    keys.Type("1\r");
    keys.Type(std::string(c.answer) + "\r");
    keys.Snap();
    EndWait();
    keys.Type("Q\r");
    Screen();
    ASSERT_FALSE(keys.shots.empty());
    // The pictures pile up from case to case, so the last one belongs to the current case.
    const LocalScreen& shown = keys.shots.back();
    const std::string text = shown.Text();
    const int refusal = RowOf(shown, "Sorry.  Outside allowable range.");
    EXPECT_EQ(refusal != 0, c.out_of_range);
    if (refusal != 0) {
      EXPECT_EQ(Colours(shown, refusal), AllIn('r', shown, refusal));
    }
    EXPECT_EQ(text.find("Conf. is set to extract"), std::string::npos);
    EXPECT_EQ(text.find("Sorry, unable to update!"), std::string::npos);
    if (c.written) {
      // The previous value tells a rewrite from no write at all: "-" leaves the pointer at 5 but
      // moves the previous value from 3 to 5, while the empty answer keeps the 3.
      ExpectPointers("MAIN", c.expected, c.expected, c.current);
    } else {
      ExpectUntouched("MAIN");
    }
    // Checked for the refused and ignored answers as well, where the expected value is the pointer
    // the case started with.
    EXPECT_EQ(CurrentConf().CurrentLastRead, c.expected);
  }
}

// The whole question of an ordinary caller, colours included, and the
// extraction choices written to his U.LKS record.
TEST_F(PointerScreenTest, SingleConferenceQuestionAndExtractionChoices) {
  Conf main{"MAIN"};
  main.lowest = 3;
  // In 0x4E the mail bits 0x06 are both set, which reads as the system default, the own-message
  // bits 0x30 are clear, also the default, and 0x48 belongs to neither choice and must survive.
  main.net_flags = 0x4E;
  Build({main});
  keys.Type("1\r");
  keys.Type("\r");   // the pointer stays
  keys.Type("p\r");  // personal mail only
  keys.Type("D\r");  // not his own messages
  keys.Snap();
  EndWait();
  keys.Type("Q\r");
  Screen();
  ASSERT_EQ(keys.shots.size(), 1u);
  const LocalScreen& shown = keys.shots[0];
  EXPECT_EQ(Rows(shown, 1, 14),
            "\n"
            "1.   MAIN conference has Msgs numbered 3 - 1000.\n"
            "      You may enter new last msg read setting as message number, as increment\n"
            "      (+50 or -25), as L for last msg, as increment from last msg (L-25),\n"
            "      or as R to restore previous value (3),\n"
            "      (Just press <Enter> to leave last msg at 5.) --> 5\n"
            "      Conf. is set to extract System Default (ALL MAIL).\n"
            "      Choose: A)ll mail, P)ersonal only, U)se default (currently All mail),\n"
            "              or <ENTER> for no change: p\n"
            "      Conf. is set to extract System Default (Send msgs from you)\n"
            "      Choose: S)end, D)on't send own, U)se default (currently Send own)\n"
            "              or <ENTER> for no change: D\n"
            "\n"
            "\n");
  EXPECT_EQ(Colours(shown, 2), Painted({{'y', "1.   MAIN"},
                                        {'c', " conference has Msgs numbered "},
                                        {'y', "3 - 1000"},
                                        {'c', "."}}));
  EXPECT_EQ(Colours(shown, 3), AllIn('c', shown, 3));
  EXPECT_EQ(Colours(shown, 4), AllIn('c', shown, 4));
  EXPECT_EQ(Colours(shown, 5),
            Painted({{'c', "      or as R to restore previous value ("}, {'y', "3"}, {'c', "),"}}));
  // Enter alone is answered on the screen with the pointer that stays, so a white 5 appears
  // although no digit was typed.
  EXPECT_EQ(Colours(shown, 6), Painted({{'c', "      (Just press <Enter> to leave last msg at "},
                                        {'y', "5"},
                                        {'c', ".) --> "},
                                        {'w', "5"}}));
  EXPECT_EQ(Colours(shown, 7), AllIn('y', shown, 7));
  EXPECT_EQ(Colours(shown, 8), AllIn('c', shown, 8));
  // The choices are typed in the question's colour.
  EXPECT_EQ(Colours(shown, 9), AllIn('c', shown, 9));
  EXPECT_EQ(Colours(shown, 10), AllIn('y', shown, 10));
  EXPECT_EQ(Colours(shown, 11), AllIn('c', shown, 11));
  // Only NetFlags changed: personal only (4), own messages not sent (0x10),
  // the other bits as stored.
  std::string expected = DoorFileWith(5, 3, 0x4E);
  // NetFlags is byte 38 of the caller's record, which starts at 48. From 0x4E, the bits 0x48 stay,
  // the mail bits become 0x04 and the own-message bits 0x10, together 0x5C.
  expected[48 + 38] = 0x5C;
  EXPECT_EQ(DoorBytes("MAIN"), expected);
  // Enter at the pointer question writes no pointer: the user file is unchanged and the previous
  // value in U.LKS is still 3, although that record was rewritten for the flags.
  EXPECT_EQ(UserBytes("MAIN"), UserFileWith(5));
}

TEST_F(PointerScreenTest, ExtractionChoicesFollowTheStoredBitsAndTheDefaults) {
  struct Case {
    const char* name;
    uint8_t flags, options;
    bool turbo;
    const char *mail_key, *own_key;
    const char *mail_text, *mail_default, *own_text, *own_default;
    uint8_t expected;
  };
  // In the mail bits 0x06, 0 is all mail, 4 personal only, and 2 or 6 the default; in the
  // own-message bits 0x30, 0 is the default, 0x10 don't send and 0x30 send. So 0x36 with an
  // unknown key and then U becomes 0x02: the 6 is stored as 2 and the 0x30 cleared. 0x12 with "a"
  // and "s" becomes 0x30.
  const Case cases[] = {
      {"personal only kept, the caller's defaults", 0x04,
       kOptionPersonalOnly | kOptionNoOwnMessages, false, "\r", "\r", "PERSONAL MAIL ONLY.",
       "(currently Pers. only),", "System Default (DON'T send msgs from you)",
       "(currently Don't Send own)", 0x04},
      {"6 becomes 2, default for own", 0x36, 0, false, "X\r", "U\r", "System Default (ALL MAIL).",
       "(currently All mail),", "messages from you.", "(currently Send own)", 0x02},
      {"TurboKeys: one key each", 0x12, kOptionPersonalOnly, true, "a", "s",
       "System Default (PERSONAL MAIL ONLY).", "(currently Pers. only),", "NO messages from you.",
       "(currently Send own)", 0x30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Conf main{"MAIN"};
    main.net_flags = c.flags;
    Build({main});
    // Has to follow Build, which starts a fresh profile. These flags decide only what "default"
    // means in the texts; the stored bits do not depend on them.
    Profile().record.SetOptionFlags(c.options);
    Session().TurboKeys = c.turbo;
    // The conference number and the pointer are ended with Enter even when TurboKeys is on; only
    // the two choices after them are then taken from a single key.
    keys.Type("1\r\r");
    keys.Type(c.mail_key);
    keys.Type(c.own_key);
    keys.Snap();
    EndWait();
    keys.Type("Q\r");
    Screen();
    const std::string text = keys.shots.back().Text();
    EXPECT_NE(text.find(std::string("      Conf. is set to extract ") + c.mail_text),
              std::string::npos)
        << text;
    EXPECT_NE(text.find(std::string("U)se default ") + c.mail_default), std::string::npos) << text;
    EXPECT_NE(text.find(std::string("      Conf. is set to extract ") + c.own_text),
              std::string::npos)
        << text;
    EXPECT_NE(text.find(std::string("U)se default ") + c.own_default), std::string::npos) << text;
    std::string expected = DoorFileWith(5, 3, c.flags);
    expected[48 + 38] = static_cast<char>(c.expected);
    EXPECT_EQ(DoorBytes("MAIN"), expected);
  }
}

TEST_F(PointerScreenTest, ChangeAllLeavesTheChosenNumberUnread) {
  Conf tech{"TECH"};
  // One message unread out of 40, so asking for 20 has to move this pointer back and not just
  // forward.
  tech.last_read = tech.copy = 39;
  tech.highest = 40;
  Conf small{"SMALL"};
  // Fewer messages than the 20 asked for: 10 - 20 would be negative, and the pointer is expected
  // to stop at 0.
  small.last_read = small.copy = 2;
  small.highest = 10;
  Conf broken{"BROKEN"};
  broken.highest = kNoMessageFile;
  Conf off{"OFF"};
  off.active = false;
  off.highest = 100;
  Build({Conf{"MAIN"}, tech, small, broken, off});

  keys.Type("C\r");
  keys.Type("q\r");  // changes nothing
  keys.Type("C\r");
  // Taken while the question waits for its answer; the next picture is taken on the page that
  // follows the change.
  keys.Snap();
  keys.Type("20\r");
  keys.Snap();
  keys.Type("C\r");
  keys.Type("\r");  // none left unread
  keys.Snap();
  keys.Type("Q\r");
  Screen();
  ASSERT_EQ(keys.shots.size(), 3u);

  const LocalScreen& asked = keys.shots[0];
  // The question follows earlier output on the screen, so its row is looked up and the rows around
  // it are checked relative to it.
  const int title = RowOf(asked, "CHANGE ALL CONFERENCE POINTERS");
  ASSERT_NE(title, 0) << asked.Text();
  EXPECT_EQ(Rows(asked, title - 1, title + 2),
            "\n"
            "CHANGE ALL CONFERENCE POINTERS\n"
            "\n"
            "Extract how many msgs from each conference [ENTER] = None, Q)uit?\n");
  EXPECT_EQ(Colours(asked, title), AllIn('C', asked, title));
  EXPECT_EQ(Colours(asked, title + 2), AllIn('g', asked, title + 2));

  EXPECT_EQ(Rows(keys.shots[1], 5, 8),
            "    1 MAIN ....  980 1000\n"
            "    2 TECH ....   20   40\n"
            "    3 SMALL ...    0   10\n"
            "    4 BROKEN ..    5 Err!\n");
  EXPECT_EQ(Rows(keys.shots[2], 5, 8),
            "    1 MAIN .... 1000 1000\n"
            "    2 TECH ....   40   40\n"
            "    3 SMALL ...   10   10\n"
            "    4 BROKEN ..    5 Err!\n");
  // The previous values come from the round with 20, not from the start: MAIN went 5, 980, 1000,
  // so 980 is what a restore would bring back.
  ExpectPointers("MAIN", 1000, 1000, 980);
  ExpectPointers("TECH", 40, 40, 20);
  ExpectPointers("SMALL", 10, 10, 0);
  // A message file that cannot be read leaves its pointer alone; an
  // inactive conference is not touched.
  ExpectUntouched("BROKEN");
  ExpectUntouched("OFF");
}

TEST_F(PointerScreenTest, RestoreTwiceReturnsEveryPointer) {
  // Online reading moved MAIN's pointer to 50 without touching the copy.
  Conf main{"MAIN"};
  // The first R sets 3 and keeps the user file's 50, not the copy's 5, as the previous value. The
  // second R sets 50 and keeps 3. The old copy is gone after that, which is why 50, 50 and 3 are
  // expected at the end.
  main.last_read = 50;
  main.copy = 5;
  main.previous = 3;
  Conf tech{"TECH"};
  tech.last_read = tech.copy = 20;
  tech.previous = 10;
  Conf off{"OFF"};
  off.active = false;
  rawfile::DoorConfUser fido;
  fido.name = kCaller;
  // Values unlike any message number on the page, so the exchange can be seen to move the stored
  // keys as they are, without turning them into numbers.
  fido.last_read = 0x1234;  // message keys
  fido.prev_last_read = 0x0777;
  h.WriteFile("FIDO/FIDOU.LKS", fido.Bytes());
  Build({main, tech, off}, {MsgDirConference("FIDO", "C:\\FIDO\\")});
  SetActive(4);

  keys.Type("R\r");
  keys.Snap();
  keys.Type("r\r");
  keys.Snap();
  keys.Type("Q\r");
  Screen();
  ASSERT_EQ(keys.shots.size(), 2u);
  EXPECT_EQ(Rows(keys.shots[0], 5, 6),
            "    1 MAIN ....    3 1000\n"
            "    2 TECH ....   10 1000\n");
  EXPECT_EQ(Rows(keys.shots[1], 5, 6),
            "    1 MAIN ....   50 1000\n"
            "    2 TECH ....   20 1000\n");
  // Back where they were; the previous values are the restored ones.
  ExpectPointers("MAIN", 50, 50, 3);
  // Here pointer and copy started equal, so two exchanges give back the files exactly as written.
  ExpectUntouched("TECH");
  ExpectUntouched("OFF");
  EXPECT_EQ(h.ReadFile("FIDO/FIDOU.LKS"), fido.Bytes());
}

TEST_F(PointerScreenTest, RestoreOnceExchangesThePointers) {
  Conf tech{"TECH"};
  tech.last_read = tech.copy = 20;
  tech.previous = 10;
  rawfile::DoorConfUser fido;
  fido.name = kCaller;
  fido.last_read = 0x1234;
  fido.prev_last_read = 0x0777;
  h.WriteFile("FIDO/FIDOU.LKS", fido.Bytes());
  Build({tech}, {MsgDirConference("FIDO", "C:\\FIDO\\")});
  SetActive(2);
  keys.Type("R\r");
  keys.Type("Q\r");
  Screen();
  ExpectPointers("TECH", 10, 10, 20);
  // A single restore exchanges the two fields, so the same exchange in the test's own record gives
  // the expected bytes: 0x0777 as the pointer and 0x1234 as the previous value.
  std::swap(fido.last_read, fido.prev_last_read);
  EXPECT_EQ(h.ReadFile("FIDO/FIDOU.LKS"), fido.Bytes());
}

TEST_F(PointerScreenTest, WithoutRestoreTheChoiceIsNeitherOfferedNorTaken) {
  Config().AllowRestorePrevious = "N";
  Conf main{"MAIN"};
  // Far from the pointer and inside the range, so a restore that ran after all could not be
  // refused and would show as 300.
  main.previous = 300;
  Build({main});
  Session().NetUserType = 1;
  keys.Snap();
  keys.Type("R\r");  // the page again, nothing restored
  keys.Type("1\r");
  keys.Type("R\r");  // not an entry: the pointer stays
  keys.Snap();
  EndWait();
  keys.Type("Q\r");
  Screen();
  ASSERT_EQ(keys.shots.size(), 2u);
  EXPECT_EQ(Rows(keys.shots[0], 7, 8),
            "Change which conf(s) (1 to 1), C)hange ALL,\n"
            "[ENTER] = finished ->\n");
  EXPECT_EQ(Rows(keys.shots[1], 1, 7),
            "\n"
            "1.   MAIN conference has Msgs numbered 1 - 1000.\n"
            "      You may enter new last msg read setting as message number, as increment\n"
            "      (+50 or -25), as L for last msg, as increment from last msg (L-25),\n"
            "      (Just press <Enter> to leave last msg at 5.) --> R\n"
            "\n"
            "\n");
  ExpectUntouched("MAIN");
}

TEST_F(PointerScreenTest, NumbersOutsideTheListAreRefused) {
  Conf sales{"SALES"};
  sales.active = false;
  // CLOSED becomes conference 3. It is never activated and its files are never written; the
  // refusal shows " ---" where the name would stand.
  Build({Conf{"MAIN"}, sales}, {RbbsConference("CLOSED", "C:\\BBS\\MISSING")});
  // The entries are taken in the order typed, and a bad one does not stop the rest. Only the
  // conferences that exist but are not active are followed by a wait, so two keys are needed for
  // five entries.
  keys.Type("9 2 0 ABC 3\r");
  keys.Type("x");  // ends the wait after conference 2
  keys.Type("x");  // and after conference 3
  keys.Snap();
  EndWait();
  keys.Type("Q\r");
  Screen();
  ASSERT_EQ(keys.shots.size(), 1u);
  const LocalScreen& shown = keys.shots[0];
  EXPECT_EQ(Rows(shown, 1, 11),
            "\n"
            "9 is not a valid choice.\n"
            "\n"
            "You have not flagged conference 2 (SALES) as active!\n"
            "\n"
            "0 is not a valid choice.\n"
            "\n"
            "ABC is not a valid choice.\n"
            "\n"
            "You have not flagged conference 3 ( ---) as active!\n"
            "\n");
  for (int row : {2, 4, 6, 8, 10}) EXPECT_EQ(Colours(shown, row), AllIn('r', shown, row)) << row;
  ExpectUntouched("MAIN");
  ExpectUntouched("SALES");
  // Naming an inactive conference must not switch it on as a side effect.
  EXPECT_FALSE(Active(2));
}

TEST_F(PointerScreenTest, PointerThatCannotBeWrittenIsReportedAndLogged) {
  Build({Conf{"MAIN"}});
  keys.Type("1\r");
  // The user file cannot be opened any more when the answer comes.
  keys.Act([this] {
    // The file is replaced by a directory of the same name, so there is nothing that can be opened
    // as a file there. It must be removed first, because a directory cannot be created over it.
    // The question is already on the screen by then, still offering the 5 read earlier.
    std::filesystem::remove(h.HostPath("BBS/MAINU.DEF"));
    std::filesystem::create_directory(h.HostPath("BBS/MAINU.DEF"));
  });
  keys.Type("500\r");
  // The failed pointer does not end the question: both extraction choices are still asked and have
  // to be answered.
  keys.Type("\r\r");
  keys.Snap();
  EndWait();
  keys.Type("Q\r");
  Screen();
  ASSERT_EQ(keys.shots.size(), 1u);
  const LocalScreen& shown = keys.shots[0];
  const int row = RowOf(shown, "Sorry, unable to update!");
  ASSERT_NE(row, 0) << shown.Text();
  EXPECT_EQ(Rows(shown, row - 1, row + 1),
            "      (Just press <Enter> to leave last msg at 5.) --> 500\n"
            " Sorry, unable to update!\n"
            "      Conf. is set to extract System Default (ALL MAIL).\n");
  EXPECT_EQ(Colours(shown, row), AllIn('r', shown, row));
  EXPECT_NE(Log().find(
                "     Unable to manually update last msg read in MAIN file C:\\BBS\\MAINU.DEF\r\n"),
            std::string::npos)
      << Log();
  // The copy and the previous value must not move when the user file could not be written, or a
  // later restore would work from a pointer that was never set.
  EXPECT_EQ(DoorBytes("MAIN"), DoorFileWith(5, 3, 0x02));
}

TEST_F(PointerScreenTest, NoActiveConferenceLeavesAtOnce) {
  Conf main{"MAIN"};
  main.active = false;
  Build({main});
  // No keys are typed, so a screen that waited for one would run into the door's exit, which Run
  // reports as a failure.
  Screen();
  EXPECT_EQ(RowOf("Current selections:"), 0);
}

// A whole call on the line: the main menu's "C", the configuration menu's
// "X", and a pointer set on the screen.
TEST(PointerScreenCallTest, OptionXOfTheConfigurationMenuReachesTheScreen) {
  testing::DoorHarness door;
  door.WriteConfig(testing::TestConfigText());
  rawfile::UserRecord caller;
  caller.name = kCaller;
  caller.security = 20;
  caller.last_read = 5;
  // Kept as a string so the expected file can be made from it later by changing just the pointer.
  const std::string users = UserFile(kRecords, {{FirstProbe(kCaller, kRecords), caller}});
  door.WriteFile("BBS/USERS", users);
  rawfile::DoorConfUser copy;
  copy.name = kCaller;
  copy.last_read = 5;
  copy.prev_last_read = 3;
  copy.net_flags = 0x02;
  door.WriteFile("BBS/USERSU.LKS", copy.Bytes());
  rawfile::Checkpoint checkpoint;
  checkpoint.highest = 120;
  door.WriteFile("BBS/MESSAGES", checkpoint.Bytes() + rawfile::Message(7, 2));
  // The caller's door user record from an earlier call, conference 1 active.
  std::string stored(16, '\0');
  rawfile::PutInt16(stored, 0, 1);
  rawfile::PutInt16(stored, 2, 400);
  std::string head(80, ' ');
  rawfile::Put(head, 0, 31, kCaller);
  head[31] = 'Q';
  head[32] = 'Z';
  head[33] = 0;
  head[34] = 0;
  rawfile::Put(head, 35, 3, "ZIP");
  rawfile::Put(head, 38, 6, "261220");
  head[44] = '\0';
  head.replace(53, 12, std::string(12, '\0'));
  std::string block(128, '\0');
  // Bit 0 of the first byte marks conference 1 active; without it the pointer screen would have
  // nothing to list.
  block[0] = 0x01;
  // The parts are 16, 80 and 128 bytes, 224 in all. The fields above are put at fixed offsets, so
  // each part must keep its length.
  door.WriteFile("DOOR/LUSR.LKS", stored + head + block);
  door.WriteFile("DOOR/DORINFO1.DEF",
                 testing::DoorInfoText("COM1", "2400 BAUD,N,8,1", "JOHN", "SMITH"));

  // Shared because the transport made in open_line uses the script during the call and the test
  // reads its output and step count afterwards.
  auto script = std::make_shared<CallerScript>();
  script->Answer("Your choice, John", "C\r");
  script->Answer("Enter your choice(s), John", "X\r");
  script->Answer("[ENTER] = finished -> ", "1\r");
  // The highest number is 120, so L-20 asks for 100, the pointer expected in both files below.
  script->Answer(".) --> ", "L-20\r");
  script->Answer("or <ENTER> for no change: ", "P\r");
  script->Answer("or <ENTER> for no change: ", "\r");
  script->Answer("[ENTER] = finished -> ", "Q\r");
  script->Answer("Enter your choice(s), John", "\r");
  // Declining to save the setup does not take back the pointer and extraction changes, which are
  // still expected in the conference's files.
  script->Answer("Save this setup for future sessions ([Y],N)? ", "N\r");
  script->Answer("Your choice, John", "Q\r");
  Door().platform.open_line = [script](std::string_view,
                                       std::unique_ptr<LineTransport>* transport) {
    *transport = std::make_unique<ScriptedCallerTransport>(script);
    return 0;
  };
  ASSERT_EQ(door.RunCall("1"), 0);
  // Colour sequences would otherwise stand between the pieces of a row and break up the texts
  // searched for.
  const std::string said = testing::WithoutEscapes(script->output);
  // Each answer waits for its prompt, so a missing or differently worded prompt leaves steps
  // unanswered; the conversation is printed to show where it stopped.
  ASSERT_EQ(script->answered(), script->steps()) << said;
  EXPECT_NE(said.find("    1 MAIN ....    5  120\r\n"), std::string::npos) << said;
  EXPECT_NE(said.find("1.   MAIN conference has Msgs numbered 7 - 120.\r\n"), std::string::npos)
      << said;

  std::string expected_users = users;
  rawfile::PutInt16(expected_users,
                    static_cast<size_t>(FirstProbe(kCaller, kRecords) - 1) * 128 + 50, 100);
  EXPECT_EQ(door.ReadFile("BBS/USERS"), expected_users);
  rawfile::DoorConfUser expected_copy = copy;
  expected_copy.last_read = 100;
  expected_copy.prev_last_read = 5;
  // P replaces the default 0x02 with 0x04, and Enter at the second choice leaves the own-message
  // bits clear.
  expected_copy.net_flags = 0x04;
  EXPECT_EQ(door.ReadFile("BBS/USERSU.LKS"), expected_copy.Bytes());
}

}  // namespace
}  // namespace lark::profiletest
