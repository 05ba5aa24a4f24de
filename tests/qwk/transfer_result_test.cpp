/*
 * Checks how a transfer's outcome is read from the log that the protocol program leaves behind.
 * ParseLogCheck turns a setting such as "2=ERROR" into a word number and a failure code, NthWord
 * picks that word from the log's first line, and TransferLogSaysSuccess compares the two.
 * CheckTransferResult ties these to a file on disk and deletes it after reading. The code names
 * failure, so a line whose word does not match counts as success.
 */
#include "qwk/transfer_result.h"

#include <string>

#include <gtest/gtest.h>

#include "qwk_temp_door.h"
#include "session/door_context.h"

namespace lark {
namespace {

using testing::QwkTempDoor;

// Blanks are trimmed and the code is upper-cased. When the number, the equals sign or the code is
// missing, the whole setting falls back to word 1 and code E.
TEST(LogCheckTest, ParsesNEqualsCode) {
  struct Case {
    const char* text;
    int word;
    const char* code;
  } cases[] = {
      {"1=E", 1, "E"}, {"2=ERROR", 2, "ERROR"}, {"3=fail", 3, "FAIL"}, {" 2 = abort ", 2, "ABORT"},
      {"", 1, "E"},    {"E", 1, "E"},           {"=E", 1, "E"},        {"2=", 1, "E"},
      {"  ", 1, "E"},
  };
  for (const Case& c : cases) {
    LogCheck check = ParseLogCheck(c.text);
    EXPECT_EQ(check.WordNumber, c.word) << c.text;
    EXPECT_EQ(check.Code, c.code) << c.text;
  }
}

TEST(LogCheckTest, WordsAreSeparatedByBlanksAndTabs) {
  // A run of blanks and tabs is one separator, which makes six words here. Counting starts at one,
  // so both 0 and 7 give an empty string.
  const std::string line = "Z  46532 \t 2400 bps  228 cps";
  EXPECT_EQ(NthWord(line, 1), "Z");
  EXPECT_EQ(NthWord(line, 2), "46532");
  EXPECT_EQ(NthWord(line, 3), "2400");
  EXPECT_EQ(NthWord(line, 6), "cps");
  EXPECT_EQ(NthWord(line, 7), "");
  EXPECT_EQ(NthWord(line, 0), "");
  EXPECT_EQ(NthWord("  lead", 1), "lead");
}

// With "2=ERROR" the second word of "L  0 2400 bps" is 0, so the transfer passes; with "1=E" the
// leading L fails it even though the code is E. A blank line is a failure, as it shows no
// completed transfer.
TEST(LogCheckTest, JudgesTheFirstLine) {
  struct Case {
    const char* line;
    const char* check;
    bool success;
  } cases[] = {
      {"Z  46532 2400 bps  228 cps   0 errors     0 1024 MYBBS.QWK -1", "1=E", true},
      {"E  46532 2400 bps  228 cps   3 errors     0 1024 MYBBS.QWK -1", "1=E", false},
      {"e  0 2400 bps", "", false},
      {"L  0 2400 bps", "", false},  // DSZ's lost carrier
      {"l  0 2400 bps", "1=E", false},
      {"L  0 2400 bps", "1=L", false},
      {"x L 2400 bps", "1=E", true},       // only the first word is DSZ's letter
      {"L  0 2400 bps", "2=ERROR", true},  // another protocol's test decides alone
      {"Transfer error while sending", "2=ERROR", false},
      {"Transfer ERROR", "2=error", false},
      {"Transfer complete", "2=ERROR", true},
      {"", "1=E", false},
      {"    ", "1=E", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TransferLogSaysSuccess(c.line, ParseLogCheck(c.check)), c.success)
        << c.line << " / " << c.check;
  }
}

TEST(TransferResultTest, ReadsTheFirstLineAndDeletesTheLog) {
  QwkTempDoor door;
  // The second line reports an error for another file and must not affect the result.
  door.dir.Write("NODE1/DSZLOG.TXT",
                 "z  1234 2400 bps 228 cps 0 errors 0 1024 MYBBS.QWK -1\r\n"
                 "E  0 2400 bps 0 cps 1 errors 0 1024 OTHER.QWK -1\r\n");
  EXPECT_TRUE(CheckTransferResult(door.env(), "C:\\NODE1\\DSZLOG.TXT", "1=E"));
  EXPECT_FALSE(door.dir.Exists("NODE1/DSZLOG.TXT"));

  door.dir.Write("NODE1/DSZLOG.TXT", "Transfer ERROR\n");
  EXPECT_FALSE(CheckTransferResult(door.env(), "C:\\NODE1\\DSZLOG.TXT", "2=error"));
  // The log goes after a failure too, so a later transfer cannot be judged by an old result.
  EXPECT_FALSE(door.dir.Exists("NODE1/DSZLOG.TXT"));

  EXPECT_FALSE(CheckTransferResult(door.env(), "C:\\NODE1\\DSZLOG.TXT", "1=E"));  // no log
  EXPECT_FALSE(CheckTransferResult(door.env(), "", "1=E"));
}

TEST(TransferResultTest, LocalModeAlwaysSucceeds) {
  QwkTempDoor door;
  Session().XferFile = "C:\\XFER.LOG";
  Session().LocalMode = true;
  // No log exists at this point: local mode succeeds without one, while the same call for a remote
  // caller fails. This form takes the path from the session's XferFile.
  EXPECT_TRUE(CheckTransferResult("1=E"));
  Session().LocalMode = false;
  EXPECT_FALSE(CheckTransferResult("1=E"));
  door.dir.Write("XFER.LOG", "Z 1 2 bps\r\n");
  EXPECT_TRUE(CheckTransferResult("1=E"));
  EXPECT_FALSE(door.dir.Exists("XFER.LOG"));
}

}  // namespace
}  // namespace lark
