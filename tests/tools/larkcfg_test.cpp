/*
 * Checks the conversion of the door's configuration between text and a binary form with fixed
 * offsets, first by calling CompileConfigText and DumpConfig directly, then by running the larkcfg
 * program. The layout tests compile text and read the bytes at literal offsets, so a mistake
 * shared by compiler and dumper still shows. The round-trip tests go from bytes to text and back
 * and expect identical bytes. The program tests work in a temporary folder of their own and judge
 * the exit status, the output and the files left behind.
 */
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "session/config_text.h"

namespace lark {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

// The head is followed directly by the conference records, so conference N starts at 640 + (N - 1)
// * 368: conference 2 at 1008, conference 3 at 1376. Trailing bytes, if there are some, come after
// the last record.
constexpr size_t kHead = 640;
constexpr size_t kRecord = 368;

// A file that cannot be opened reads as "", just like an empty one, so tests that care about
// presence also look at the folder listing. Binary mode matters because the configuration holds
// arbitrary bytes.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

std::string SampleText() { return ReadFile(LARK_SOURCE_DIR "/tools/larkcfg/sample.cfg.txt"); }

// Independent readings of the stored bytes, straight from the offsets of the
// file layout.
int LittleEndian16(const std::string& bytes, size_t offset) {
  // The casts keep a byte above 127 from being sign-extended where char is signed. The result is
  // unsigned, 0 to 65535, so a stored -1 reads here as 0xFFFF.
  return static_cast<uint8_t>(bytes[offset]) | (static_cast<uint8_t>(bytes[offset + 1]) << 8);
}

// Resizing also cuts text longer than the width, so an expected value must fit its field or the
// comparison would be made with a shortened one.
std::string Padded(std::string text, size_t width) {
  text.resize(width, ' ');
  return text;
}

// For text that must compile. A refusal is recorded with its message but does not stop the test,
// since a fatal assertion cannot be used in a function that returns a value; callers that index
// into the result check its size first where it matters.
std::string Compile(const std::string& text) {
  std::string bytes, error;
  EXPECT_EQ(CompileConfigText(text, "cfg.txt", &bytes, &error), 0) << error;
  return bytes;
}

std::string Dump(const std::string& bytes) {
  // Starts at a value that is not success, so a DumpConfig that forgot to set the code would fail
  // the check below.
  int code = -1;
  std::string message;
  std::string text = DumpConfig(bytes, &code, &message);
  EXPECT_EQ(code, 0) << message;
  return text;
}

TEST(LarkcfgCompile, SampleFieldsLandAtTheirOffsets) {
  std::string cfg = Compile(SampleText());
  // Fatal on purpose: the reads below index up to the third record, and substr throws when its
  // start lies past the end. Three conferences make 640 + 3 * 368 = 1744 bytes.
  ASSERT_EQ(cfg.size(), kHead + 3 * kRecord);

  EXPECT_EQ(cfg.substr(0, 35), Padded("Larkspur Demo BBS", 35));
  EXPECT_EQ(cfg.substr(35, 31), Padded("JANE DOE", 31));
  EXPECT_EQ(LittleEndian16(cfg, 96), 10);     // SysopSecurity
  EXPECT_EQ(LittleEndian16(cfg, 163), 3);     // ConferenceCount
  EXPECT_EQ(cfg.substr(165, 8), "LARKDEMO");  // PacketId
  EXPECT_EQ(cfg.substr(173, 3), "ZIP");
  EXPECT_EQ(cfg[216], ' ');  // NetworkKind left empty
  EXPECT_EQ(cfg.substr(300, 40), Padded("C:\\LARK\\", 40));
  EXPECT_EQ(cfg.substr(387, 12), "555-555-0123");  // BbsPhone, full width
  EXPECT_EQ(cfg[399], '{');
  // Two five-byte times stand side by side with no separator, the first at 480 and the second at
  // 485.
  EXPECT_EQ(cfg.substr(480, 10), "03:0003:30");  // TimeLockStart, End
  EXPECT_EQ(LittleEndian16(cfg, 492), 500);      // MaxMessages
  EXPECT_EQ(LittleEndian16(cfg, 497), 200);      // MaxNewFiles
  EXPECT_EQ(cfg[499], 'Y');

  const size_t conf1 = kHead, conf2 = kHead + kRecord, conf3 = kHead + 2 * kRecord;
  EXPECT_EQ(cfg.substr(conf1, 7), "MAIN   ");
  // 131 does not fit a signed char, so without the cast the comparison would see -125 on platforms
  // where char is signed.
  EXPECT_EQ(static_cast<uint8_t>(cfg[conf1 + 7]), 131);  // MaxLinesCode
  EXPECT_EQ(cfg.substr(conf2 + 72, 60), Padded("C:\\RBBS\\SYSOPM.DEF", 60));
  EXPECT_EQ(LittleEndian16(cfg, conf2 + 134), 10);   // ReadSecurity
  EXPECT_EQ(cfg[conf2 + 201], 'N');                  // JoinAllowed
  EXPECT_EQ(LittleEndian16(cfg, conf2 + 262), 0);    // NetZone left out: 0
  EXPECT_EQ(cfg[conf3 + 200], 'F');                  // BaseType
  EXPECT_EQ(LittleEndian16(cfg, conf3 + 264), 343);  // NetNet
  EXPECT_EQ(cfg.substr(conf3 + 296, 60), Padded("FidoNet netmail", 60));
}

TEST(LarkcfgCompile, BytesTheDoorDoesNotReadAreBlankInANewFile) {
  std::string cfg = Compile(SampleText());
  struct Range {
    size_t offset, width;
  };
  // The ranges at kHead + 356 are the last 12 bytes of a record; the first and third records are
  // sampled.
  for (Range r : {Range{218, 2}, Range{221, 39}, Range{400, 40}, Range{500, 138},
                  Range{kHead + 356, 12}, Range{kHead + 2 * kRecord + 356, 12}}) {
    EXPECT_EQ(cfg.substr(r.offset, r.width), std::string(r.width, ' ')) << "at offset " << r.offset;
  }
}

// A key that is left out does not give one uniform filler: text fields become blanks, most numbers
// become zero, but MaxMessages and MaxLinesCode keep blank bytes. Two blanks read as a number are
// 0x2020, or 8224.
TEST(LarkcfgCompile, LeftOutKeysStoreBlanksAndZeroes) {
  std::string cfg = Compile("[door]\n[conference 1]\n");
  ASSERT_EQ(cfg.size(), kHead + kRecord);
  EXPECT_EQ(cfg.substr(0, 96), std::string(96, ' '));
  EXPECT_EQ(LittleEndian16(cfg, 96), 0);
  EXPECT_EQ(LittleEndian16(cfg, 163), 1);
  EXPECT_EQ(LittleEndian16(cfg, 492), 0x2020);  // MaxMessages: two blanks
  EXPECT_EQ(LittleEndian16(cfg, 497), 0);
  EXPECT_EQ(cfg[kHead + 7], ' ');  // MaxLinesCode: blank byte
  EXPECT_EQ(LittleEndian16(cfg, kHead + 134), 0);
}

// The count is taken from the sections when its key is absent, whatever order they come in. A
// stated count is accepted only when it agrees, here 0 with no conference section, which leaves a
// file of just the 640-byte head.
TEST(LarkcfgCompile, ConferenceCountFollowsTheSections) {
  std::string without = Compile("[door]\n[conference 2]\n[conference 1]\n");
  EXPECT_EQ(LittleEndian16(without, 163), 2);
  EXPECT_EQ(without.size(), kHead + 2 * kRecord);
  std::string matching = Compile("[door]\nConferenceCount = 0\n");
  EXPECT_EQ(LittleEndian16(matching, 163), 0);
  EXPECT_EQ(matching.size(), kHead);
}

// The number in the section header, not its position in the text, picks the record: "TWO" comes
// first in the text yet lands at 1008, behind "ONE" at 640.
TEST(LarkcfgCompile, SectionsInAnyOrderKeepTheirNumbers) {
  std::string cfg = Compile("[conference 2]\nName = TWO\n[door]\n[conference 1]\nName = ONE\n");
  EXPECT_EQ(cfg.substr(kHead, 7), "ONE    ");
  EXPECT_EQ(cfg.substr(kHead + kRecord, 7), "TWO    ");
}

TEST(LarkcfgCompile, MaxMessagesAsNumberOrBlank) {
  struct Case {
    const char* value;
    int stored;
  };
  // The word "blank" is stored as two space bytes, 0x2020. A sign is accepted on numbers, and -1
  // is stored in two's complement, which the unsigned reading returns as 0xFFFF.
  for (Case c : {Case{"blank", 0x2020}, Case{"1000", 1000}, Case{"0", 0}, Case{"-1", 0xFFFF},
                 Case{"9999", 9999}, Case{"+7", 7}}) {
    std::string cfg = Compile(std::string("[door]\nMaxMessages = ") + c.value + "\n");
    EXPECT_EQ(LittleEndian16(cfg, 492), c.stored) << c.value;
  }
  // The leading newline in the expected text ties the key to the start of a line, so it cannot
  // match the tail of a longer key. Two stored blanks must come back as the word, not as 8224.
  EXPECT_THAT(Dump(Compile("[door]\nMaxMessages = blank\n")),
              HasSubstr("\nMaxMessages          = blank\n"));
}

// Quotes keep leading blanks and turn on escapes; outside quotes a backslash is an ordinary
// character, even at the end of the line. A semicolon or hash inside a value starts no comment,
// and bytes above 127 pass through as they are.
TEST(LarkcfgCompile, TextValuesQuotedEscapedAndCp437) {
  std::string cfg = Compile(
      "[door]\n"
      "BbsName = \"  Two blanks first\"\n"
      "SysopMsgName = \"a\\x01b\\\\c\\\"d\"\n"
      "SysopFirstName = \xB0\xB1\xDB caf\x82\n"
      "DefaultTagLine = Tag ; not a comment # either\n"
      "NewsFile = \"\"\n"
      "LogDir = C:\\LOGS\\\n");
  EXPECT_EQ(cfg.substr(0, 35), Padded("  Two blanks first", 35));
  // The escape in the input takes exactly two hex digits, so the "b" after \x01 stays a letter.
  // The expected literal is split for the opposite reason: C++ would read that "b" as a further
  // hex digit.
  EXPECT_EQ(cfg.substr(35, 31), Padded(std::string("a\x01"
                                                   "b\\c\"d"),
                                       31));
  EXPECT_EQ(cfg.substr(66, 15), Padded("\xB0\xB1\xDB caf\x82", 15));
  EXPECT_EQ(cfg.substr(102, 61), Padded("Tag ; not a comment # either", 61));
  EXPECT_EQ(cfg.substr(176, 40), std::string(40, ' '));
  EXPECT_EQ(cfg.substr(260, 40), Padded("C:\\LOGS\\", 40));
}

TEST(LarkcfgCompile, AcceptsCrLfLinesTabsAndValuesOfExactWidth) {
  // Blanks and tabs around the key and the value are dropped before the width is checked;
  // otherwise the tab after the 35 characters would make this value too long.
  std::string cfg =
      Compile("; dos text\r\n[door]\r\n\tBbsName\t=\t" + std::string(35, 'x') + "\t\r\n# done\r\n");
  EXPECT_EQ(cfg.substr(0, 35), std::string(35, 'x'));
  EXPECT_EQ(cfg[35], ' ');
}

// Hex digits may be of either case, with or without blanks between the bytes. The last key gives
// exactly the 12 bytes that its range holds.
TEST(LarkcfgCompile, ReservedAndTrailingBytesAreTakenAsHex) {
  std::string cfg = Compile(
      "[door]\n"
      "Reserved218 = 00 ff\n"
      "TrailingBytes = 0102\n"
      "[conference 1]\n"
      "Reserved356 = 000102030405060708090a0B\n");
  // The explicit length is needed because the literal starts with a NUL, where a plain C string
  // would end.
  EXPECT_EQ(cfg.substr(218, 2), std::string("\x00\xFF", 2));
  EXPECT_EQ(cfg.substr(kHead + 356, 12),
            std::string("\x00\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0A\x0B", 12));
  // Trailing bytes go after the last record even though their key stands in the [door] section:
  // 640 + 368 + 2 = 1010.
  EXPECT_EQ(cfg.size(), kHead + kRecord + 2);
  EXPECT_EQ(cfg.substr(kHead + kRecord), "\x01\x02");
}

struct Refusal {
  const char* what;
  std::string text;
  // The line the error must name, counted from 1; comments and empty lines count too.
  int line;
  // A part of the message that must appear, so the wording around it may change without breaking
  // the case.
  const char* reason;
};

// The line named is where the trouble is noticed: the second of two duplicates, the section after
// a gap in the numbering, the ConferenceCount key when it disagrees with the sections, and the
// last line when [door] is absent. MaxMessages = 8224 is refused because it is 0x2020, the same
// two bytes as "blank", and could not be told apart in a dump.
TEST(LarkcfgCompile, RefusesBadInputWithFileLineAndReason) {
  const std::string kDoor = "[door]\n";
  const std::vector<Refusal> cases = {
      {"unknown door key", kDoor + "BbsNam = x\n", 2, "unknown key \"BbsNam\""},
      {"key in wrong case", kDoor + "bbsname = x\n", 2, "unknown key"},
      {"conference key in [door]", kDoor + "MsgFile = x\n", 2, "unknown key"},
      {"door key in a conference", kDoor + "[conference 1]\nBbsName = x\n", 3,
       "unknown key \"BbsName\" in [conference N]"},
      {"no such reserved range", kDoor + "Reserved219 = 20\n", 2, "unknown key"},
      {"trailer in a conference", kDoor + "[conference 1]\nTrailingBytes = 00\n", 3, "unknown key"},
      {"text too long", kDoor + "BbsName = " + std::string(36, 'x') + "\n", 2,
       "BbsName: value is 36 bytes long; the field holds 35"},
      {"quoted text too long", kDoor + "CodeLeadIn = \"{ \"\n", 2, "field holds 1"},
      {"name not a number", kDoor + "SysopSecurity = ten\n", 2,
       "SysopSecurity: bad number \"ten\""},
      {"number with junk", kDoor + "LocalSecurity = 10x\n", 2, "bad number"},
      {"empty number", kDoor + "LocalSecurity =\n", 2, "bad number"},
      {"above int16", kDoor + "MaxNewFiles = 32768\n", 2, "expected -32768 to 32767"},
      {"below int16", kDoor + "MaxNewFiles = -32769\n", 2, "bad number"},
      {"huge number", kDoor + "MaxNewFiles = 99999999999999999999\n", 2, "bad number"},
      {"byte above 255", kDoor + "[conference 1]\nMaxLinesCode = 256\n", 3,
       "MaxLinesCode: bad number \"256\" (expected 0 to 255)"},
      {"negative byte", kDoor + "[conference 1]\nMaxLinesCode = -1\n", 3, "bad number"},
      {"MaxMessages 8224", kDoor + "MaxMessages = 8224\n", 2, "write \"blank\""},
      {"MaxMessages word", kDoor + "MaxMessages = BLANK\n", 2, "bad number"},
      {"bad ConferenceCount", kDoor + "ConferenceCount = many\n", 2, "bad number"},
      {"duplicate key", kDoor + "BbsName = a\n\nBbsName = b\n", 4,
       "duplicate key BbsName (first at line 2)"},
      {"duplicate door", kDoor + "[conference 1]\n[door]\n", 3,
       "duplicate section [door] (first at line 1)"},
      {"duplicate conference", kDoor + "[conference 1]\n[conference 1]\n", 3,
       "duplicate section [conference 1] (first at line 2)"},
      {"gap in conferences", kDoor + "[conference 1]\n[conference 3]\nName = C\n", 3,
       "[conference 2] is missing"},
      {"no conference 1", kDoor + "[conference 2]\n", 2, "[conference 1] is missing"},
      {"no door section", "; nothing\n[conference 1]\nName = A\n", 3, "no [door] section"},
      {"empty file", "", 1, "no [door] section"},
      {"count larger than sections", kDoor + "ConferenceCount = 2\n[conference 1]\n", 2,
       "ConferenceCount is 2 but the file has 1 conference sections"},
      {"count given without sections", kDoor + "ConferenceCount = 1\n", 2,
       "ConferenceCount is 1 but the file has 0"},
      {"key before any section", "BbsName = x\n[door]\n", 1, "comes before any section"},
      {"line without =", kDoor + "BbsName x\n", 2, "expected \"Key = value\""},
      {"nothing before =", kDoor + "= x\n", 2, "no key before"},
      {"unknown section", kDoor + "[conf 1]\n", 2, "unknown section [conf 1]"},
      {"conference 0", kDoor + "[conference 0]\n", 2, "unknown section"},
      {"conference above int16", kDoor + "[conference 32768]\n", 2, "unknown section"},
      {"conference without number", kDoor + "[conference]\n", 2, "unknown section"},
      {"signed conference number", kDoor + "[conference +1]\n", 2, "unknown section"},
      {"open section header", "[door\n", 1, "no closing ]"},
      {"PacketId with a separator", kDoor + "PacketId = ..\\X\n", 2,
       "PacketId \"..\\X\" names a path"},
      {"PacketId with a slash", kDoor + "PacketId = A/B\n", 2, "names a path"},
      {"PacketId with a drive", kDoor + "PacketId = D:BBS\n", 2, "names a path"},
      {"PacketId of dots", kDoor + "PacketId = ..\n", 2, "names a path"},
      {"control byte", kDoor + "BbsName = a\x01z\n", 2,
       "BbsName: control byte 0x01 in value; write it as \\x01"},
      {"tab inside a value", kDoor + "BbsName = a\tz\n", 2, "control byte 0x09"},
      {"NUL inside a value", kDoor + std::string("BbsName = a\0z\n", 14), 2, "control byte 0x00"},
      {"lone CR inside a value", kDoor + "BbsName = a\rz\n", 2, "control byte 0x0D"},
      {"control byte in quotes", kDoor + "BbsName = \"a\x1B\"\n", 2, "control byte 0x1B"},
      {"bad escape", kDoor + "BbsName = \"C:\\RBBS\"\n", 2, "bad escape \\R"},
      {"short hex escape", kDoor + "BbsName = \"a\\x4\"\n", 2, "bad escape \\x"},
      {"backslash at the end", kDoor + "BbsName = \"a\\\"\n", 2,
       "backslash at the end of a quoted value"},
      {"unescaped quote", kDoor + "BbsName = \"a\"b\"\n", 2, "quote inside a quoted value"},
      {"unterminated quote", kDoor + "BbsName = \"abc\n", 2, "no closing quote"},
      {"lone quote", kDoor + "BbsName = \"\n", 2, "no closing quote"},
      {"reserved too short", kDoor + "Reserved218 = 20\n", 2,
       "Reserved218 needs 2 bytes, the value has 1"},
      {"reserved bad hex", kDoor + "Reserved218 = 2G20\n", 2, "bad hex digit 'G'"},
      {"trailer odd digits", kDoor + "TrailingBytes = 012\n", 2, "odd number of hex digits"},
  };
  for (const Refusal& c : cases) {
    // A refused text must leave the caller's output string as it was, so it starts with a
    // recognisable value.
    std::string bytes = "untouched", error;
    EXPECT_EQ(CompileConfigText(c.text, "cfg.txt", &bytes, &error), kConfigRefused) << c.what;
    EXPECT_THAT(error, StartsWith("cfg.txt:" + std::to_string(c.line) + ": ")) << c.what;
    EXPECT_THAT(error, HasSubstr(c.reason)) << c.what;
    EXPECT_EQ(bytes, "untouched") << c.what;
  }
}

// A file whose every byte is random, ConferenceCount aside: whatever the
// text fields, numbers and unused bytes hold must come back unchanged.
std::string RandomConfig(std::mt19937* rng, int conferences, size_t trailer) {
  // Draws int and narrows afterwards, because the standard distribution is not defined for char
  // types.
  std::uniform_int_distribution<int> byte(0, 255);
  std::string cfg(kHead + conferences * kRecord + trailer, ' ');
  for (char& c : cfg) c = static_cast<char>(byte(*rng));
  // Low byte first, as the layout stores it. The count must match the records really present, or
  // the dump would be refused instead of tested.
  cfg[163] = static_cast<char>(conferences & 0xFF);
  cfg[164] = static_cast<char>(conferences >> 8);
  // PacketId (165, 8 bytes) must be a plain file name: no path in it.
  for (size_t at = 165; at < 173; ++at) {
    // The compiler refuses a PacketId that names a path, so a random byte such as ':' or '.' here
    // would make the dumped text fail to compile.
    if (std::string_view("\\/:.").find(cfg[at]) != std::string_view::npos) cfg[at] = 'X';
  }
  return cfg;
}

TEST(LarkcfgRoundTrip, DumpThenCompileGivesTheSameBytes) {
  // A fixed seed makes a failing file come up again on the next run.
  std::mt19937 rng(20240611);
  struct Shape {
    int conferences;
    size_t trailer;
  };
  // The shapes cover a head without records, records without a trailer, a trailer of a single byte
  // and a longer one. The largest file has 640 + 5 * 368 + 100 = 2580 bytes.
  for (Shape s : {Shape{0, 0}, Shape{1, 0}, Shape{3, 1}, Shape{5, 100}}) {
    for (int round = 0; round < 20; ++round) {
      std::string cfg = RandomConfig(&rng, s.conferences, s.trailer);
      std::string text = Dump(cfg);
      std::string again, error;
      // Fatal, since comparing bytes after a refusal would only add noise; the dumped text goes
      // into the message because it shows the line that was refused.
      ASSERT_EQ(CompileConfigText(text, "dump.txt", &again, &error), 0) << error << "\n" << text;
      ASSERT_EQ(again, cfg) << text;
    }
  }
}

TEST(LarkcfgRoundTrip, MaxMessagesBlankAndStoredTwoBlanksInTextFields) {
  std::string cfg = Compile(SampleText());
  cfg[492] = ' ';
  cfg[493] = ' ';
  // The length argument keeps the NULs: without it the literal would count as empty, the string
  // would shrink by three bytes and every later offset would move.
  cfg.replace(0, 3, "\0\0 ", 3);  // NULs ahead of the padding
  // Four bytes replace four, so the offsets hold. Leading blanks and a quote can only survive if
  // the dump quotes the value and escapes the quote.
  cfg.replace(35, 4, "  \" ");    // leading blanks and a quote
  std::string text = Dump(cfg);
  EXPECT_THAT(text, HasSubstr("MaxMessages          = blank\n"));
  EXPECT_EQ(Compile(text), cfg);
}

TEST(LarkcfgRoundTrip, UnusedBytesOfASampleSurviveAsReservedKeys) {
  std::string cfg = Compile(SampleText());
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> byte(0, 255);
  // Overwrites a range in place with random bytes; the file keeps its size.
  auto scramble = [&](size_t offset, size_t width) {
    for (size_t i = 0; i < width; ++i) cfg[offset + i] = static_cast<char>(byte(rng));
  };
  scramble(218, 2);
  scramble(221, 39);
  scramble(500, 140);
  // The last 12 bytes of the second conference record, 1364 to 1375, so a reserved range inside a
  // conference is covered as well as those in the head.
  scramble(kHead + kRecord + 356, 12);
  cfg += "TAIL";
  std::string text = Dump(cfg);
  EXPECT_THAT(text, HasSubstr("\nReserved218 "));
  EXPECT_THAT(text, HasSubstr("\nReserved221 "));
  // A reserved range is written out only when it holds something other than blanks, which is what
  // keeps ordinary dumps short.
  EXPECT_THAT(text, Not(HasSubstr("\nReserved400 ")));  // still all blanks
  EXPECT_THAT(text, HasSubstr("\nReserved500 "));
  EXPECT_THAT(text, HasSubstr("\nTrailingBytes        = 5441494C\n"));
  EXPECT_EQ(Compile(text), cfg);
}

TEST(LarkcfgRoundTrip, SampleDumpsToKeysThatCompileBack) {
  std::string cfg = Compile(SampleText());
  std::string text = Dump(cfg);
  EXPECT_THAT(text, HasSubstr("\n[door]\nBbsName              = Larkspur Demo BBS\n"));
  EXPECT_THAT(text, HasSubstr("\n[conference 2]\nName                 = SYSOP\n"));
  // An all-blank text field is dumped with nothing after the equals sign, not even a blank.
  EXPECT_THAT(text, HasSubstr("\nNetworkKind          =\n"));
  EXPECT_THAT(text, Not(HasSubstr("\nReserved")));
  EXPECT_EQ(Compile(text), cfg);
}

TEST(LarkcfgDump, RefusesDamagedFiles) {
  struct Case {
    const char* what;
    std::string cfg;
    int code;
    const char* reason;
  };
  // One whole record, 1008 bytes; the case below drops the last byte, so the count promises 1
  // record while 0 are complete.
  std::string one_record = Compile("[door]\n[conference 1]\n");
  std::string negative = Compile("[door]\n");
  // Sets the high byte of a count of 0, giving 0xFF00, which is -256 as a signed 16-bit number.
  negative[164] = '\xFF';
  const std::vector<Case> cases = {
      {"empty", "", kReadPastEnd, "is 0 bytes long"},
      {"short head", std::string(639, ' '), kReadPastEnd, "shorter than the 640-byte head"},
      {"record cut short", one_record.substr(0, kHead + kRecord - 1), kReadPastEnd,
       "ConferenceCount is 1 but the file holds only 0 whole"},
      {"negative count", negative, kConfigRefused, "ConferenceCount is -"},
  };
  for (const Case& c : cases) {
    // Starts as success, so a DumpConfig that returned without setting the code would be caught.
    int code = 0;
    std::string message;
    EXPECT_EQ(DumpConfig(c.cfg, &code, &message), "") << c.what;
    EXPECT_EQ(code, c.code) << c.what;
    EXPECT_THAT(message, HasSubstr(c.reason)) << c.what;
  }
}

// ---- The program itself ----

struct RunResult {
  // The exit status, or -1 when the program did not exit by itself, for example when a signal
  // ended it.
  int status;
  std::string out;
  std::string err;
};

// Runs the built larkcfg through the shell. A new temporary folder for each test means that the
// exact file listings see nothing left by another test.
class LarkcfgProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    // A writable array, because mkdtemp puts the real name in place of the X characters.
    char name[] = "/tmp/larkcfg_test.XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    dir_ = name;
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::string Path(const std::string& name) const { return dir_ + "/" + name; }

