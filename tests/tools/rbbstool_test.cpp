// Runs the rbbstool program and checks the files it leaves byte by byte
// against the published layouts.
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "fidonet/message/fido_message.h"

namespace lark {
namespace {

using ::testing::HasSubstr;

// Each test runs the tool as a separate process in its own temporary directory, then compares the
// bytes it leaves with expected records built by hand. Run puts the tool's output in out_ and
// err_, which the next Run overwrites, so a test must check them in between. Message and user
// files consist of 128-byte records numbered from 1, so record n starts at byte (n - 1) * 128.
// Several refusals are followed by a check that the file kept its bytes. The last test covers
// message directories, where a message is a file of its own.
const std::string kTool = LARK_BINARY_DIR "/tools/rbbstool/rbbstool";

class RbbsToolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "rbbstool-XXXXXX").string();
    // mkdtemp replaces the six X characters in place, so pattern must be writable and holds the
    // real name afterwards.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::string Path(const std::string& name) const { return dir_ + "/" + name; }
  // A missing file reads as an empty string, just as an empty file does.
  std::string Read(const std::string& name) const {
    std::ifstream in(Path(name), std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
  }
  void Write(const std::string& name, const std::string& bytes) const {
    // The temporary stream closes at the end of this statement, so the bytes are written out
    // before the tool starts.
    std::ofstream(Path(name), std::ios::binary) << bytes;
  }
  // Runs the tool in the test directory; returns its exit status, output in out_.
  int Run(const std::string& arguments, const std::string& input = "") {
    // Written even for empty input: the redirection needs the file, and the tool then meets end of
    // file instead of waiting on the terminal.
    Write("stdin", input);
    // A shell splits this text, so tests put single quotes around values with blanks or special
    // characters. The redirected files lie in the test directory because cd comes first.
    std::string command =
        "cd " + dir_ + " && " + kTool + " " + arguments + " <stdin >stdout 2>stderr";
    int status = std::system(command.c_str());
    out_ = Read("stdout");
    err_ = Read("stderr");
    // A tool ended by a signal gives -1, which no exit status from 0 to 255 can equal.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  std::string dir_, out_, err_;
};

// Cuts long text and pads short text with blanks, so the result has exactly the given width:
// Field("7", 8) is "7" and seven blanks.
std::string Field(const std::string& text, size_t width) {
  std::string f = text.substr(0, width);
  f.resize(width, ' ');
  return f;
}

TEST_F(RbbsToolTest, CreatesCheckpointAndNodeRecords) {
  ASSERT_EQ(Run("create-msgs M.MSG --highest 7 --max-active 300 --node 'joe,5,Town,Y' --nodes 2"),
            0)
      << err_;
  std::string bytes = Read("M.MSG");
  ASSERT_EQ(bytes.size(), 3u * 128);
  std::string cp = bytes.substr(0, 128);
  EXPECT_EQ(cp.substr(0, 8), Field("7", 8));
  EXPECT_EQ(cp.substr(8, 59), std::string(59, ' '));
  // The checkpoint is record 1 and the two nodes are records 2 and 3. The first message and the
  // next free record are therefore both 4, and the last record at offset 81 is 3.
  EXPECT_EQ(cp.substr(67, 7), Field("4", 7));
  EXPECT_EQ(cp.substr(74, 7), Field("4", 7));
  EXPECT_EQ(cp.substr(81, 7), Field("3", 7));
  EXPECT_EQ(cp.substr(88, 7), Field("300", 7));
  EXPECT_EQ(cp.substr(126, 2), "2 ");
  std::string node = bytes.substr(128, 128);
  EXPECT_EQ(node.substr(0, 31), Field("JOE", 31));
  EXPECT_EQ(node.substr(43, 2), "5 ");
  EXPECT_EQ(node[56], 'A');
  EXPECT_EQ(node.substr(92, 24), Field("Town", 24));
  // Two nodes were asked for but only one was described, so the second node's record stays blank.
  EXPECT_EQ(bytes.substr(256), std::string(128, ' '));

  ASSERT_EQ(Run("create-msgs P.MSG --size 40"), 0);
  std::string pre = Read("P.MSG");
  EXPECT_EQ(pre.size(), 40u * 128);
  // With --size the records exist from the start, and offset 81 gives the size of the file, not
  // the last record in use.
  EXPECT_EQ(pre.substr(81, 7), Field("40", 7));
}

TEST_F(RbbsToolTest, PostWritesHeaderGroupTextAndCheckpoint) {
  std::string before(128, 'q');  // unused checkpoint bytes must survive
  // Overwrites exactly w bytes, so the record stays 128 bytes long and the q filler remains
  // between the fields.
  auto put = [&](size_t off, size_t w, const std::string& t) {
    before.replace(off, w, Field(t, w));
  };
  put(0, 8, "41");
  put(67, 7, "2");
  put(74, 7, "2");
  put(81, 7, "1");
  put(88, 7, "500");
  put(126, 2, "0");
  Write("M.MSG", before);
  // Two addressees make two header records under one message number, followed by one shared text
  // record: 1 + 2 + 1 = 4 records in the file.
  ASSERT_EQ(Run("post M.MSG --from 'jane roe' --to 'al,bo' --subject Hi --private --password '!pw' "
                "--date 01-02-93 --time 10:11 --security 7",
                "line one\r\nline two\n"),
            0)
      << err_;
  EXPECT_EQ(out_, "42\n");
  std::string bytes = Read("M.MSG");
  ASSERT_EQ(bytes.size(), 4u * 128);
  std::string cp = bytes.substr(0, 128);
  // Three fields change: the highest message goes from 41 to 42, the next free record from 2 to 5
  // and the last record from 1 to 4. The first message record and the limit of 500 stay.
  std::string expected_cp = before;
  expected_cp.replace(0, 8, Field("42", 8));
  expected_cp.replace(74, 7, Field("5", 7));
  expected_cp.replace(81, 7, Field("4", 7));
  EXPECT_EQ(cp, expected_cp);
  for (int j = 0; j < 2; ++j) {
    std::string h = bytes.substr(128 * (1 + j), 128);
    std::string e(128, ' ');
    e[0] = '*';
    e.replace(1, 4, Field("42", 4));
    e.replace(5, 31, Field("JANE ROE", 31));
    e.replace(36, 22, Field(j == 0 ? "AL" : "BO", 22));
    e.replace(58, 8, Field("10:11", 8));
    e[66] = 2;
    e.replace(67, 8, "01-02-93");
    e.replace(75, 25, Field("Hi", 25));
    e.replace(100, 15, Field("!pw", 15));
    // This byte marks a live message; kill turns it into \xE2.
    e[115] = '\xE1';
    // The message takes three records, two headers and one text record, and both headers carry
    // that same count.
    e.replace(116, 4, "3   ");
    // The security level is stored as a binary byte, not as the digit 7.
    e[120] = 7;
    e[121] = 0;
    e.replace(122, 6, std::string(6, '\0'));
    EXPECT_EQ(h, e) << j;
  }
  // CR LF and a bare LF both become the single byte \xE3. The text is 8 + 1 + 8 + 1 = 18 bytes,
  // and blanks fill the rest of the record.
  EXPECT_EQ(bytes.substr(384), Field("line one\xE3line two\xE3", 128));
}

TEST_F(RbbsToolTest, ListShowAndKill) {
  ASSERT_EQ(Run("create-msgs M.MSG"), 0);
  ASSERT_EQ(Run("post M.MSG --to 'al,bo' --subject First", "hello\n"), 0);
  ASSERT_EQ(Run("post M.MSG --to all --subject Second", "x\n"), 0);
  ASSERT_EQ(Run("list M.MSG"), 0);
  EXPECT_THAT(out_, HasSubstr("1  "));
  EXPECT_THAT(out_, HasSubstr("-> AL,BO  \"First\""));
  EXPECT_THAT(out_, HasSubstr("-> ALL  \"Second\""));
  ASSERT_EQ(Run("show M.MSG 1"), 0);
  EXPECT_THAT(out_, HasSubstr("To:       BO\n"));
  EXPECT_THAT(out_, HasSubstr("\n\nhello\n"));
  std::string before = Read("M.MSG");
  ASSERT_EQ(Run("kill M.MSG 1"), 0);
  std::string after = Read("M.MSG");
  std::string expected = before;
  // Message 1 has a header for each addressee, in records 2 and 3, and kill must mark both.
  // Comparing the whole file proves that the checkpoint and the texts are left alone.
  expected[128 + 115] = '\xE2';
  expected[256 + 115] = '\xE2';
  EXPECT_EQ(after, expected);
  EXPECT_NE(Run("kill M.MSG 9"), 0);
  EXPECT_THAT(err_, HasSubstr("no message 9"));
}

TEST_F(RbbsToolTest, RefusesDamagedFilesAndChangesNothing) {
  ASSERT_EQ(Run("create-msgs M.MSG"), 0);
  ASSERT_EQ(Run("post M.MSG", "a\n"), 0);
  std::string good = Read("M.MSG");
  struct Case {
    std::string name, bytes, message;
  };
  std::string bad_flag = good;
  // Neither the live mark \xE1 nor the killed mark \xE2, so record 2 cannot pass as a header.
  bad_flag[128 + 115] = 'x';
  std::string long_message = good;
  // Nine records counted from record 2 would reach record 10, far beyond this short file.
  long_message.replace(128 + 116, 4, "9   ");
  std::string bad_checkpoint = good;
  // The next free record is put at 99, which lies well past the end of the file.
  bad_checkpoint.replace(74, 7, Field("99", 7));
  const Case cases[] = {
      {"short", good.substr(0, 200), "not a whole number of 128-byte records"},
      {"flag", bad_flag, "record 2 is not a message header"},
      {"long", long_message, "runs past the end of the data"},
      {"cp", bad_checkpoint, "damaged checkpoint"},
  };
  for (const Case& c : cases) {
    // One write per case is enough, because each command must leave the file as it found it for
    // the next one.
    Write(c.name, c.bytes);
    for (const std::string& command :
         {"post " + c.name, "kill " + c.name + " 1", "list " + c.name}) {
      EXPECT_NE(Run(command, "text\n"), 0) << command;
      EXPECT_THAT(err_, HasSubstr(c.message)) << command;
      EXPECT_EQ(Read(c.name), c.bytes) << command;
    }
  }
  // 130 bytes are one record and two bytes over, so the size alone rules it out as a user file.
  Write("U", std::string(130, ' '));
  EXPECT_NE(Run("add-user U 'JANE ROE'"), 0);
  EXPECT_THAT(err_, HasSubstr("not a user file"));
  EXPECT_EQ(Read("U"), std::string(130, ' '));
}

TEST_F(RbbsToolTest, AddUserFollowsTheHashAndKeepsOtherBytes) {
  ASSERT_EQ(Run("create-users U 10"), 0);
  EXPECT_EQ(Read("U"), std::string(1280, ' '));
  // ABC hashes to record 8, step 7: a second probe is record 15 mod 10 = 5.
  std::string bytes = Read("U");
  // Occupies record 8, the first probe for ABC, which forces the search on to record 5.
  bytes.replace(7 * 128, 5, "OTHER");
  Write("U", bytes);
  ASSERT_EQ(Run("add-user U abc --security 9 --last-read 300 --flags 512"), 0) << err_;
  EXPECT_EQ(out_, "5\n");
  std::string r = Read("U").substr(4 * 128, 128);
  std::string e(128, ' ');
  e.replace(0, 3, "ABC");
  e[46] = 9;
  e[47] = 0;
  // Numbers are stored low byte first: 300 is 0x012C and gives 2C 01, and the flags value 512 is
  // 0x0200 and gives 00 02.
  e[50] = static_cast<char>(300 & 0xFF);
  e[51] = static_cast<char>(300 >> 8);
  e[56] = 0;
  e[57] = 2;
  EXPECT_EQ(r, e);
  // The name was given as abc and stored as ABC, so this is the same user and must be refused.
  EXPECT_NE(Run("add-user U ABC"), 0);
  EXPECT_THAT(err_, HasSubstr("already"));
  ASSERT_EQ(Run("show-user U abc"), 0);
  EXPECT_THAT(out_, HasSubstr("Record:       5\n"));
  EXPECT_THAT(out_, HasSubstr("LastMsgRead:  300\n"));
  EXPECT_NE(Run("add-user U AB"), 0);
}

TEST_F(RbbsToolTest, AddUserRefusesAFullFileAndReusesADeletedUsersRecord) {
  ASSERT_EQ(Run("create-users U 2"), 0);
  std::string full = Read("U");
  full.replace(0, 5, "OTHER");
  full.replace(128, 5, "THIRD");
  Write("U", full);
  // Both records hold other users, so the search has to end with an error instead of probing
  // forever.
  EXPECT_NE(Run("add-user U abc"), 0);
  EXPECT_THAT(err_, HasSubstr("no free record for ABC"));
  EXPECT_EQ(Read("U"), full);
  // A deleted user's record is free; its bytes past the changed fields stay.
  std::string deleted = full;
  // The NUL is built separately because a literal would end at it. With the 12 letters and blank
  // of the text it makes the 13 bytes replaced.
  deleted.replace(128, 13, std::string(1, '\0') + "DELETED USER");
  // Index 127 + 100 is byte 99 of record 2, the one checked below as r[99].
  deleted[127 + 100] = 'k';
  Write("U", deleted);
  ASSERT_EQ(Run("add-user U abc"), 0) << err_;
  EXPECT_EQ(out_, "2\n");
  const std::string r = Read("U").substr(128, 128);
  EXPECT_EQ(r.substr(0, 31), "ABC" + std::string(28, ' '));
  EXPECT_EQ(r[99], 'k');
  EXPECT_EQ(Read("U").substr(0, 128), full.substr(0, 128));
}

TEST_F(RbbsToolTest, PreformattedFileKeepsLastRecordAndRefusesOverflow) {
  ASSERT_EQ(Run("create-msgs P.MSG --size 4"), 0);
  // The header and text take records 2 and 3, so the next free record is 4 while the last record
  // also stays 4.
  ASSERT_EQ(Run("post P.MSG", "a\n"), 0);
  std::string bytes = Read("P.MSG");
  EXPECT_EQ(bytes.size(), 4u * 128);
  EXPECT_EQ(bytes.substr(74, 7), Field("4", 7));
  EXPECT_EQ(bytes.substr(81, 7), Field("4", 7));
  // Only record 4 is left and a message needs at least two records, so the file must not grow to
  // fit it.
  EXPECT_NE(Run("post P.MSG", "b\n"), 0);
  EXPECT_THAT(err_, HasSubstr("no room"));
  EXPECT_EQ(Read("P.MSG"), bytes);
}

}  // namespace
}  // namespace lark

