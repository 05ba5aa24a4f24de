#include "platform/case_variants.h"

#include <algorithm>

namespace lark {

namespace {

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

}  // namespace

bool CaseVariants(std::string_view name, std::vector<std::string>* variants) {
  std::vector<size_t> letters;
  for (size_t i = 0; i < name.size(); ++i)
    if (IsAsciiLetter(name[i])) letters.push_back(i);
  if (letters.size() > kMaxCaseVariantLetters) return false;
  variants->clear();
  for (size_t pick = 0; pick < (size_t{1} << letters.size()); ++pick) {
    std::string spelling(name);
    for (size_t bit = 0; bit < letters.size(); ++bit) {
      char& c = spelling[letters[bit]];
      c = static_cast<char>((pick >> bit) & 1 ? c | 0x20 : c & ~0x20);
    }
    variants->push_back(std::move(spelling));
  }
  std::sort(variants->begin(), variants->end());
  return true;
}

}  // namespace lark