  void Write(const std::string& name, const std::string& bytes) const {
    // The stream is a temporary, so the file is flushed and closed at the end of the statement,
    // before the program runs. Missing folders are not created; a test that writes deeper makes
    // them first.
    std::ofstream(Path(name), std::ios::binary) << bytes;
  }

  // The arguments reach the shell unquoted, so blanks separate them and shell characters would
  // take effect. With drives given, LARKSPUR_DRIVES is set for this one command; otherwise the
  // program inherits the environment of the test.
  RunResult Run(const std::string& args, const std::string& drives = "") const {
    std::string command = (drives.empty() ? "" : "LARKSPUR_DRIVES='" + drives + "' ") +
                          std::string(LARK_BINARY_DIR "/tools/larkcfg/larkcfg ") + args + " >" +
                          Path("out") + " 2>" + Path("err");
    int raw = std::system(command.c_str());
    RunResult result{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadFile(Path("out")),
                     ReadFile(Path("err"))};
    // Both captures have been read by now; removing them lets Files() show only what the test and
    // the program put there.
    std::filesystem::remove(Path("out"));
    std::filesystem::remove(Path("err"));
    return result;
  }

  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
      names.push_back(entry.path().filename().string());
    }
    // A directory is listed in no particular order, so the names are sorted to be comparable with
    // a literal list.
    std::sort(names.begin(), names.end());
    return names;
  }

  std::string dir_;
};

