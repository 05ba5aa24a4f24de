#pragma once

#include <string>

namespace lark {

// The host directory holding the door's compatibility commands (PKZIP,
// PKUNZIP, ARJ, LHA, PKARC, PKXARC, DSZ, VER), which every child program finds
// first on its PATH:
//   1. LARKSPUR_DOSCMDS, when set and not empty;
//   2. "doscmds" beside the larkspur executable (a door copied with them);
//   3. "../libexec/larkspur/doscmds" from it (the installed tree, the door
//      in bin/);
//   4. "tools/doscmds" beside it (the build tree, where the commands are
//      built under the binary directory next to the door).
// When none of these exists the installed place is answered; the children
// then find only the host's own commands.
std::string DosCommandsDirectory();

// The same choice for a given override and executable directory.
std::string ChooseDosCommandsDirectory(const std::string& override_dir,
                                       const std::string& executable_dir);

}  // namespace lark
