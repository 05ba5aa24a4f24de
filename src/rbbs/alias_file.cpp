/*
 * Turns the raw text of an alias file into a list of name and alias pairs. The file is read whole,
 * the text is cut into items, and the items are taken two by two, so one item too many or too few
 * shifts all the pairs after it. Both halves of a pair are normalised here, which lets a lookup
 * compare names exactly.
 */
#include "rbbs/alias_file.h"

#include <memory>

#include "platform/env.h"
#include "platform/text.h"
#include "session/file_open.h"

namespace lark {

namespace {

constexpr char kQuote = '"';
constexpr char kEndOfFile = 0x1A;

bool EndsItem(char c) { return c == ',' || c == '\r' || c == '\n'; }

std::string Key(std::string_view item) { return UpperCase(TrimFieldRight(item)); }

int ReadWhole(File& file, std::string* text) {
  int64_t size = 0;
  int error = file.Size(&size);
  if (error != kOk) return error;
  return file.ReadAt(0, static_cast<size_t>(size), text);
}

}  // namespace

// The text `"DOE, J",JD` gives the items `DOE, J` and `JD`, as a comma inside quotes does not
// separate. `A,,B` gives A, an empty item and B.
std::vector<std::string> SplitAliasItems(std::string_view text) {
  const size_t end_mark = text.find(kEndOfFile);
  if (end_mark != std::string_view::npos) text = text.substr(0, end_mark);
  std::vector<std::string> items;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && text[i] == ' ') ++i;
    if (i < text.size() && (text[i] == '\r' || text[i] == '\n')) {
      ++i;  // a line end that ends no item (an empty line, CR LF)
      continue;
    }
    std::string item;
    if (i < text.size() && text[i] == kQuote) {
      const size_t close = text.find(kQuote, i + 1);
      // Without a closing quote the item runs to the end of the text.
      const size_t stop = close == std::string_view::npos ? text.size() : close;
      item = std::string(text.substr(i + 1, stop - i - 1));
      i = stop == text.size() ? stop : stop + 1;
      // Anything between the closing quote and the separator is dropped.
      while (i < text.size() && !EndsItem(text[i])) ++i;
    } else {
      const size_t start = i;
      while (i < text.size() && !EndsItem(text[i])) ++i;
      item = TrimRight(text.substr(start, i - start));
    }
    items.push_back(item);
    // Only a comma is consumed here; a line end stays for the next pass to skip.
    if (i < text.size() && text[i] == ',') ++i;
  }
  return items;
}

std::vector<AliasPair> AliasPairsOf(std::string_view text) {
  const std::vector<std::string> items = SplitAliasItems(text);
  std::vector<AliasPair> pairs;
  for (size_t i = 0; i + 1 < items.size(); i += 2) {
    pairs.push_back(AliasPair{Key(items[i]), Key(items[i + 1])});
  }
  return pairs;
}

bool ReadAliasPairs(std::string_view path, std::vector<AliasPair>* pairs) {
  // Cleared first, so a failed open or read leaves an empty list.
  pairs->clear();
  std::unique_ptr<File> file;
  if (OpenByMode(path, "I", &file) != kOk) return false;
  std::string text;
  if (ReadWhole(*file, &text) != kOk) return false;
  *pairs = AliasPairsOf(text);
  return true;
}

}  // namespace lark
