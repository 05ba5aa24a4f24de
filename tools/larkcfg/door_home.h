#pragma once

// larkcfg init: a new door home from the installed defaults.
#include <iosfwd>
#include <string>

namespace lark::larkcfg {

// The shared files of an installed tree, found from this program's own
// place: ../share/larkspur (installed in bin/), or ../../share/larkspur (the
// build tree's tools/larkcfg/).  Empty when neither holds them.
std::string FindSharedFiles();

// Makes the door home `host_dir` from `shared`/home: the configuration text
// larkspur.cfg.txt with the home's DOS path (by LARKSPUR_DRIVES, `drives`)
// written in, LKSP.CFG compiled from it, and the side and display files.
// Nothing is written when any of them exists already.  Reports each file
// made on `out`; false with the reason in `error`.
bool InitDoorHome(const std::string& host_dir, const std::string& shared, const std::string& drives,
                  std::ostream& out, std::string* error);

}  // namespace lark::larkcfg
