// libFuzzer target: any bytes as the TODOOR.EXT of a reply packet.  The
// changes read from it are written back as lines that read the same, and
// carrying them out on the reply-run board leaves the caller's stored
// conferences what the call holds in memory.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "reply/reply_run_fixture.h"
#include "reply/todoor_ext.h"

namespace lark::replytest {
namespace {

std::string LineOf(const ToDoorChange& change) {
  if (change.kind == ToDoorChange::Kind::kArea)
    return "AREA " + std::to_string(change.conference) + " " + change.flags + "\r\n";
  return "RESET " + std::to_string(change.conference) +
         (change.count < 0 ? "" : " " + std::to_string(change.count)) + "\r\n";
}

bool Same(const ToDoorChange& a, const ToDoorChange& b) {
  return a.kind == b.kind && a.conference == b.conference && a.flags == b.flags &&
         a.count == b.count;
}

// The reply-run board of the tests, set up outside a test.
class FuzzBoard : public ReplyRunTest {
 public:
  FuzzBoard() { SetUp(); }
  void TestBody() override {}

  void RunOne(const std::string& bytes) {
    const std::vector<ToDoorChange> changes = ParseToDoorExt(bytes);
    std::string written;
    for (const ToDoorChange& change : changes) written += LineOf(change);
    const std::vector<ToDoorChange> again = ParseToDoorExt(written);
    bool same = again.size() == changes.size();
    for (size_t i = 0; same && i < changes.size(); ++i) same = Same(again[i], changes[i]);
    fuzz::Require(same, "the changes written back read otherwise");

    if (++runs_ % 200 == 0) h.line->output.clear();
    h.WriteFile("DOOR/TODOOR.EXT", bytes);
    try {
      ApplyToDoorExt();
    } catch (const DoorExit&) {
      // Leaving the door (a lost carrier, say) is an allowed end.
    }
    const ConferenceBitmap held = Profile().ActiveFlags;
    LoadDoorUser();
    fuzz::Require(Profile().ActiveFlags == held, "the stored conferences differ from the call's");
  }

 private:
  int runs_ = 0;
};

}  // namespace
}  // namespace lark::replytest

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return lark::fuzz::RunOnBoard<lark::replytest::FuzzBoard>(data, size);
}
