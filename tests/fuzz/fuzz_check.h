#pragma once

// What the fuzz targets share: a failed invariant is a finding (abort, so
// libFuzzer keeps the input), and an input can carry several files.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace lark::fuzz {

inline void Require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "invariant broken: %s\n", what);
  std::abort();
}

// The input cut at every "\n----\n" into the files of one case; the seeds
// keep the parts readable.  Parts past `count` are joined to the last one.
inline std::vector<std::string> SplitParts(std::string_view bytes, size_t count) {
  static constexpr std::string_view kCut = "\n----\n";
  std::vector<std::string> parts;
  while (parts.size() + 1 < count) {
    const size_t cut = bytes.find(kCut);
    if (cut == std::string_view::npos) break;
    parts.emplace_back(bytes.substr(0, cut));
    bytes.remove_prefix(cut + kCut.size());
  }
  parts.emplace_back(bytes);
  parts.resize(count);
  return parts;
}

// One input on a board set up once for the whole run (a door on test
// doubles is slow to set up): Board has RunOne(const std::string&).
template <typename Board>
int RunOnBoard(const uint8_t* data, size_t size) {
  static auto* board = new Board();
  board->RunOne(std::string(reinterpret_cast<const char*>(data), size));
  return 0;
}

}  // namespace lark::fuzz
