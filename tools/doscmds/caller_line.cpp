/*
 * Opens the serial device set for a COM port and tells whether the caller is still there. Without
 * a device setting the line stays on standard input and output, and CarrierLost handles both
 * kinds.
 */
#include "caller_line.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <limits>

#include "platform/host_line_opener.h"
#include "platform/line_transports.h"

namespace lark::doscmds {

// Only a device opened here is owned; input and output are the same descriptor or borrowed ones.
CallerLine::~CallerLine() {
  if (device >= 0) close(device);
}

int OpenCallerLine(int port, long speed, const HostSettings& getenv, CallerLine* line,
                   std::string* error) {
  const std::string name = LineSettingName("COM" + std::to_string(port));
  const LineSetting setting = ParseLineSetting(getenv(name));
  if (setting.kind != LineSetting::Kind::kDevice) return 0;
  const std::string& path = setting.target;
  // O_NONBLOCK keeps open from waiting for carrier and is cleared below so that later reads block.
  int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    *error = "cannot open " + path + " (" + name + "): " + std::strerror(errno);
    return 1;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  termios tio{};
  speed_t code;
  const long baud = std::min<long>(speed, std::numeric_limits<int32_t>::max());
  // If the speed cannot be set, the line keeps its current one and opening still succeeds.
  if (TermiosSpeedFor(static_cast<int32_t>(baud), &code) && tcgetattr(fd, &tio) == 0) {
    cfsetispeed(&tio, code);
    cfsetospeed(&tio, code);
    tcsetattr(fd, TCSANOW, &tio);
  }
  line->device = line->input = line->output = fd;
  return 0;
}

bool CarrierLost(const CallerLine& line) {
  if (line.device >= 0) {
    int status = 0;
    if (ioctl(line.device, TIOCMGET, &status) == 0 && !(status & TIOCM_CAR)) return true;
  }
  pollfd p{line.input, POLLIN | POLLRDHUP, 0};
  if (poll(&p, 1, 0) <= 0) return false;
  if (p.revents & (POLLHUP | POLLERR | POLLNVAL | POLLRDHUP)) return true;
  // A socket at end of file reads as ready with nothing to read.
  char byte;
  // MSG_PEEK leaves a waiting byte for the real reader. On anything but a socket recv fails with
  // -1, which does not count as lost.
  return (p.revents & POLLIN) && recv(line.input, &byte, 1, MSG_PEEK | MSG_DONTWAIT) == 0;
}

}  // namespace lark::doscmds
