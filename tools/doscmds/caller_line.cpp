#include "caller_line.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace lark::doscmds {

namespace {

speed_t TermiosSpeed(long speed) {
  switch (speed) {
    case 300: return B300;
    case 1200: return B1200;
    case 2400: return B2400;
    case 4800: return B4800;
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 115200: return B115200;
    default: return B0;
  }
}

}  // namespace

CallerLine::~CallerLine() {
  if (device >= 0) close(device);
}

int OpenCallerLine(int port, long speed, CallerLine* line, std::string* error) {
  std::string name = "LARKSPUR_COM" + std::to_string(port);
  const char* value = std::getenv(name.c_str());
  std::string setting = value ? value : "";
  if (setting.empty() || setting == "stdio" || setting.rfind("socket:", 0) == 0) return 0;
  int fd = open(setting.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    *error = "cannot open " + setting + " (" + name + "): " + std::strerror(errno);
    return 1;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  termios tio{};
  if (speed > 0 && TermiosSpeed(speed) != B0 && tcgetattr(fd, &tio) == 0) {
    cfsetispeed(&tio, TermiosSpeed(speed));
    cfsetospeed(&tio, TermiosSpeed(speed));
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
  return (p.revents & POLLIN) && recv(line.input, &byte, 1, MSG_PEEK | MSG_DONTWAIT) == 0;
}

}  // namespace lark::doscmds
