// libFuzzer target: any bytes as the configuration text that `larkcfg
// compile` reads, and as a stored LKSP.CFG that `larkcfg dump` and the door
// read.  A text the compiler takes must survive dump -> compile byte for
// byte; a stored file's dump, when it compiles, gives the same bytes back.
#include <cstdint>
#include <string>

#include "fuzz/fuzz_check.h"
#include "session/config_text.h"

namespace lark::fuzz {
namespace {

// The dump of a file compiles back to the same file, and dumps the same.
void CheckRoundTrip(const std::string& cfg) {
  int error = 0;
  std::string message;
  const std::string text = DumpConfig(cfg, &error, &message);
  Require(error == 0, "a file the compiler wrote is refused by the dump");
  std::string again, reason;
  Require(CompileConfigText(text, "DUMP", &again, &reason) == 0, "the dump does not compile");
  Require(again == cfg, "compile -> dump -> compile changed the bytes");
}

void RunOne(const std::string& bytes) {
  std::string cfg, error;
  if (CompileConfigText(bytes, "FUZZ.TXT", &cfg, &error) == 0) {
    CheckRoundTrip(cfg);
  } else {
    Require(!error.empty() && cfg.empty(), "a refusal without its reason or with a file");
  }
  int dump_error = 0;
  std::string message;
  const std::string text = DumpConfig(bytes, &dump_error, &message);
  if (dump_error == 0) {
    // A damaged value (a PacketId that names a path, say) is dumped for the
    // sysop to mend, and refused by the compiler as by the door.
    std::string again;
    if (CompileConfigText(text, "DUMP", &again, &error) == 0)
      Require(again == bytes, "a stored file's dump compiles to other bytes");
  } else {
    Require(text.empty() && !message.empty(), "a damaged file without its reason");
  }
}

}  // namespace
}  // namespace lark::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  lark::fuzz::RunOne(std::string(reinterpret_cast<const char*>(data), size));
  return 0;
}
