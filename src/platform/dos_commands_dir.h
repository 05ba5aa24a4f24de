#pragma once

#include <string>

namespace lark {

// The host directory holding the door's compatibility commands (PKZIP,
// PKUNZIP, ARJ, LHA, PKARC, PKXARC, DSZ, VER), which every child program finds
// first on its PATH:
//   1. LARKSPUR_DOSCMDS, when set and not empty;
//   2. "doscmds" beside the larkspur executable (an installed door);
//   3. "tools/doscmds" beside it (the build tree, where the commands are
//      built under the binary directory next to the door).
// When neither directory exists the first is answered; the children then find
// only the host's own commands.
std::string DosCommandsDirectory();

// The same choice for a given override and executable directory.
std::string ChooseDosCommandsDirectory(const std::string& override_dir,
                                       const std::string& executable_dir);

}  // namespace lark
