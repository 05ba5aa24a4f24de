/*
 * Compares CaseVariants with hand-written lists, in which capitals sort before small letters and
 * digits or dashes stay put.
 */
#include "platform/case_variants.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lark {
namespace {

TEST(CaseVariantsTest, EverySpellingInByteOrderOrNoneForLongNames) {
  struct Case {
    // Each letter doubles the list: three give 8 spellings, while the seven of NOTE.TXT would give
    // 128 and are refused with nothing added.
    const char* name;
    bool answered;
    std::vector<std::string> spellings;
  } cases[] = {
      {"12.MSG",
       true,
       {"12.MSG", "12.MSg", "12.MsG", "12.Msg", "12.mSG", "12.mSg", "12.msG", "12.msg"}},
      {"7.msg", true, {"7.MSG", "7.MSg", "7.MsG", "7.Msg", "7.mSG", "7.mSg", "7.msG", "7.msg"}},
      {"123", true, {"123"}},
      {"a-1", true, {"A-1", "a-1"}},
      {"NOTE.TXT", false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> spellings;
    EXPECT_EQ(CaseVariants(c.name, &spellings), c.answered);
    EXPECT_EQ(spellings, c.spellings);
  }
}

}  // namespace
}  // namespace lark
