// libFuzzer target: any bytes as the nodelist text of `larknode compile`.
// A text the compiler takes lists back to lines that compile to the same
// files, and every node the door finds by address in them is one the text
// listed at that address.
#include <cstdint>
#include <string>

#include "fuzz/nodelist_checks.h"
#include "nodelist_compiler.h"

namespace lark::fuzz {
namespace {

void RunOne(const std::string& text) {
  static auto* h = new testing::DoorHarness();
  larknode::CompiledNodelist files, again;
  std::string error, listing;
  if (!larknode::CompileNodelist(text, &files, &error)) {
    Require(!error.empty(), "a refused nodelist without its reason");
    return;
  }
  Require(larknode::ListNodelist(files, &listing, &error), "the compiled files do not list");
  Require(larknode::CompileNodelist(listing, &again, &error), "the listing does not compile");
  // The bytes may differ only where a name or phone ended in NULs, which
  // the door reads as padding: the same index and the same listing.
  std::string relisted;
  Require(larknode::ListNodelist(again, &relisted, &error), "the recompiled files do not list");
  Require(again.index == files.index && relisted == listing,
          "compile -> list -> compile changed the files");
  CheckLookups(*h, files.index, files.data, "SMITH");
}

}  // namespace
}  // namespace lark::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  lark::fuzz::RunOne(std::string(reinterpret_cast<const char*>(data), size));
  return 0;
}
