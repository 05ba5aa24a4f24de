#pragma once

#include <string>
#include <string_view>

namespace lark {

// Where a DOS path lies on this host, for the sysop's log lines about a
// file or folder that is not there: "'/srv/bbs/LARK/NODE1'", or "nowhere:
// drive D: is not mapped (LARKSPUR_DRIVES)".
std::string HostPlace(std::string_view dos_path);

}  // namespace lark
