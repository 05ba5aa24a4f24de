/*
 * Sorts command-line words into positional arguments and options, and holds the helpers that
 * commands use to read numbers and report refusals. ParseArguments fills an Arguments object, and
 * commands then query it by option name. Values stay text until ParseNumber checks them.
 */
#include "tool_options.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <iostream>

namespace lark::rbbstool {

std::string Arguments::Get(const std::string& name, const std::string& fallback) const {
  auto it = options.find(name);
  // When an option repeats, find may give any of its values; All returns them in the order given.
  return it == options.end() ? fallback : it->second;
}

std::vector<std::string> Arguments::All(const std::string& name) const {
  std::vector<std::string> values;
  auto [begin, end] = options.equal_range(name);
  for (auto it = begin; it != end; ++it) values.push_back(it->second);
  return values;
}

bool ParseArguments(int argc, char** argv, int first, const std::vector<std::string>& switches,
                    Arguments* args, std::string* error) {
  for (int i = first; i < argc; ++i) {
    std::string word = argv[i];
    // A lone "--" and words with a single dash, such as "-", count as positional.
    if (word.rfind("--", 0) != 0 || word.size() == 2) {
      args->positional.push_back(word);
      continue;
    }
    std::string name = word.substr(2);
    if (std::find(switches.begin(), switches.end(), name) != switches.end()) {
      args->options.emplace(name, "");
      continue;
    }
    if (i + 1 >= argc) {
      *error = "option --" + name + " needs a value";
      return false;
    }
    // The next word is taken whatever it looks like, so "--security -5" works.
    args->options.emplace(name, argv[++i]);
  }
  return true;
}

int Fail(const std::string& message) {
  std::cerr << "rbbstool: " << message << "\n";
  return 1;
}

bool ParseNumber(const std::string& text, long low, long high, long* value) {
  if (text.empty()) return false;
  char* end = nullptr;
  errno = 0;
  long v = std::strtol(text.c_str(), &end, 10);
  // Refuses overflow through errno and trailing characters, as in "12x", through *end. *value is
  // then left alone.
  if (errno != 0 || *end != '\0' || v < low || v > high) return false;
  *value = v;
  return true;
}

}  // namespace lark::rbbstool
