/*
 * Turns a COM port name into an open line transport. The port name selects an environment
 * variable, whose text is parsed into a kind, a target and a telnet flag; the kind decides what is
 * opened, and the flag adds a telnet layer on top. Failures come back as DOS error numbers.
 */
#include "platform/host_line_opener.h"

#include <fcntl.h>
#include <sys/stat.h>

#include "platform/dos_error.h"
#include "platform/line_transports.h"
#include "platform/telnet_transport.h"
#include "platform/text.h"

namespace lark {

namespace {

// F_GETFD changes nothing and fails when the number is not an open descriptor.
bool IsOpenDescriptor(int fd) { return fcntl(fd, F_GETFD) != -1; }

int OpenSocket(std::string_view number, std::unique_ptr<LineTransport>* transport) {
  if (!IsPlainNumber(number)) return kDeviceUnavailable;
  const int fd = static_cast<int>(DecimalValue(number));
  struct stat st;
  // The number must name a descriptor this process already holds; a closed one, or one open on a
  // file or pipe, gives 68.
  if (fstat(fd, &st) != 0 || !S_ISSOCK(st.st_mode)) return kDeviceUnavailable;
  *transport = std::make_unique<SocketTransport>(fd);
  return kOk;
}

int OpenStream(const LineSetting& setting, std::unique_ptr<LineTransport>* transport) {
  switch (setting.kind) {
    case LineSetting::Kind::kStdio:
      if (!IsOpenDescriptor(0) || !IsOpenDescriptor(1)) return kDeviceUnavailable;
      *transport = std::make_unique<StdioTransport>(0, 1);
      return kOk;
    case LineSetting::Kind::kSocket: return OpenSocket(setting.target, transport);
    case LineSetting::Kind::kDevice: break;
  }
  return SerialDeviceTransport::Open(setting.target, transport);
}

int OpenPort(const std::function<std::string(std::string_view)>& getenv,
             const TelnetCodec::Note& note, std::string_view com_port,
             std::unique_ptr<LineTransport>* transport) {
  // The name is checked before the environment is read, so a bad port name gives 52 whatever
  // variables are set.
  if (!IsComPortName(UpperCase(Trim(com_port)))) return kBadFileName;
  const LineSetting setting = ParseLineSetting(getenv(LineSettingName(com_port)));
  const int error = OpenStream(setting, transport);
  // The telnet layer takes ownership of the opened transport and replaces it in the caller's
  // pointer; after an error there is nothing to wrap.
  if (error == kOk && setting.telnet)
    *transport = std::make_unique<TelnetTransport>(std::move(*transport), note);
  return error;
}

bool HasPrefix(std::string_view text, std::string_view prefix) {
  return EqualsIgnoreCase(Left(text, static_cast<int64_t>(prefix.size())), prefix);
}

}  // namespace

// "TELNET:7" gives a socket with target "7" and telnet on, while plain "telnet" means standard
// input and output with telnet. Text matching no form is taken as a device name. Targets are not
// checked here but on opening.
LineSetting ParseLineSetting(std::string_view setting) {
  const std::string text = Trim(setting);
  constexpr std::string_view kSocketPrefix = "socket:";
  constexpr std::string_view kTelnetPrefix = "telnet:";
  if (text.empty() || EqualsIgnoreCase(text, "stdio")) return {LineSetting::Kind::kStdio, ""};
  if (EqualsIgnoreCase(text, "telnet")) return {LineSetting::Kind::kStdio, "", true};
  if (HasPrefix(text, kSocketPrefix))
    return {LineSetting::Kind::kSocket, text.substr(kSocketPrefix.size())};
  if (HasPrefix(text, kTelnetPrefix))
    return {LineSetting::Kind::kSocket, text.substr(kTelnetPrefix.size()), true};
  return {LineSetting::Kind::kDevice, text};
}

// " com1 " gives "LARKSPUR_COM1".
std::string LineSettingName(std::string_view com_port) {
  return "LARKSPUR_" + UpperCase(Trim(com_port));
}

LineOpener MakeHostLineOpener(std::function<std::string(std::string_view)> getenv,
                              TelnetCodec::Note note) {
  // The closure owns both callables, so it can outlive this call, and it reads the setting afresh
  // at each opening.
  return [getenv = std::move(getenv), note = std::move(note)](
             std::string_view com_port, std::unique_ptr<LineTransport>* transport) {
    return OpenPort(getenv, note, com_port, transport);
  };
}

}  // namespace lark