TEST_F(LarkcfgProgram, CompilesAndDumps) {
  Write("CONFIG.TXT", SampleText());
  RunResult compiled = Run("compile " + Path("CONFIG.TXT") + " " + Path("LKSP.CFG"));
  ASSERT_EQ(compiled.status, 0) << compiled.err;
  EXPECT_EQ(compiled.err, "");
  EXPECT_EQ(ReadFile(Path("LKSP.CFG")), Compile(SampleText()));
  // The exact listing also shows that no temporary file stays behind after a successful compile.
  EXPECT_EQ(Files(), (std::vector<std::string>{"CONFIG.TXT", "LKSP.CFG"}));

  RunResult dumped = Run("dump " + Path("LKSP.CFG"));
  ASSERT_EQ(dumped.status, 0) << dumped.err;
  EXPECT_EQ(dumped.out, Dump(Compile(SampleText())));
}

// The bad line follows a good one, so this also checks that nothing is written for the part that
// was accepted. Refused input gives status 1.
TEST_F(LarkcfgProgram, RefusedInputWritesNoFile) {
  Write("BAD.TXT", "[door]\nBbsName = fine\nSysopSecurity = lots\n");
  RunResult r = Run("compile " + Path("BAD.TXT") + " " + Path("LKSP.CFG"));
  EXPECT_EQ(r.status, 1);
  EXPECT_THAT(r.err, HasSubstr(Path("BAD.TXT") + ":3: SysopSecurity: bad number"));
  EXPECT_EQ(Files(), std::vector<std::string>{"BAD.TXT"});
}

