/*
 * Checks how a stored message becomes readable text: a heading with number, conference, names,
 * dates and topic, then the body without its control lines, then an optional tag line. Most tests
 * build a raw header, hand it to WriteOne, which runs WriteTextMessage between two in-memory
 * files, and compare the output byte for byte. The last two use a DoorHarness instead, because the
 * session forms take their settings and the output file from the global door, session and
 * configuration state.
 */
#include "qwk/text_packet.h"

#include <string>

#include <gtest/gtest.h>

#include "rbbs/rbbs_raw.h"
#include "session/door_context.h"
#include "support/door_harness.h"

namespace lark {
namespace {

using rawfile::MemoryFile;

// Ends a line in stored text; the writer turns it into CR LF. As a plain char it has to be added
// to a std::string, since adding it to a literal would only move the pointer.
constexpr char kSep = '\xE3';

// Also cuts a text longer than the width, so expected fields must not exceed it.
std::string Pad(std::string text, size_t width) {
  text.resize(width, ' ');
  return text;
}

// The blanks after MAIN are deliberate input: the heading is expected to read "MAIN conference"
// with a single space.
TextMailSettings Settings(std::string tag = "My BBS") {
  TextMailSettings s;
  s.conference_name = "MAIN   ";
  s.tag_line = std::move(tag);
  s.caller_first_name = "Mary";
  s.caller_last_name = "Smith";
  return s;
}

// Writes one message whose text is `text` (padded to `records` records).
std::string WriteOne(const rawfile::Header& raw, const std::string& text, int records,
                     int header_count, bool personal, const TextMailSettings& settings) {
  std::string padded = text;
  padded.resize(static_cast<size_t>(records) * 128, ' ');
  MemoryFile source(raw.Bytes() + padded);
  // The text starts at byte 128, right behind the header record; with 0 records the message has no
  // text at all.
  QwkMessageSource where{&source, 128, records};
  MemoryFile out("");
  EXPECT_EQ(WriteTextMessage(out, RbbsMessageHeader(raw.Bytes()), header_count, personal, where,
                             settings),
            0);
  return out.bytes();
}

// A personal message shows the caller's own name in capitals in place of the stored addressee, and
// a header count above 1 adds " et al". The received bytes 0C 1F 5D 0A 07 are 12, 31, 93, 10 and
// 7, hence "12-31-93 10:07"; the length 6 is given because the last byte is a zero. Lines starting
// with byte 1 or SEEN-BY vanish without leaving an empty line.
TEST(TextPacketTest, PrivateReceivedPersonalMessageToSeveral) {
  rawfile::Header raw;
  raw.status = '*';
  raw.number = 42;
  raw.from = "John Doe";
  raw.to = "Sysop";
  raw.date = "12-31-93";
  raw.time = "09:05:33";
  raw.subject = "Re: Plans";
  raw.received = std::string("\x0C\x1F\x5D\x0A\x07\x00", 6);
  const std::string text = std::string("\x01MSGID x") + kSep + "Hello" + kSep + "SEEN-BY: 1/1" +
                           kSep + "\x01PATH" + kSep + "Bye" + kSep;
  const std::string expected = "Msg # :*42  " + std::string(27, ' ') + "MAIN conference\r\n" +
                               "  From: " + Pad("John Doe", 31) + "Sent: 12-31-93 09:05\r\n" +
                               "    To: " + Pad("MARY SMITH et al", 31) +
                               "Rcvd: 12-31-93 10:07\r\n" + " Topic: " + Pad("Re: Plans", 25) +
                               "\r\n" + "\r\n" + "Hello\r\nBye\r\n\r\n" +
                               " \xFE LKSP 4.00a \xFE My BBS\r\n" + "\r\n\r\n";
  EXPECT_EQ(WriteOne(raw, text, 1, 2, true, Settings()), expected);
}

// The last piece has no separator, yet it is written as a full line with its trailing blanks
// removed. Without a tag line the empty line that would precede it is left out too. Author, date
// and subject are the raw header's defaults.
TEST(TextPacketTest, UnreceivedMessageWithoutTagLine) {
  rawfile::Header raw;
  raw.number = 7;
  raw.to = "ALL";
  const std::string text = std::string("First") + kSep + "SEEN-BY: 2/2" + kSep + "Tail  ";
  const std::string expected = "Msg # : 7   " + std::string(27, ' ') + "MAIN conference\r\n" +
                               "  From: " + Pad("JOHN DOE", 31) + "Sent: 01-02-93 12:34\r\n" +
                               "    To: " + Pad("ALL", 31) + "Rcvd: NO\r\n" +
                               " Topic: " + Pad("HELLO", 25) + "\r\n" + "\r\n" +
                               "First\r\nTail\r\n" + "\r\n\r\n";
  EXPECT_EQ(WriteOne(raw, text, 1, 1, false, Settings("")), expected);
}

// A received stamp counts only if its first byte is a real month: both a zero and a blank there
// give "NO", even when the other bytes are filled. The 22-character name with " et al" takes 28 of
// the 31 columns, so three blanks remain before "Rcvd".
TEST(TextPacketTest, AddresseeAndReceiptDetails) {
  struct Case {
    std::string to;
    int header_count;
    bool personal;
    std::string received;
    std::string line;
  } cases[] = {
      {"SYSOP", 1, false, std::string(6, '\0'), "    To: " + Pad("SYSOP", 31) + "Rcvd: NO"},
      {"ABCDEFGHIJKLMNOPQRSTUV", 3, false, std::string("\x01\x02\x03\x04\x05\x06", 6),
       "    To: ABCDEFGHIJKLMNOPQRSTUV et al   Rcvd: 01-02-03 04:05"},
      {"BOB", 2, false, std::string(" \x02\x03\x04\x05\x06", 6),
       "    To: " + Pad("BOB et al", 31) + "Rcvd: NO"},
  };
  for (const Case& c : cases) {
    rawfile::Header raw;
    raw.to = c.to;
    raw.received = c.received;
    const std::string written = WriteOne(raw, "", 0, c.header_count, c.personal, Settings(""));
    // Cuts out the To line alone, from its label up to the next line end.
    const size_t start = written.find("    To: ");
    ASSERT_NE(start, std::string::npos);
    EXPECT_EQ(written.substr(start, written.find("\r\n", start) - start), c.line) << c.to;
  }
}

// A control line is dropped even when the text ends without a separator behind it. The literal is
// split after byte 1 because the E of END would otherwise be read as another hex digit.
TEST(TextPacketTest, ControlLastPieceIsNotWritten) {
  rawfile::Header raw;
  const std::string written = WriteOne(raw,
                                       std::string("Body") + kSep +
                                           "\x01"
                                           "END",
                                       1, 1, false, Settings(""));
  EXPECT_NE(written.find("\r\n\r\nBody\r\n\r\n\r\n"), std::string::npos);
  EXPECT_EQ(written.find("END"), std::string::npos);
}

// The window title and the other string sequences go in every mode, from header fields as well as
// from the text; only the color and clear-screen sequences survive, and only for ANSI and RIP. The
// unfinished string swallows the rest of its own line, which stays as an empty line, but not the
// line after it.
TEST(TextPacketTest, StoredEscapeSequencesKeepOnlyWhatTheCallersModeAllows) {
  rawfile::Header raw;
  raw.number = 9;
  raw.from = "EVIL\x1b]0;X\x07";
  raw.to = "ALL\x1b[2J";
  raw.subject = "HI\x1b]52;c;QQ==\x07";
  // ANSI art, a window title, a terminal asked to answer (a string that
  // never ends within its line), and an ESC at the very end.
  const std::string text = std::string("\x1b[1;31mRed\x1b[0m") + kSep + "a\x1b]2;title\x07" + "b" +
                           kSep + "\x1bP$q\"p" + kSep + "end\x1b";
  struct Case {
    int mode;
    std::string art;
  } cases[] = {{kGraphicsNone, "Red"},
               {kGraphicsAscii, "Red"},
               {kGraphicsAnsi, "\x1b[1;31mRed\x1b[0m"},
               {kGraphicsRip, "\x1b[1;31mRed\x1b[0m"}};
  for (const Case& c : cases) {
    TextMailSettings settings = Settings("");
    settings.graphics_mode = c.mode;
    // Counts on RIP being numbered above ANSI. A kept sequence is part of the padded width, so its
    // bytes use up some of the 31 columns.
    const std::string to = c.mode >= kGraphicsAnsi ? "ALL\x1b[2J" : "ALL";
    const std::string expected = "Msg # : 9   " + std::string(27, ' ') + "MAIN conference\r\n" +
                                 "  From: " + Pad("EVIL", 31) + "Sent: 01-02-93 12:34\r\n" +
                                 "    To: " + Pad(to, 31) + "Rcvd: NO\r\n" +
                                 " Topic: " + Pad("HI", 25) + "\r\n\r\n" + c.art +
                                 "\r\nab\r\n\r\nend\r\n" + "\r\n\r\n";
    EXPECT_EQ(WriteOne(raw, text, 1, 1, false, settings), expected) << "mode " << c.mode;
  }
}

TEST(TextPacketTest, TheSessionsFormTakesTheCallersGraphicsMode) {
  testing::DoorHarness door;
  // Conferences are numbered from 1, so the list needs one entry before settings for number 1 can
  // be asked for.
  Door().conferences.push_back(ConferenceRecord{});
  for (int16_t mode : {kGraphicsNone, kGraphicsAnsi}) {
    Session().GraphicsMode = mode;
    EXPECT_EQ(SessionTextMailSettings(1).graphics_mode, mode);
  }
}

// The packet id names the output file, here LARKBBS.RBX in the door's directory. TECH is the
// second entry, so it is conference 2, and having no tag line set it gets the configured default.
TEST(TextPacketTest, SessionFormsAppendToThePacketIdFile) {
  testing::DoorHarness door;
  Config().PacketId = "LARKBBS";
  Config().DefaultTagLine = "Default line";
  Session().FirstName = "Mary";
  Session().LastName = "Smith";
  ConferenceRecord conf;
  conf.Name = "TECH";
  Door().conferences.push_back(ConferenceRecord{});
  Door().conferences.push_back(conf);

  rawfile::Header raw;
  raw.to = "SYSOP";
  std::string text = std::string("Hi") + kSep;
  text.resize(128, ' ');
  MemoryFile source(raw.Bytes() + text);
  const TextMailSettings settings = SessionTextMailSettings(2);
  // Each round opens the file anew and closes it when the pointer goes out of scope. The second
  // message must land behind the first, which the comparison with two copies of the same text
  // proves.
  for (int i = 0; i < 2; ++i) {
    std::unique_ptr<File> out;
    ASSERT_EQ(OpenTextMailFile(&out), 0);
    ASSERT_EQ(WriteTextMessage(*out, RbbsMessageHeader(raw.Bytes()), 1, true,
                               QwkMessageSource{&source, 128, 1}, settings),
              0);
  }
  const std::string one = "Msg # : 1   " + std::string(27, ' ') + "TECH conference\r\n" +
                          "  From: " + Pad("JOHN DOE", 31) + "Sent: 01-02-93 12:34\r\n" +
                          "    To: " + Pad("MARY SMITH", 31) + "Rcvd: NO\r\n" +
                          " Topic: " + Pad("HELLO", 25) + "\r\n\r\nHi\r\n\r\n" +
                          " \xFE LKSP 4.00a \xFE Default line\r\n\r\n\r\n";
  EXPECT_EQ(door.ReadFile("DOOR/LARKBBS.RBX"), one + one);
}

}  // namespace
}  // namespace lark
