#pragma once

#include <string>
#include <string_view>
#include <vector>

// Pure DOS path handling: no file system is touched here.
namespace lark {

// A DOS path as written: an optional drive letter, whether it starts at the
// root, and its components ("." and ".." kept, empty ones dropped).  Both
// "\" and "/" separate.
struct DosPath {
  char drive = 0;       // upper-case letter; 0 when the path names no drive
  bool rooted = false;  // begins with a separator
  std::vector<std::string> parts;
};

DosPath ParseDosPath(std::string_view text);

// The directory components (below the drive root) that `path` names, taking
// `base` (the current directory of that drive) when the path is not rooted.
// "." stays, ".." goes up one level but never above the root.
std::vector<std::string> NormalizeDosParts(const DosPath& path,
                                           const std::vector<std::string>& base);

// "C:\BBS\NODE1" for drive C and {"BBS", "NODE1"}; "C:\" for the root.
std::string DosPathText(char drive, const std::vector<std::string>& parts);

// Splits a path before its last component: "C:\BBS\*.NDX" gives "C:\BBS\"
// and "*.NDX"; "C:*.NDX" gives "C:" and "*.NDX"; "*.NDX" gives "" and
// "*.NDX".  The directory part is itself a DOS path.
void SplitDosLeaf(std::string_view path, std::string_view* directory, std::string_view* leaf);

}  // namespace lark
