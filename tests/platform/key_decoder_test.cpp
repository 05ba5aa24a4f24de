/*
 * Checks a decoder that turns terminal bytes into one string per key: a character for a plain key,
 * a zero byte and a PC scan code for a special one. Feed adds bytes with their arrival time, and
 * Next gives one finished key or an empty string. An unfinished escape sequence is held until more
 * bytes come or the quiet time has passed, so Next has to be called again later. The caller passes
 * the time in, so these tests never sleep.
 */
#include "platform/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lark {
namespace {

using std::chrono::milliseconds;
using TimePoint = KeyDecoder::TimePoint;

const TimePoint kStart{};

// Feeds the bytes at one moment and collects every key complete right after.
std::vector<std::string> DecodeAll(KeyDecoder& decoder, std::string_view bytes,
                                   TimePoint now = kStart) {
  decoder.Feed(bytes, now);
  std::vector<std::string> keys;
  // An empty string ends the loop but does not mean the decoder is empty: an unfinished sequence
  // may still be held inside.
  for (std::string key = decoder.Next(now); !key.empty(); key = decoder.Next(now)) {
    keys.push_back(key);
  }
  return keys;
}

TEST(KeyDecoderTest, SequenceTable) {
  // Terminals differ, so one key has several forms: F2 comes as Esc O Q, Esc [ 12 ~ or Esc [ [ B.
  // A modifier after a semicolon is ignored, so Esc [ 1;5 D is a plain Left.
  struct Case {
    std::string bytes;
    std::string key;
  } cases[] = {
      {"\x1b[A", kKeyUp},
      {"\x1b[B", kKeyDown},
      {"\x1b[C", kKeyRight},
      {"\x1b[D", kKeyLeft},
      {"\x1bOA", kKeyUp},
      {"\x1bOD", kKeyLeft},
      {"\x1b[H", kKeyHome},
      {"\x1b[F", kKeyEnd},
      {"\x1bOH", kKeyHome},
      {"\x1bOF", kKeyEnd},
      {"\x1b[1~", kKeyHome},
      {"\x1b[7~", kKeyHome},
      {"\x1b[4~", kKeyEnd},
      {"\x1b[8~", kKeyEnd},
      {"\x1b[2~", kKeyInsert},
      {"\x1b[3~", kKeyDelete},
      {"\x1b[5~", kKeyPageUp},
      {"\x1b[6~", kKeyPageDown},
      {"\x1bOP", FunctionKey(1)},
      {"\x1bOQ", kKeyF2},
      {"\x1b[12~", kKeyF2},
      {"\x1b[[B", kKeyF2},
      {"\x1b[[A", FunctionKey(1)},
      {"\x1b[[E", FunctionKey(5)},
      {"\x1bOS", FunctionKey(4)},
      {"\x1b[15~", FunctionKey(5)},
      {"\x1b[17~", FunctionKey(6)},
      {"\x1b[20~", FunctionKey(9)},
      {"\x1b[21~", kKeyF10},
      {"\x1b[23~", FunctionKey(11)},
      {"\x1b[24~", FunctionKey(12)},
      {"\x1b[1;5D", kKeyLeft},
      {"\x1b[21;2~", kKeyF10},
      {"\x1b[1;2Q", kKeyF2},
      {"\x1b[Z", kKeyShiftTab},
      {"\x7f", "\b"},
      {"\b", "\b"},
      {"\r", "\r"},
      {"a", "a"},
      {"\x03", "\x03"},
  };
  for (const Case& c : cases) {
    KeyDecoder decoder;
    EXPECT_EQ(DecodeAll(decoder, c.bytes), std::vector<std::string>{c.key})
        << "bytes after Esc: " << c.bytes.substr(1);
  }
}

TEST(KeyDecoderTest, ScanCodesAreThePcOnes) {
  // The length must be given, because a string built from the bare literal would end at its
  // leading zero byte.
  EXPECT_EQ(kKeyF2, std::string("\0<", 2));
  EXPECT_EQ(kKeyF10, std::string("\0D", 2));
  EXPECT_EQ(kKeyLeft, std::string("\0K", 2));
  EXPECT_EQ(FunctionKey(1), std::string("\0;", 2));
  EXPECT_EQ(FunctionKey(2), kKeyF2);
  EXPECT_EQ(FunctionKey(10), kKeyF10);
  // F1 to F10 have the consecutive codes 59 to 68; F11 does not continue the run but has 0x85.
  EXPECT_EQ(FunctionKey(11), std::string("\0\x85", 2));
  EXPECT_EQ(FunctionKey(13), "");
}

TEST(KeyDecoderTest, SequenceSplitAcrossReadsAtEveryPoint) {
  const std::string bytes = "x\x1b[21~y\x1bOQ\x1b[D";
  const std::vector<std::string> expected = {"x", kKeyF10, "y", kKeyF2, kKeyLeft};
  // The cuts fall inside each sequence as well as between keys, and each must give the same keys
  // as unsplit input.
  for (size_t cut = 1; cut < bytes.size(); ++cut) {
    KeyDecoder decoder;
    std::vector<std::string> keys = DecodeAll(decoder, bytes.substr(0, cut));
    // The second part comes 5 ms later, well inside the escape wait.
    for (const std::string& key : DecodeAll(decoder, bytes.substr(cut), kStart + milliseconds(5))) {
      keys.push_back(key);
    }
    EXPECT_EQ(keys, expected) << "cut at " << cut;
  }
}

TEST(KeyDecoderTest, LoneEscAfterQuietTime) {
  KeyDecoder decoder(true, milliseconds(50));
  decoder.Feed("\x1b", kStart);
  EXPECT_EQ(decoder.Next(kStart), "");
  // The wait ends at exactly 50 ms; at 49 the Esc could still begin a sequence.
  EXPECT_EQ(decoder.Next(kStart + milliseconds(49)), "");
  EXPECT_TRUE(decoder.HasPending());
  EXPECT_EQ(decoder.Next(kStart + milliseconds(50)), "\x1b");
  EXPECT_FALSE(decoder.HasPending());
}

TEST(KeyDecoderTest, QuietTimeCountsFromTheLastBytes) {
  KeyDecoder decoder(true, milliseconds(50));
  decoder.Feed("\x1b", kStart);
  decoder.Feed("[", kStart + milliseconds(40));
  // The "[" restarted the wait at 40 ms, so only 20 ms have been quiet, although the Esc is 60 ms
  // old.
  EXPECT_EQ(decoder.Next(kStart + milliseconds(60)), "");
  decoder.Feed("D", kStart + milliseconds(70));
  // The quiet time applies to unfinished sequences. This one is complete, so it is still a Left
  // when asked for 130 ms later.
  EXPECT_EQ(decoder.Next(kStart + milliseconds(200)), kKeyLeft);
}

TEST(KeyDecoderTest, UnfinishedSequenceGivesEscThenItsBytes) {
  KeyDecoder decoder(true, milliseconds(50));
  decoder.Feed("\x1b[", kStart);
  const TimePoint later = kStart + milliseconds(100);
  EXPECT_EQ(decoder.Next(later), "\x1b");
  EXPECT_EQ(decoder.Next(later), "[");
  EXPECT_EQ(decoder.Next(later), "");
}

TEST(KeyDecoderTest, EscFollowedByOtherKeys) {
  KeyDecoder decoder;
  // Esc Esc, Esc + letter (Alt on many terminals): each Esc stands alone.
  EXPECT_EQ(DecodeAll(decoder,
                      "\x1b\x1b"
                      "a"),
            (std::vector<std::string>{"\x1b", "\x1b", "a"}));
  EXPECT_EQ(DecodeAll(decoder, "\x1bq"), (std::vector<std::string>{"\x1b", "q"}));
}

TEST(KeyDecoderTest, UnknownSequencesAreDropped) {
  // An unknown sequence is swallowed up to and including its final byte: in Esc O z c the z goes
  // and the c stays.
  KeyDecoder decoder;
  EXPECT_EQ(DecodeAll(decoder, "\x1b[99~a\x1b[200~b\x1bOzc\x1b[[zd"),
            (std::vector<std::string>{"a", "b", "c", "d"}));
  // Broken off by a control byte: the byte stays a key.
  EXPECT_EQ(DecodeAll(decoder, "\x1b[1\r"), (std::vector<std::string>{"\r"}));
}

TEST(KeyDecoderTest, Utf8BecomesCodePage437) {
  KeyDecoder decoder;
  // é, ╔, a character outside code page 437 (euro), then a lone invalid byte.
  EXPECT_EQ(DecodeAll(decoder, "\xC3\xA9\xE2\x95\x94\xE2\x82\xAC\xFF"),
            (std::vector<std::string>{"\x82", "\xC9", "?", "\xFF"}));
  // Split inside a character.
  decoder.Feed("\xC3", kStart);
  EXPECT_EQ(decoder.Next(kStart), "");
  decoder.Feed("\xBC", kStart);
  EXPECT_EQ(decoder.Next(kStart), "\x81");  // ü
}

TEST(KeyDecoderTest, Cp437InputPassesBytes) {
  // With false the input is not read as UTF-8, so the two bytes that made one é above are two keys
  // here.
  KeyDecoder decoder(false);
  EXPECT_EQ(DecodeAll(decoder, "\xC3\xA9"), (std::vector<std::string>{"\xC3", "\xA9"}));
}

}  // namespace
}  // namespace lark
