/*
 * Passes whole command lines to ParseCommandLine and compares every field listed in a table row
 * with the result. Each row becomes a test of its own and shares no state with the others, so a
 * new case needs only a new row.
 */
#include "session/command_line.h"

#include <gtest/gtest.h>

namespace lark {
namespace {

// Rows are filled by position, so the order of the fields matters, above all for the four
// neighbouring bools. Without switches the expected values are empty texts, false, home conference
// 1 and baud 0.
struct CommandLineCase {
  const char* line;
  const char* node_id;
  bool auto_mode, import_mode, export_mode, troubleshoot;
  const char* work_path;
  const char* work_drive;
  int home_conference;
  int connect_baud;
};

class CommandLineTable : public ::testing::TestWithParam<CommandLineCase> {};

TEST_P(CommandLineTable, ExtractsSwitchesAndNode) {
  const CommandLineCase& c = GetParam();
  CommandLine parsed = ParseCommandLine(c.line);
  EXPECT_EQ(parsed.node_id, c.node_id);
  EXPECT_EQ(parsed.auto_mode, c.auto_mode);
  EXPECT_EQ(parsed.import_mode, c.import_mode);
  EXPECT_EQ(parsed.export_mode, c.export_mode);
  EXPECT_EQ(parsed.troubleshoot_log, c.troubleshoot);
  EXPECT_EQ(parsed.work_path, c.work_path);
  EXPECT_EQ(parsed.work_drive, c.work_drive);
  EXPECT_EQ(parsed.home_conference, c.home_conference);
  EXPECT_EQ(parsed.connect_baud, c.connect_baud);
}

// The node is what remains once the switches are taken out, so it may stand before or after them,
// and a small letter becomes a capital. A value may follow its switch with or without a blank, as
// in "/V 3" and "/V5". A path without a drive letter leaves work_drive empty.
INSTANTIATE_TEST_SUITE_P(
    Lines, CommandLineTable,
    ::testing::Values(
        CommandLineCase{"", "", false, false, false, false, "", "", 1, 0},
        CommandLineCase{"3 /a /ts", "3", true, false, false, true, "", "", 1, 0},
        CommandLineCase{"A", "A", false, false, false, false, "", "", 1, 0},
        CommandLineCase{"b", "B", false, false, false, false, "", "", 1, 0},
        // Only the first mode switch counts; /I stays in the line but the
        // node value is still 2.
        CommandLineCase{"2 /A /I", "2", true, false, false, false, "", "", 1, 0},
        CommandLineCase{"/I 4", "4", false, true, false, false, "", "", 1, 0},
        CommandLineCase{"/O", "", false, false, true, false, "", "", 1, 0},
        // /CBAUD at position 1 empties the line: local mode.
        CommandLineCase{"/CBAUD19200", "", false, false, false, false, "", "", 1, 19200},
        CommandLineCase{"1 /CBAUD38400", "1", false, false, false, false, "", "", 1, 38400},
        // /W takes the text up to the next blank; the rest goes back.
        CommandLineCase{"/W D:\\WORK 5", "5", false, false, false, false, "D:\\WORK", "D", 1, 0},
        CommandLineCase{"7 /W \\TMP\\Q", "7", false, false, false, false, "\\TMP\\Q", "", 1, 0},
        CommandLineCase{"2 /V 3 /TS", "2", false, false, false, true, "", "", 3, 0},
        CommandLineCase{"/V5 9", "9", false, false, false, false, "", "", 5, 0},
        CommandLineCase{"12 /A /W C:\\Q /V 2 /CBAUD 9600", "12", true, false, false, false, "C:\\Q",
                        "C", 2, 9600}));

}  // namespace
}  // namespace lark
