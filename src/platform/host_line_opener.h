#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/serial_line.h"
#include "platform/telnet_codec.h"

namespace lark {

// What a LARKSPUR_COM<n> setting names (blanks around it do not count):
// blank or "stdio" in any case the standard input and output, "socket:<fd>"
// (the prefix in any case) an inherited connected socket, "telnet" and
// "telnet:<fd>" the same two as telnet connections, anything else the path of
// a serial device.
struct LineSetting {
  enum class Kind { kStdio, kSocket, kDevice };
  Kind kind = Kind::kStdio;
  std::string target;  // the socket's number as written, or the device path
  bool telnet = false;
};
LineSetting ParseLineSetting(std::string_view setting);

// The host setting for a port name such as "com1": "LARKSPUR_COM1".
std::string LineSettingName(std::string_view com_port);

// The LineOpener of this host.  Port "COM<n>" is what the setting
// LARKSPUR_COM<n> names: "stdio" (also when unset) for the door's standard
// input and output, "socket:<fd>" for an inherited connected socket, "telnet"
// or "telnet:<fd>" for either as a telnet connection, or the path of a serial
// device.  A port name that is not COM<n> is 52; a missing or unusable socket
// or device is 68.  A telnet line tells `note` what the caller's client
// reports of itself (terminal type, window size).
LineOpener MakeHostLineOpener(std::function<std::string(std::string_view)> getenv,
                              TelnetCodec::Note note = nullptr);

}  // namespace lark
