#pragma once

// The *.MSG echo areas of the whole-program benchmark: `areas` message
// directories of `messages` messages each (numbers 2..messages+1, 1.MSG
// being the tosser's mark), every message new to the caller.
#include <string>
#include <vector>

namespace lark::bench {

struct EchoAreas {
  int areas = 0;
  int messages = 0;  // per area
};

// The directory of area n (1-based) under a board's folder, and its
// conference name.
std::string EchoAreaName(int n);
std::string EchoAreaDir(const std::string& board_dir, int n);

// Writes the areas' message files and the caller's U.LKS membership files.
void WriteEchoAreas(const std::string& board_dir, const EchoAreas& shape,
                    const std::string& caller);

// The configuration's conference entries of the areas, numbered from
// `first_number`.
std::string EchoAreaConfig(const EchoAreas& shape, int first_number);

// Host paths of every message file of the areas.
std::vector<std::string> EchoMessageFiles(const std::string& board_dir, const EchoAreas& shape);

}  // namespace lark::bench
