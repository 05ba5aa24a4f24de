/*
 * Checks that an archive's type is told from its leading bytes, first on byte strings in memory
 * and then on files of a temporary door.
 */
#include "qwk/archive_type.h"

#include <string>

#include <gtest/gtest.h>

#include "qwk_temp_door.h"

namespace lark {
namespace {

using testing::QwkTempDoor;

struct HeaderCase {
  std::string bytes;
  std::string type;
};

TEST(ArchiveTypeTest, FirstBytesNameTheType) {
  // The lengths are given because some headers hold a zero byte: a plain literal of the ARJ case
  // would stop after 3 of its 5 bytes.
  const HeaderCase cases[] = {
      {std::string("PK\x03\x04\x14", 5), "ZIP"},
      {std::string("\x60\xea\x29\x00\x1e", 5), "ARJ"},
      {std::string("\x27\x00-lh5-", 7), "LZH"},
      {std::string("\x1a\x08MESS", 6), ""},  // ARC carries no recognised mark
      {"PK-lh", "LZH"},                      // "lh" at bytes 4-5 wins over "PK"
      {"pk\x03\x04\x14", ""},                // letter case matters
      {"PK\x03\x04", ""},                    // shorter than 5 bytes
      {"\x60", ""},
      {"", ""},
      {"HELLO WORLD", ""},
  };
  for (const HeaderCase& c : cases) {
    EXPECT_EQ(ArchiveTypeFromHeader(c.bytes), c.type) << c.bytes;
  }
}

TEST(ArchiveTypeTest, ReadsTheFileWhateverItsExtension) {
  QwkTempDoor door;
  door.dir.Write("MYBBS.REP", std::string("PK\x03\x04\x14\x00\x00\x00", 8));
  door.dir.Write("SHORT.REP", "PK\x03\x04");
  // Both spellings of the path reach the same file. A 4-byte file and a missing one give the same
  // empty type.
  EXPECT_EQ(DetectArchiveType("MYBBS.REP"), "ZIP");
  EXPECT_EQ(DetectArchiveType("C:\\mybbs.rep"), "ZIP");
  EXPECT_EQ(DetectArchiveType("SHORT.REP"), "");
  EXPECT_EQ(DetectArchiveType("MISSING.REP"), "");
}

}  // namespace
}  // namespace lark
