#include "platform/host_line_opener.h"

#include <fcntl.h>
#include <sys/stat.h>

#include "platform/dos_error.h"
#include "platform/line_transports.h"
#include "platform/text.h"

namespace lark {

namespace {

bool IsOpenDescriptor(int fd) { return fcntl(fd, F_GETFD) != -1; }

int OpenSocket(std::string_view number, std::unique_ptr<LineTransport>* transport) {
  if (!IsPlainNumber(number)) return kDeviceUnavailable;
  const int fd = static_cast<int>(DecimalValue(number));
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISSOCK(st.st_mode)) return kDeviceUnavailable;
  *transport = std::make_unique<SocketTransport>(fd);
  return kOk;
}

int OpenPort(const std::function<std::string(std::string_view)>& getenv,
             std::string_view com_port, std::unique_ptr<LineTransport>* transport) {
  const std::string port = UpperCase(Trim(com_port));
  if (!IsComPortName(port)) return kBadFileName;
  const std::string setting = Trim(getenv("LARKSPUR_" + port));
  if (setting.empty() || EqualsIgnoreCase(setting, "stdio")) {
    if (!IsOpenDescriptor(0) || !IsOpenDescriptor(1)) return kDeviceUnavailable;
    *transport = std::make_unique<StdioTransport>(0, 1);
    return kOk;
  }
  if (EqualsIgnoreCase(Left(setting, 7), "socket:")) {
    return OpenSocket(std::string_view(setting).substr(7), transport);
  }
  return SerialDeviceTransport::Open(setting, transport);
}

}  // namespace

LineOpener MakeHostLineOpener(std::function<std::string(std::string_view)> getenv) {
  return [getenv = std::move(getenv)](std::string_view com_port,
                                      std::unique_ptr<LineTransport>* transport) {
    return OpenPort(getenv, com_port, transport);
  };
}

}  // namespace lark
