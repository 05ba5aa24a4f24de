#pragma once

// What the tests of the stream lines do on the caller's side of a line: read
// what the door sent, and poll a transport until the bytes they sent arrive.
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <string>

#include "platform/serial_line.h"

namespace lark {

// Reads what a descriptor has within a short while.
inline std::string ReadSome(int fd, int wait_ms = 200) {
  std::string out;
  while (true) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, out.empty() ? wait_ms : 20) <= 0) break;
    char buffer[512];
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0) break;
    out.append(buffer, static_cast<size_t>(n));
  }
  return out;
}

// Polls the transport until `expected` bytes came or a second passed.
inline std::string PollFor(LineTransport& t, size_t expected) {
  std::string got;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
  while (got.size() < expected && std::chrono::steady_clock::now() < deadline) {
    t.Poll(&got);
    if (got.size() < expected) usleep(1000);
  }
  return got;
}

}  // namespace lark
