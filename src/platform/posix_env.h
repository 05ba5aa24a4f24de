#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/env.h"

namespace lark {

// Which host directory each DOS drive letter stands for, as given in
// LARKSPUR_DRIVES: "C=/srv/bbs;D=/srv/files".
struct DriveMap {
  struct Drive {
    char letter = 'C';  // upper case
    std::string root;   // absolute host path without a trailing "/"
  };
  std::vector<Drive> drives;  // in the order given

  // The drive for a letter (either case), or nullptr when unmapped.
  const Drive* Find(char letter) const;
};

// The map used when LARKSPUR_DRIVES is unset or blank.
inline constexpr std::string_view kDefaultDriveMap = "C=/";

// Parses the drive map text; blank text gives the default map.  Bad text is
// kBadFileName with the reason in `message`.
[[nodiscard]] int ParseDriveMap(std::string_view text, DriveMap* map, std::string* message);

// An Env on the host's files.  The current drive and directory at start are
// `host_cwd` (the process's working directory when empty) expressed on the
// drive whose root is its longest prefix, or the first drive's root when no
// drive holds it.  Returns nullptr with *error set when the map is empty or
// `host_cwd` is not absolute.
std::unique_ptr<Env> NewPosixEnv(const DriveMap& drives, const std::string& host_cwd, int* error);

}  // namespace lark
