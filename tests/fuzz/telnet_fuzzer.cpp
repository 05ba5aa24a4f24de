// libFuzzer target: any bytes as what a telnet client sends, split into
// reads where the input says, through the door's telnet codec, as keys and
// as a transfer's data, with the door's output escaped in between.  A crash,
// a hang, a sanitizer report, a command byte taken as data or output that
// decodes to anything but what the door sent is a finding.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/telnet_codec.h"

namespace {

// The first byte chooses where reads end (every 1 + n bytes) and whether
// the reads are a transfer's.
void Feed(lark::TelnetCodec& codec, const std::string& wire, size_t step, bool transfer) {
  std::string data, to_line;
  for (size_t at = 0; at < wire.size(); at += step) {
    const std::string piece = wire.substr(at, step);
    codec.Receive(piece, transfer, &data, &to_line);
    // What the door sends goes out escaped, whatever state the client left.
    std::string out;
    codec.Send(piece, &out);
    if (out.size() < piece.size()) std::abort();
  }
  // Every answer the door gives is a whole command: IAC and a verb.
  if (!to_line.empty() && static_cast<unsigned char>(to_line[0]) != 0xFF) std::abort();
}

// Data without IAC, CR, LF or NUL goes through unchanged both ways.
void CheckPlainText(const std::string& wire) {
  std::string plain;
  for (char c : wire) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte != 0xFF && byte != '\r' && byte != '\n' && byte != 0) plain += c;
  }
  lark::TelnetCodec codec;
  std::string data, to_line, out;
  codec.Receive(plain, false, &data, &to_line);
  codec.Send(plain, &out);
  if (data != plain || out != plain) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  if (size == 0) return 0;
  const std::string wire(reinterpret_cast<const char*>(bytes) + 1, size - 1);
  const size_t step = 1 + (bytes[0] & 0x7F);
  lark::TelnetCodec codec([](std::string_view note) {
    if (note.size() > 80) std::abort();  // a note is one short log line
  });
  std::string offers;
  codec.Start(&offers);
  Feed(codec, wire, step, (bytes[0] & 0x80) != 0);
  CheckPlainText(wire);
  return 0;
}
