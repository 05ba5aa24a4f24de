#pragma once

#include <memory>
#include <string>

#include "platform/env.h"

namespace lark::doscmds {

// The door's view of the host files, from the drive map in LARKSPUR_DRIVES
// and the current directory; nullptr with the reason in `error` when the
// map is bad.
std::unique_ptr<Env> DoorFilesFromEnvironment(std::string* error);

}  // namespace lark::doscmds
