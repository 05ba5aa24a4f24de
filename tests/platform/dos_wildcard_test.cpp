/*
 * Checks DOS file matching, where the name and the extension are compared as two parts and letter
 * case does not count. A "*" takes the rest of its own part and stops at the dot. HasDosWildcards
 * tells a pattern from a plain name.
 */
#include "platform/dos_wildcard.h"

#include <gtest/gtest.h>

namespace lark {
namespace {

TEST(DosWildcardTest, MatchesNameAndExtensionSeparately) {
  struct Case {
    const char* pattern;
    const char* name;
    bool matches;
  } cases[] = {
      {"*.*", "MESSAGES.DAT", true},
      {"*.*", "NEWS", true},
      {"*.*", "a.b.c", true},
      {"*.NDX", "001.NDX", true},
      {"*.NDX", "personal.ndx", true},
      {"*.NDX", "001.NDXX", false},
      {"*.NDX", "NDX", false},
      {"*.DAT", "CONTROL.DAT", true},
      {"*.DAT", "CONTROL.DAT.BAK", false},
      {"BLT-*.*", "BLT-1.10", true},
      {"BLT-*.*", "blt-0.1", true},
      {"BLT-*.*", "BLT-", true},
      {"BLT-*.*", "BULLETIN.1", false},
      {"???LOG", "SESLOG", true},
      {"???LOG", "seslog", true},
      {"???LOG", "ABLOG", false},  // "?" is not optional in the middle
      {"???LOG", "ABCDLOG", false},
      {"???LOG", "SESLOG.TXT", false},  // no dot: no extension
      {"*.MSG", "1.MSG", true},
      {"*.MSG", "1.MSGX", false},
      {"*", "NEWS", true},
      {"*", "NEWS.TXT", false},
      {"FILE?.TXT", "FILE.TXT", true},  // trailing "?" matches nothing
      {"FILE?.TXT", "FILE1.TXT", true},
      {"FILE?.TXT", "FILE12.TXT", false},
      {"*.?", "A.", true},
      {"*.?", "A.B", true},
      {"*.?", "A.BC", false},
      {"A*B.TXT", "AXYZ.TXT", true},  // text after "*" in a part is ignored
      {"DOOR.ID", "door.id", true},
      {"DOOR.ID", "DOOR.IDX", false},
      {"R??", "R", true},
      {"X.R??", "X.REP", true},
      {"X.R??", "X.QWK", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MatchesDosWildcard(c.pattern, c.name), c.matches) << c.pattern << " vs " << c.name;
  }
}

TEST(DosWildcardTest, RecognisesWildcards) {
  EXPECT_TRUE(HasDosWildcards("*.NDX"));
  EXPECT_TRUE(HasDosWildcards("???LOG"));
  EXPECT_FALSE(HasDosWildcards("DOOR.ID"));
}

}  // namespace
}  // namespace lark
