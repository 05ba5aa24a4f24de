#pragma once

#include <map>
#include <string>
#include <vector>

namespace lark::rbbstool {

// Command-line words: positional arguments and "--name value" options (an
// option may repeat; "--flag" without a value where the command allows it).
struct Arguments {
  std::vector<std::string> positional;
  std::multimap<std::string, std::string> options;

  bool Has(const std::string& name) const { return options.count(name) > 0; }
  std::string Get(const std::string& name, const std::string& fallback = "") const;
  std::vector<std::string> All(const std::string& name) const;
};

// Options listed in `switches` take no value.  False with a message on a
// malformed line.
bool ParseArguments(int argc, char** argv, int first, const std::vector<std::string>& switches,
                    Arguments* args, std::string* error);

// Prints "rbbstool: " and the message on standard error; returns the exit
// status of a refused command.
int Fail(const std::string& message);

// A whole decimal number within [low, high]; false otherwise.
bool ParseNumber(const std::string& text, long low, long high, long* value);

}  // namespace lark::rbbstool
