/*
 * Copies a text in one pass, putting a value in place of each macro.
 */
#include "profile/macro_text.h"

namespace lark {

std::string ReplaceMacro(std::string_view text, std::string_view macro, std::string_view value) {
  // An empty macro would be found at start again and again without moving on, and the loop would
  // never end.
  if (macro.empty()) return std::string(text);
  std::string out;
  size_t start = 0;
  while (true) {
    size_t at = text.find(macro, start);
    if (at == std::string_view::npos) break;
    out.append(text.substr(start, at - start));
    out.append(value);
    start = at + macro.size();
  }
  out.append(text.substr(start));
  return out;
}

}  // namespace lark