TEST_F(LarkcfgProgram, RefusedInputLeavesAnOldFileAlone) {
  Write("LKSP.CFG", "old contents");
  Write("BAD.TXT", "[door]\n[conference 2]\n");
  // The output exists already and must survive: the text has to be judged before the old file is
  // touched.
  RunResult r = Run("compile " + Path("BAD.TXT") + " " + Path("LKSP.CFG"));
  EXPECT_EQ(r.status, 1);
  EXPECT_THAT(r.err, HasSubstr(":2: [conference 1] is missing"));
  EXPECT_EQ(ReadFile(Path("LKSP.CFG")), "old contents");
  EXPECT_EQ(Files(), (std::vector<std::string>{"BAD.TXT", "LKSP.CFG"}));
}

TEST_F(LarkcfgProgram, UnreadableOrDamagedInputIsRefused) {
  RunResult missing = Run("compile " + Path("NONE.TXT") + " " + Path("LKSP.CFG"));
  EXPECT_EQ(missing.status, 1);
  EXPECT_THAT(missing.err, HasSubstr("NONE.TXT"));
  EXPECT_EQ(Files(), std::vector<std::string>{});

  Write("SHORT.CFG", std::string(100, ' '));
  RunResult short_file = Run("dump " + Path("SHORT.CFG"));
  EXPECT_EQ(short_file.status, 1);
  // The reason goes to standard error only, so redirected output never holds part of a dump.
  EXPECT_EQ(short_file.out, "");
  EXPECT_THAT(short_file.err, HasSubstr("shorter than the 640-byte head"));
}

