#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/serial_line.h"

namespace lark {

// The LineOpener of this host.  Port "COM<n>" is what the setting
// LARKSPUR_COM<n> names: "stdio" (also when unset) for the door's standard
// input and output, "socket:<fd>" for an inherited connected socket, or the
// path of a serial device.  A port name that is not COM<n> is 52; a missing
// or unusable socket or device is 68.
LineOpener MakeHostLineOpener(std::function<std::string(std::string_view)> getenv);

}  // namespace lark
