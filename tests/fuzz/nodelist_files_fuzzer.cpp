// libFuzzer target: any bytes as the compiled nodelist files the door reads
// (LKSPNODE.DIX, "\n----\n", LKSPNODE.DAT, "\n----\n", a sysop name to
// search for).  The lookups hold what they must on any files, and a listing
// of them that compiles settles after one compile.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/nodelist_checks.h"
#include "nodelist_compiler.h"

namespace lark::fuzz {
namespace {

void RunOne(const std::string& input) {
  static auto* h = new testing::DoorHarness();
  const std::vector<std::string> parts = SplitParts(input, 3);
  larknode::CompiledNodelist files{parts[0], parts[1]};
  CheckLookups(*h, files.index, files.data, parts[2]);

  std::string listing, error;
  if (!larknode::ListNodelist(files, &listing, &error)) return;
  larknode::CompiledNodelist again;
  std::string relisted;
  // Files from elsewhere may list what the compiler refuses (a zone twice,
  // a negative node number) or blanks it trims (around a phone number):
  // once compiled, the listing is the compiler's own and stays the same.
  if (!larknode::CompileNodelist(listing, &again, &error)) return;
  Require(larknode::ListNodelist(again, &listing, &error), "the compiled listing does not list");
  Require(larknode::CompileNodelist(listing, &again, &error), "the listing does not compile");
  Require(larknode::ListNodelist(again, &relisted, &error), "the compiled listing does not list");
  Require(relisted == listing, "list -> compile -> list changed the listing");
}

}  // namespace
}  // namespace lark::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  lark::fuzz::RunOne(std::string(reinterpret_cast<const char*>(data), size));
  return 0;
}