TEST_F(LarkcfgProgram, BadArgumentsGiveUsage) {
  Write("CONFIG.TXT", SampleText());
  // Covers no command, too few and too many arguments for both commands, and an unknown command.
  // Status 2 sets wrong usage apart from refused input, which gives 1.
  for (std::string args :
       {std::string(""), std::string("compile"), "compile " + Path("CONFIG.TXT"),
        std::string("dump"), std::string("dump a b"), "frob " + Path("CONFIG.TXT"),
        "compile " + Path("CONFIG.TXT") + " a b"}) {
    RunResult r = Run(args);
    EXPECT_EQ(r.status, 2) << args;
    EXPECT_THAT(r.err, HasSubstr("usage: larkcfg compile")) << args;
  }
  EXPECT_EQ(Files(), std::vector<std::string>{"CONFIG.TXT"});
}

// ---- larkcfg init ----

std::vector<std::string> FilesIn(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST_F(LarkcfgProgram, InitMakesADoorHomeFromTheSharedFiles) {
  // The map makes the BBS folder drive C, so BBS/LARK is C:\LARK to the door. Neither folder
  // exists yet; init has to create both.
  RunResult r = Run("init " + Path("BBS/LARK"), "C=" + Path("BBS"));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_THAT(r.out, HasSubstr("Made the door home " + Path("BBS/LARK") + " (C:\\LARK):"));
  const std::vector<std::string> made = FilesIn(Path("BBS/LARK"));
  for (const char* name :
       {"LKSP.CFG", "larkspur.cfg.txt", "LUSR.LKS", "LKSP.ARL", "LKSP.PRO", "LKSP.MNU", "LKSPG.MNU",
        "LKSPC.MNU", "LKSP.HL1", "LKSPG.HL1", "LKSPC.HL1", "LKSP.HL2", "LKSP.BYE", "LKSPC.BYE"}) {
    EXPECT_THAT(made, ::testing::Contains(std::string(name)));
    EXPECT_THAT(r.out, HasSubstr("  " + std::string(name) + "\n"));
  }
  // The text form names the home by its DOS path and compiles to LKSP.CFG.
  const std::string text = ReadFile(Path("BBS/LARK/larkspur.cfg.txt"));
  EXPECT_THAT(text, HasSubstr("DoorFilesDir         = C:\\LARK\\\n"));
  EXPECT_THAT(text, HasSubstr("MsgFile              = C:\\LARK\\MESSAGES\n"));
  // The marker must be gone everywhere, replaced by the DOS path of the home.
  EXPECT_THAT(text, Not(HasSubstr("@HOME@")));
  EXPECT_EQ(ReadFile(Path("BBS/LARK/LKSP.CFG")), Compile(text));
  // The sysop is a door user already: header, 80-byte head, one flag block
  // with conference 1 active.
  const std::string users = ReadFile(Path("BBS/LARK/LUSR.LKS"));
  // 16 + 80 + 128 = 224 bytes. Fatal, because the checks below read at offsets up to 96.
  ASSERT_EQ(users.size(), 16u + 80u + 128u);
  EXPECT_EQ(users.substr(16, 31), "SYSOP" + std::string(26, ' '));
  EXPECT_EQ(users.substr(16 + 35, 3), "ZIP");
  // The first byte of the flag block, at offset 96; the value 1 has just its lowest bit set, for
  // conference 1.
  EXPECT_EQ(users[16 + 80], '\x01');
}

TEST_F(LarkcfgProgram, InitOverwritesNothing) {
  std::filesystem::create_directories(Path("BBS/LARK"));
  Write("BBS/LARK/LKSP.MNU", "the sysop's own menu");
  // A single file in the way stops the whole of init; the listing below shows that none of the
  // other files was made first.
  RunResult r = Run("init " + Path("BBS/LARK"), "C=" + Path("BBS"));
  EXPECT_EQ(r.status, 1);
  EXPECT_THAT(r.err, HasSubstr(Path("BBS/LARK/LKSP.MNU") + " exists already; nothing was written"));
  EXPECT_EQ(FilesIn(Path("BBS/LARK")), std::vector<std::string>{"LKSP.MNU"});
  EXPECT_EQ(ReadFile(Path("BBS/LARK/LKSP.MNU")), "the sysop's own menu");

  // A second init of a made home refuses too.
  ASSERT_EQ(Run("init " + Path("BBS/NEW"), "C=" + Path("BBS")).status, 0);
  const std::string cfg = ReadFile(Path("BBS/NEW/LKSP.CFG"));
  EXPECT_EQ(Run("init " + Path("BBS/NEW"), "C=" + Path("BBS")).status, 1);
  EXPECT_EQ(ReadFile(Path("BBS/NEW/LKSP.CFG")), cfg);
}

TEST_F(LarkcfgProgram, InitRefusesAHomeTheDoorCouldNotName) {
  // On no drive of the map.
  RunResult off = Run("init " + Path("ELSEWHERE"), "C=" + Path("BBS"));
  EXPECT_EQ(off.status, 1);
  EXPECT_THAT(off.err, HasSubstr("lies on no drive of LARKSPUR_DRIVES"));
  // Deeper than the configuration's folder fields hold.
  const std::string deep = "BBS/" + std::string(20, 'A') + "/" + std::string(20, 'B');
  // As a DOS path this is C:\, 20 letters, a backslash and 20 letters, 44 characters even without
  // a closing backslash.
  RunResult long_path = Run("init " + Path(deep), "C=" + Path("BBS"));
  EXPECT_EQ(long_path.status, 1);
  EXPECT_THAT(long_path.err, HasSubstr("is longer than the 39 characters"));
  // Both refusals must come before a folder is created, not after.
  EXPECT_FALSE(std::filesystem::exists(Path("ELSEWHERE")));
  EXPECT_FALSE(std::filesystem::exists(Path(deep)));
}

}  // namespace
}  // namespace lark
