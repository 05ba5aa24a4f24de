// libFuzzer target: any bytes as a reply file, run through the reply run
// into scratch message bases.  A crash, a hang, a sanitizer report or a base
// that a reader of the BBS's layout misreads afterwards is a finding.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "fuzz/fuzz_check.h"
#include "reply/reply_run_fixture.h"

namespace lark::replytest {
namespace {

// The reply-run board of the tests, set up outside a test.
class FuzzBoard : public ReplyRunTest {
 public:
  FuzzBoard() { SetUp(); }
  void TestBody() override {}

  void RunOne(const std::string& bytes) {
    if (++runs_ % 200 == 0) {  // keep the scratch bases small
      h.WriteFile("BBS/MAINM.DEF", EmptyBase());
      h.WriteFile("BBS/TECHM.DEF", EmptyBase());
      h.WriteFile("DOOR/LKSP1.LOG", "");
    }
    h.line->output.clear();
    h.WriteFile("DOOR/TESTBBS.MSG", bytes);
    std::unique_ptr<File> file;
    if (Files().OpenFile("TESTBBS.MSG", OpenMode::kBinary, &file) != 0) std::abort();
    try {
      ProcessReplyMessages(*file);
    } catch (const DoorExit&) {
      // Leaving the door (a lost carrier, say) is an allowed end.
    }
    CheckIntact("BBS/MAINM.DEF");
    CheckIntact("BBS/TECHM.DEF");
  }

 private:
  void CheckIntact(const std::string& base) {
    const std::string bytes = h.ReadFile(base);
    std::string problem;
    auto messages = postcheck::WalkByCheckpoint(bytes, &problem);
    postcheck::StoredCheckpoint c = postcheck::CheckpointOf(bytes);
    bool numbered = c.highest == static_cast<int64_t>(messages.size());
    for (size_t i = 0; numbered && i < messages.size(); ++i) {
      numbered = messages[i].number == static_cast<int64_t>(i) + 1;
    }
    if (problem.empty() && numbered && bytes.size() == static_cast<size_t>(c.next_free - 1) * 128)
      return;
    std::fprintf(stderr, "damaged base %s: %s\n", base.c_str(), problem.c_str());
    std::abort();
  }

  int runs_ = 0;
};

}  // namespace
}  // namespace lark::replytest

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return lark::fuzz::RunOnBoard<lark::replytest::FuzzBoard>(data, size);
}
