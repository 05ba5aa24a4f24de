#pragma once

#include <string>
#include <string_view>
#include <vector>

// The spellings of a name in every letter case, so that a folder can be
// asked for each of them directly instead of being read whole: a message
// file's name ("1234.MSG") has three letters, eight spellings.
namespace lark {

// Names with more letters than this are looked for in a reading of the
// folder: their spellings would outnumber its entries.
inline constexpr size_t kMaxCaseVariantLetters = 4;

// Every spelling of `name` that differs from it in the case of ASCII letters
// only, `name` itself included, in byte order; false (nothing filled in)
// when it has more than kMaxCaseVariantLetters letters.
bool CaseVariants(std::string_view name, std::vector<std::string>* variants);

}  // namespace lark
