/*
 * Breaks a line into words by searching for each next blank; only the space character separates,
 * so a tab stays inside its word.
 */
#include "profile/input_words.h"

namespace lark {

std::vector<std::string> SplitAtBlanks(std::string_view line) {
  std::vector<std::string> words;
  size_t start = 0;
  while (start < line.size()) {
    size_t blank = line.find(' ', start);
    if (blank == std::string_view::npos) blank = line.size();
    if (blank > start) words.emplace_back(line.substr(start, blank - start));
    start = blank + 1;
  }
  return words;
}

}  // namespace lark
