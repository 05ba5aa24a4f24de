#pragma once

#include <poll.h>
#include <unistd.h>

#include <string>

namespace lark {

// Everything waiting in a pipe or socket, without blocking.
inline std::string Drain(int fd) {
  std::string out;
  char buffer[256];
  for (;;) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 0) <= 0 || (p.revents & POLLIN) == 0) return out;
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0) return out;
    out.append(buffer, static_cast<size_t>(n));
  }
}

}  // namespace lark
