// The self-check of the line's raw cost (door_runs --check-line-writes, run
// by the smoke test): streams with a known number of spinner turns.
#include <cstdio>
#include <string>
#include <vector>

#include "line_raw.h"

namespace lark::bench {
namespace {

// `n` turns of the spinner as the door's output layer writes them, from
// its first turn on.
std::string SpinnerTurns(int n) {
  static const char* const kTurns[] = {"\b+", "\b-", "\b+", "\b*"};
  std::string turns;
  for (int i = 1; i <= n; ++i) turns += kTurns[i % 4];
  return turns;
}

struct LineCase {
  const char* name;
  std::string stream;
  size_t turns, writes;
};

std::vector<LineCase> Cases() {
  std::string many_turns;
  for (int i = 0; i < 5000; ++i) many_turns += SpinnerTurns(7) + "Conference " + std::to_string(i);
  return {
      {"nothing sent", "", 0, 0},
      {"text, erased characters and faces outside turns",
       "\x1b[2J\x0cWelcome, A CALLER\r\n\x1b[1;33m3 + 4 - 5 * 6\r\nabc\b \b\b \b", 0, 1},
      {"one search", "Searching " + SpinnerTurns(10) + " done\r\n", 10, 12},
      {"turns back to back, a backspace before a turn, a lone one at the end",
       'A' + SpinnerTurns(3) + "B\b" + SpinnerTurns(2) + "C\b", 5, 8},
      {"a turn first", SpinnerTurns(1) + "x", 1, 2},
      {"text longer than a large write", std::string(300000, 'x'), 0, 5},
      {"5,000 conferences searched", many_turns, 35000, 40000},
  };
}

bool CheckCase(const LineCase& c) {
  const LineWrites cut = SplitLineWrites(c.stream);
  std::string joined;
  for (std::string_view w : cut.writes) joined += w;
  std::string received;
  const double seconds = SendLikeTheDoor(cut.writes, &received);
  const bool ok = cut.spinner_turns == c.turns && cut.writes.size() == c.writes &&
                  joined == c.stream && seconds >= 0 && received == c.stream;
  std::printf(
      "%-4s %s: %zu turns (want %zu), %zu writes (want %zu), the writes %s the stream, "
      "%zu of %zu bytes received%s\n",
      ok ? "ok" : "FAIL", c.name, cut.spinner_turns, c.turns, cut.writes.size(), c.writes,
      joined == c.stream ? "are" : "are NOT", received.size(), c.stream.size(),
      received == c.stream ? "" : " (NOT the stream)");
  return ok;
}

}  // namespace

bool CheckLineWrites() {
  bool all_ok = true;
  for (const LineCase& c : Cases()) all_ok &= CheckCase(c);
  return all_ok;
}

}  // namespace lark::bench
