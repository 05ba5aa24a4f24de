/*
 * Feeds byte sequences through a TelnetCodec and compares the decoded keys, the replies, the
 * escaped output and the notes with exact expected bytes. Connection owns the codec and gathers
 * what it produces: replies pile up in one string, notes in a list, while decoded data is returned
 * per call. The codec keeps state between calls, such as a half-received command or an agreed
 * option, so the order of calls within a test matters. Each scenario that needs a clean state
 * therefore starts with a new Connection.
 */
#include "platform/telnet_codec.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lark {
namespace {

// These are char rather than int because 0xFF does not fit a signed char, and a brace list such as
// the one given to Bytes rejects the narrowing.
constexpr char IAC = '\xff';
constexpr char DONT = '\xfe';
constexpr char DO = '\xfd';
constexpr char WONT = '\xfc';
constexpr char WILL = '\xfb';
constexpr char SB = '\xfa';
constexpr char SE = '\xf0';
constexpr char BINARY = 0;
constexpr char ECHO = 1;
constexpr char SGA = 3;
constexpr char TTYPE = 24;
constexpr char NAWS = 31;
constexpr char LINEMODE = 34;

// Keeps embedded NULs, which a plain string literal converted to std::string would stop at:
// Bytes({'a', 0, 'b'}) is three bytes long.
std::string Bytes(std::initializer_list<char> bytes) { return std::string(bytes); }

// A codec with what it noted and what it wants to send, fed piece by piece.
struct Connection {
  std::vector<std::string> notes;
  // The callback holds this, so a Connection must stay where it was built; a copy would still note
  // into the first one.
  TelnetCodec codec{[this](std::string_view note) { notes.emplace_back(note); }};
  std::string to_line;