namespace lark {
namespace {

// A *.MSG directory: numbered files with the 190-byte header, lines ended by
// CR and a NUL; the listing shows each key as its two bytes are stored.
TEST_F(RbbsToolTest, MessageDirectoryCommands) {
  ASSERT_EQ(Run("create-msgdir ECHO"), 0) << err_;
  ASSERT_EQ(Run("add-msg ECHO --lower --from 'Ann Author' --to All --subject abc --date 12-25-26 "
                "--time 10:00",
                "Hello\nworld\n"),
            0)
      << err_;
  EXPECT_EQ(out_, "2\n");  // 1.msg is the tosser's high-water mark
  ASSERT_EQ(Run("add-msg ECHO --subject Second --private", "x\n"), 0) << err_;
  EXPECT_EQ(out_, "3\n");
  const std::string first = Read("ECHO/2.msg");
  ASSERT_EQ(first.size(), 190u + 13);
  EXPECT_EQ(first.substr(0, 11), std::string("Ann Author\0", 11));
  EXPECT_EQ(first.substr(72, 4), std::string("abc\0", 4));
  EXPECT_EQ(first.substr(144, 20), std::string("25 Dec 26  10:00:00") + '\0');
  EXPECT_EQ(first.substr(186, 2), std::string("\x00\x01", 2));  // Local
  EXPECT_EQ(first.substr(190), std::string("Hello\rworld\r") + '\0');
  EXPECT_EQ(static_cast<uint8_t>(Read("ECHO/3.msg")[186]), 0x01);  // Private
  ASSERT_EQ(Run("list-msgdir ECHO"), 0) << err_;
  const uint16_t key = static_cast<uint16_t>(MessageKey(MsgHeader(first)));
  char stored[5];
  std::snprintf(stored, sizeof stored, "%02X%02X", key & 0xFF, key >> 8);
  EXPECT_THAT(out_, HasSubstr(std::string("   2  ") + stored + "  Ann Author "));
  EXPECT_THAT(out_, HasSubstr("Second (private)"));
  EXPECT_NE(Run("add-msg NOWHERE", "x\n"), 0);
  EXPECT_THAT(err_, HasSubstr("no such directory"));
}

// The door reads no message past 4096: the tool writes none there either.
TEST_F(RbbsToolTest, AddMsgRefusesAFullDirectory) {
  ASSERT_EQ(Run("create-msgdir ECHO"), 0) << err_;
  Write("ECHO/4096.msg", std::string(190, '\0') + "last\r" + '\0');
  EXPECT_NE(Run("add-msg ECHO", "x\n"), 0);
  EXPECT_THAT(err_, HasSubstr("ECHO: full (no free number up to 4096)"));
  EXPECT_FALSE(std::filesystem::exists(Path("ECHO/4097.msg")));
  EXPECT_FALSE(std::filesystem::exists(Path("ECHO/4097.MSG")));
}

}  // namespace
}  // namespace lark
