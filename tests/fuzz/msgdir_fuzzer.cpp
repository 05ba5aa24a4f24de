// libFuzzer target: a message-directory conference as a tosser or another
// program may leave it: 1.MSG to 4.MSG and the index ECHOU.NDX ("\n----\n"
// between them; an empty part is a missing file).  The last byte of the
// input makes it the netmail area.  The packet's extraction reads it,
// then the index must list each message file with its key, in order, and
// the packet be whole blocks holding only messages that are there.
#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "fidonet/message/fido_message.h"
#include "fuzz/fuzz_check.h"
#include "qwk/extraction_fixture.h"
#include "rbbs/msgdir_index.h"

namespace lark::testing {
namespace {

constexpr int kFiles = 4;

class MsgDirBoard : public ExtractionTest {
 public:
  void TestBody() override {}

  void RunOne(const std::string& input) {
    const bool netmail = !input.empty() && (input.back() & 1);
    const std::vector<std::string> parts = fuzz::SplitParts(input, kFiles + 1);
    std::set<int> present;
    for (int n = 1; n <= kFiles; ++n) {
      if (parts[n - 1].empty()) continue;
      h.WriteFile("FIDO/ECHO/" + std::to_string(n) + ".MSG", parts[n - 1]);
      present.insert(n);
    }
    if (!parts[kFiles].empty()) h.WriteFile("FIDO/ECHO/ECHOU.NDX", parts[kFiles]);
    const int conference = AddEchoArea("ECHO", {}, 0, netmail);
    try {
      Run();
    } catch (const DoorExit&) {
      // Leaving the door (a lost carrier, say) is an allowed end.
    }
    CheckIndex(present, conference);
    const std::string dat = h.Exists("DOOR/MESSAGES.DAT") ? h.ReadFile("DOOR/MESSAGES.DAT") : "";
    fuzz::Require(dat.size() % 128 == 0, "MESSAGES.DAT is not whole blocks");
    int64_t blocks = 1;  // the producer block
    for (const PacketMessage& m : PacketMessages()) blocks += std::max(1, m.header.BlockCount());
    fuzz::Require(dat.empty() || blocks * 128 == static_cast<int64_t>(dat.size()),
                  "the messages' block counts do not add up to MESSAGES.DAT");
    for (const std::string& number : PacketNumbers()) {
      const bool there = !number.empty() && present.count(static_cast<int>(DecimalValue(number)));
      fuzz::Require(there, "the packet holds a message that is not in the folder");
    }
  }

 private:
  void CheckIndex(const std::set<int>& present, int conference) {
    const MsgDirPlace place = MsgDirPlaceOf(conference);
    BuildMsgDirIndex(place);
    int last = 0;
    for (const MsgDirEntry& e : ReadMsgDirIndex(place)) {
      fuzz::Require(e.number > last, "the index is out of order");
      fuzz::Require(present.count(e.number) > 0, "the index lists a missing file");
      const std::string bytes = h.ReadFile("FIDO/ECHO/" + std::to_string(e.number) + ".MSG");
      fuzz::Require(e.key == MessageKey(MsgHeader(bytes)), "an index entry has another key");
      last = e.number;
    }
    fuzz::Require(present.empty() || last == *present.rbegin(),
                  "the index does not reach the last file");
  }
};

}  // namespace
}  // namespace lark::testing

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  lark::testing::MsgDirBoard board;
  board.RunOne(std::string(reinterpret_cast<const char*>(data), size));
  return 0;
}
