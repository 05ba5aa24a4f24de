// A child program's output to a caller on a pseudo-terminal line, relayed
// by the door through a socket pair (as transfers on a terminal line run),
// beside the raw cost of the same child writing the same bytes to the
// terminal itself.  The far end reads everything, as a caller's terminal
// program does.
#include <benchmark/benchmark.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <thread>

#include "platform/child_process.h"
#include "platform/dos_error.h"

namespace lark {
namespace {

constexpr int64_t kBytes = 16 * 1024 * 1024;

void ChildOutputToTerminal(benchmark::State& state, bool relay) {
  for (auto _ : state) {
    int master = -1, slave = -1;
    if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) {
      state.SkipWithError("no pseudo-terminal");
      return;
    }
    termios t;
    tcgetattr(slave, &t);
    cfmakeraw(&t);
    tcsetattr(slave, TCSANOW, &t);
    int64_t received = 0;
    std::thread caller([&] {
      char buffer[65536];
      while (received < kBytes) {
        pollfd p{master, POLLIN, 0};
        if (poll(&p, 1, 5000) <= 0) return;
        const ssize_t n = read(master, buffer, sizeof buffer);
        if (n <= 0) return;
        received += n;
      }
    });
    ChildProgram child;
    child.command = "head -c " + std::to_string(kBytes) + " /dev/zero";
    child.stdin_fd = child.stdout_fd = slave;
    child.relay_terminal = relay;
    int status = 0;
    if (RunChildProcess(child, &status) != kOk) state.SkipWithError("child not started");
    caller.join();
    close(master);
    close(slave);
    if (received != kBytes) state.SkipWithError("bytes lost");
  }
  state.SetBytesProcessed(state.iterations() * kBytes);
}

void BM_ChildWritesTheTerminalItself(benchmark::State& state) {
  ChildOutputToTerminal(state, false);
}
void BM_ChildRelayedToTheTerminal(benchmark::State& state) { ChildOutputToTerminal(state, true); }

BENCHMARK(BM_ChildWritesTheTerminalItself)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ChildRelayedToTheTerminal)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace lark