  std::string Receive(std::string_view bytes, bool transfer = false) {
    std::string data;
    codec.Receive(bytes, transfer, &data, &to_line);
    return data;
  }
  // Each byte in its own read: no sequence may depend on arriving whole.
  std::string ReceiveByteByByte(std::string_view bytes) {
    std::string data;
    for (char c : bytes) data += Receive(std::string_view(&c, 1));
    return data;
  }
  // Starts from an empty string each time, so a result shows the escaping of this one piece and
  // nothing sent earlier.
  std::string Send(std::string_view data) {
    std::string out;
    codec.Send(data, &out);
    return out;
  }
};

TEST(TelnetCodec, OffersEchoGoAheadBinaryAndAsksForTerminalAndWindow) {
  Connection c;
  std::string offers;
  c.codec.Start(&offers);
  EXPECT_EQ(offers, Bytes({IAC,    WILL, ECHO, IAC,    WILL, SGA, IAC,   DO,  SGA, IAC, WILL,
                           BINARY, IAC,  DO,   BINARY, IAC,  DO,  TTYPE, IAC, DO,  NAWS}));
}

TEST(TelnetCodec, InputLosesCommandsAndKeepsWhatWasTyped) {
  struct Case {
    const char* name;
    std::string wire;
    std::string typed;
  } cases[] = {
      {"plain keys", "2 3\r", "2 3\r"},
      {"IAC IAC is 0xFF", Bytes({'a', IAC, IAC, 'b'}),
       "a\xff"
       "b"},
      {"CR NUL is CR", Bytes({'x', '\r', 0, 'y'}), "x\ry"},
      {"CR LF is CR", "line\r\nnext\r\n", "line\rnext\r"},
      {"a bare LF is the Enter of a binary line-mode client", "ab\ncd\n", "ab\rcd\r"},
      {"NUL not after CR stays", Bytes({'a', 0, 'b'}), Bytes({'a', 0, 'b'})},
      {"negotiation between keys", Bytes({'1', IAC, WILL, SGA, IAC, DO, ECHO, '2'}), "12"},
      {"commands", Bytes({'a', IAC, '\xf1', IAC, '\xf9', 'b'}), "ab"},  // NOP, GA
      {"subnegotiation", Bytes({'k', IAC, SB, TTYPE, 0, 'V', 'T', IAC, SE, 'l'}), "kl"},
      {"IAC IAC inside a subnegotiation", Bytes({IAC, SB, 99, IAC, IAC, 'q', IAC, SE, 'z'}), "z"},
  };
  for (const Case& k : cases) {
    Connection whole, split;
    EXPECT_EQ(whole.Receive(k.wire), k.typed) << k.name;
    EXPECT_EQ(split.ReceiveByteByByte(k.wire), k.typed) << k.name << " byte by byte";
  }
}

TEST(TelnetCodec, RefusesLineModeAndOptionsItDoesNotUse) {
  Connection c;
  EXPECT_EQ(c.Receive(Bytes({IAC, WILL, LINEMODE, IAC, DO, LINEMODE, IAC, DO, '\x18'})), "");
  // WONT/DONT for line mode, DONT... for the terminal type the door would
  // take but never gives: the door says no to all but what it listed.
  EXPECT_EQ(c.to_line, Bytes({IAC, DONT, LINEMODE, IAC, WONT, LINEMODE, IAC, WONT, TTYPE}));
}

TEST(TelnetCodec, OutputDoublesIacAndSendsCrNulUntilBinaryIsTaken) {
  Connection c;
  EXPECT_EQ(c.Send("a\xff"
                   "b"),
            "a\xff\xff"
            "b");
  // The final CR has nothing after it in this piece and gets its NUL at once, whereas the CR
  // before LF stays a plain pair.
  EXPECT_EQ(c.Send("Line\r\n\b-\r"), Bytes({'L', 'i', 'n', 'e', '\r', '\n', '\b', '-', '\r', 0}));
  EXPECT_EQ(c.Send("one\rtwo"), Bytes({'o', 'n', 'e', '\r', 0, 't', 'w', 'o'}));
  EXPECT_FALSE(c.codec.DoorSendsBinary());
  c.Receive(Bytes({IAC, DO, BINARY}));
  EXPECT_TRUE(c.codec.DoorSendsBinary());
  // Binary drops the NUL after CR, but 0xFF is still doubled because IAC keeps its meaning.
  EXPECT_EQ(c.Send("one\rtwo\xff"), "one\rtwo\xff\xff");
  c.Receive(Bytes({IAC, DONT, BINARY}));
  EXPECT_EQ(c.Send("\r"), Bytes({'\r', 0}));
}

TEST(TelnetCodec, ATransferKeepsLineEndsOnceTheCallerSendsBinary) {
  Connection c;
  const std::string data = Bytes({'\r', 0, '\r', '\n', IAC, IAC, '\n'});
  // The transfer flag alone changes nothing: CR NUL, CR LF, IAC IAC and LF become CR, CR, 0xFF and
  // CR until the caller agrees to send binary.
  EXPECT_EQ(c.Receive(data, true), Bytes({'\r', '\r', '\xff', '\r'}));
  c.Receive(Bytes({IAC, WILL, BINARY}));
  EXPECT_TRUE(c.codec.CallerSendsBinary());
  EXPECT_EQ(c.Receive(data, true), Bytes({'\r', 0, '\r', '\n', '\xff', '\n'}));
  // Keys at a prompt are keys all the same.
  EXPECT_EQ(c.Receive(data, false), Bytes({'\r', '\r', '\xff', '\r'}));
}

TEST(TelnetCodec, TerminalTypeAndWindowSizeAreNoted) {
  Connection c;
  c.Receive(Bytes({IAC, WILL, TTYPE}));
  // The door asks for the type once the caller agrees to give it.
  EXPECT_NE(c.to_line.find(Bytes({IAC, SB, TTYPE, 1, IAC, SE})), std::string::npos);
  // The ESC inside the type shows up as '?' in the note. Each window dimension is two bytes, high
  // byte first, so 0, 80 reads as 80.
  EXPECT_EQ(c.Receive(Bytes({IAC, SB,  TTYPE, 0,    'X', 'T', 'E', 'R', 'M', '\x1b', IAC,
                             SE,  IAC, SB,    NAWS, 0,   80,  0,   24,  IAC, SE})),
            "");
  EXPECT_EQ(c.notes, (std::vector<std::string>{"Telnet terminal type: XTERM?",
                                               "Telnet window size: 80 x 24"}));
}

TEST(TelnetCodec, HostileInputTakesNoKeyTheCallerDidNotType) {
  // An option flood answered without end, a subnegotiation far longer than
  // any, a compressed stream nobody agreed to, IAC at the end of every read.
  Connection flood;
  std::string wire;
  // 5000 requests of three bytes make 15000, so a three-byte answer to each one would fail the
  // size check below.
  for (int i = 0; i < 5000; ++i)
    wire += Bytes({IAC, static_cast<char>(i % 2 ? DO : DONT), static_cast<char>(i % 256)});
  EXPECT_EQ(flood.Receive(wire + "ok"), "ok");
  EXPECT_LT(flood.to_line.size(), wire.size());

  Connection endless;
  std::string sub = Bytes({IAC, SB, TTYPE, 0});
  sub += std::string(100000, 'Q');
  EXPECT_EQ(endless.Receive(sub).size(), 0u);
  EXPECT_EQ(endless.Receive(std::string(50000, 'R')).size(), 0u);
  EXPECT_EQ(endless.Receive(Bytes({IAC, SE, 'y'})), "y");

  Connection inflated;
  // What follows the option 86 subnegotiation in the same read is dropped, yet the next read is
  // decoded as usual.
  EXPECT_EQ(inflated.Receive(Bytes({IAC, SB, 86, IAC, SE}) + "not zlib at all"), "");
  EXPECT_EQ(inflated.Receive("typed"), "typed");

  Connection split;
  // The trailing IAC is held back: the next read's IAC completes a 0xFF, and the IAC after 'b'
  // becomes IAC WILL SGA over two more reads. CR is delivered at once, so the NUL that opens the
  // last read must still be swallowed.
  EXPECT_EQ(split.Receive(Bytes({'a', IAC})), "a");
  EXPECT_EQ(split.Receive(Bytes({IAC, 'b', IAC})),
            "\xff"
            "b");
  EXPECT_EQ(split.Receive(Bytes({WILL})), "");
  EXPECT_EQ(split.Receive(Bytes({SGA, '\r'})), "\r");
  EXPECT_EQ(split.Receive(Bytes({0, 'c'})), "c");
}

}  // namespace
}  // namespace lark
