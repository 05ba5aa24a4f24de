// libFuzzer target: any bytes as the outbound crash packet the door adds a
// netmail to, and as the message's text ("\n----\n" cuts the two).  Added
// to a packet the tosser can read, a message leaves one it still reads,
// every earlier message as it was and the new one last; taken out again,
// it leaves the packet as it was.  A packet too short to keep is replaced.
#include <cstdint>
#include <string>
#include <vector>

#include "fidonet/crash_packet.h"
#include "fidonet/packet_reader.h"
#include "fuzz/fuzz_check.h"
#include "support/door_harness.h"

namespace lark::fuzz {
namespace {

constexpr const char* kPacket = "C:\\OUT\\0001000a.cut";
constexpr const char* kPacketFile = "OUT/0001000a.cut";

const FidoAddress kFrom{1, 2, 3, 0};
const FidoAddress kTo{1, 1, 10, 0};

bool SameMessage(const fidotest::ReadMessage& a, const fidotest::ReadMessage& b) {
  return a.orig_node == b.orig_node && a.dest_node == b.dest_node && a.orig_net == b.orig_net &&
         a.dest_net == b.dest_net && a.attribute == b.attribute && a.date_time == b.date_time &&
         a.to == b.to && a.from == b.from && a.subject == b.subject && a.text == b.text;
}

// A packet the tosser reads whole: its messages, nothing after the end.
bool ReadsWhole(const std::string& bytes, fidotest::ReadPacket* packet) {
  *packet = fidotest::ParsePacket(bytes);
  return packet->ok && packet->bytes_after_end == 0;
}

void RunOne(testing::DoorHarness& h, const std::string& input) {
  const std::vector<std::string> parts = SplitParts(input, 2);
  const std::string& before = parts[0];
  std::string text = parts[1];
  for (char& c : text) {
    if (c == '\0') c = ' ';  // as the netmail post leaves the text
  }
  PackedMessage m{
      kFrom,        kTo,     kPacketPrivate | kPacketCrash, "05 Jan 27  06:00:00", "Sysop",
      "John Smith", "Fuzzed"};
  const LocalDateTime now{2027, 1, 5, 6, 0, 0};

  h.WriteFile(kPacketFile, before);
  CrashPacket packet;
  Require(packet.Open(h.env(), kPacket, kFrom, kTo, now) == 0, "the packet does not open");
  Require(packet.is_new() == (before.size() < 5), "a packet kept or replaced by the wrong rule");
  Require(packet.Write(PackedMessageBytes(m)) == 0 && packet.Write(text + '\0') == 0 &&
              packet.Finish() == 0,
          "the message cannot be added");
  fidotest::ReadPacket old_packet, new_packet;
  const bool was_whole = packet.is_new() || ReadsWhole(before, &old_packet);
  if (was_whole) {
    Require(ReadsWhole(h.ReadFile(kPacketFile), &new_packet), "the tosser cannot read the packet");
    const size_t kept = old_packet.messages.size();
    Require(new_packet.messages.size() == kept + 1, "a message lost or gained");
    for (size_t i = 0; i < kept; ++i)
      Require(SameMessage(new_packet.messages[i], old_packet.messages[i]), "a message changed");
    const fidotest::ReadMessage& added = new_packet.messages.back();
    Require(added.text == text && added.to == "Sysop" && added.from == "John Smith",
            "the added message reads otherwise");
  }

  h.WriteFile(kPacketFile, before);
  CrashPacket taken_out;
  Require(taken_out.Open(h.env(), kPacket, kFrom, kTo, now) == 0, "the packet does not open again");
  Require(taken_out.Write(PackedMessageBytes(m)) == 0, "the message cannot be started");
  taken_out.Abandon();
  if (taken_out.is_new())
    Require(!h.Exists(kPacketFile), "a packet made for the message outlives it");
  else if (was_whole)
    Require(h.ReadFile(kPacketFile) == before, "taking the message out changed the packet");
}

}  // namespace
}  // namespace lark::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static auto* h = new lark::testing::DoorHarness();
  lark::fuzz::RunOne(*h, std::string(reinterpret_cast<const char*>(data), size));
  return 0;
}
