#pragma once

// The options of every whole-door benchmark: where the tools and the cached
// boards are, the doors to run (LABEL=PATH, one or more) and the runs of each.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace lark::bench {

struct Door {
  std::string label, path;
};

struct DoorOptions {
  std::string tools, cache;
  std::vector<Door> doors;
  int runs = 3;

  // Takes --tools, --cache, --door or --runs; false for another key.
  bool Take(const std::string& key, const std::string& value) {
    namespace fs = std::filesystem;
    if (key == "--tools") {
      tools = fs::absolute(value).string();
    } else if (key == "--cache") {
      cache = fs::absolute(value).string();
    } else if (key == "--runs") {
      runs = std::max(1, std::atoi(value.c_str()));
    } else if (key == "--door" && value.find('=') != std::string::npos) {
      doors.push_back({value.substr(0, value.find('=')),
                       fs::absolute(value.substr(value.find('=') + 1)).string()});
    } else {
      return false;
    }
    return true;
  }
  bool Complete() const { return !tools.empty() && !cache.empty() && !doors.empty(); }
};

}  // namespace lark::bench
