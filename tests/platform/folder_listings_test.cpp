/*
 * Checks FolderListings against real folders: lookups that ignore case, and a kept listing that
 * follows the program's own changes. A change is wrapped in Begin and End, with the file created
 * or deleted between them; End is told the name added and the name removed, either of which may be
 * empty.
 */
#include "platform/folder_listings.h"

#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

#include "platform/temp_dir.h"

namespace lark {
namespace {

using Lookup = FolderListings::Lookup;

// Folds the three outcomes into one string, so that a table row can name the expected one.
std::string Found(FolderListings& listings, const std::string& dir, std::string_view name) {
  std::string found;
  const Lookup lookup = listings.FindIgnoringCase(dir, name, &found);
  if (lookup == Lookup::kAbsent) return "(absent)";
  if (lookup == Lookup::kNoFolder) return "(no folder)";
  return found;
}

TEST(FolderListings, NamesAreFoundWhateverTheirCaseFirstInByteOrder) {
  TempDir dir;
  // Three of these names differ only in case, so the test needs a file system that keeps them
  // apart.
  for (const char* name : {"msg.def", "Msg.Def", "MSG.DEF", "USERS", "zz"}) dir.Write(name, "");
  FolderListings listings;
  struct Case {
    const char* asked;
    const char* found;
  } cases[] = {{"mSg.dEf", "MSG.DEF"}, {"users", "USERS"},       {"ZZ", "zz"},
               {"MSG.DE", "(absent)"}, {"MSG.DEFX", "(absent)"}, {"", "(absent)"}};
  for (const Case& c : cases) EXPECT_EQ(Found(listings, dir.path(), c.asked), c.found) << c.asked;
  EXPECT_EQ(Found(listings, dir.Sub("NONE"), "X"), "(no folder)");
}

// The door's own creates and deletes change the kept listing in place; a
// listing from which many names went keeps every other one whole.
TEST(FolderListings, OwnCreatesAndDeletesKeepEveryOtherNameWhole) {
  TempDir dir;
  FolderListings listings;
  auto name_of = [](int n) { return 'C' + std::to_string(n) + "U.LKS"; };
  // This lookup comes first so that a listing is already kept when Begin reports was_current
  // below.
  ASSERT_EQ(Found(listings, dir.path(), "ANY"), "(absent)");
  constexpr int kFiles = 120;
  for (int n = 1; n <= kFiles; ++n) {
    FolderListings::Change change = listings.Begin(dir.path());
    ASSERT_TRUE(change.was_current);
    dir.Write(name_of(n), "");
    listings.End(change, name_of(n), "");
  }
  for (int n = 1; n <= kFiles; ++n) {
    // Every fourth name stays, so 90 of the 120 go and the survivors lie between removed ones.
    if (n % 4 == 0) continue;
    FolderListings::Change change = listings.Begin(dir.path());
    ASSERT_EQ(unlink(dir.Sub(name_of(n)).c_str()), 0);
    listings.End(change, "", name_of(n));
  }
  {  // one removed name comes back
    FolderListings::Change change = listings.Begin(dir.path());
    dir.Write(name_of(5), "");
    listings.End(change, name_of(5), "");
  }
  for (int n = 1; n <= kFiles; ++n) {
    const bool there = n % 4 == 0 || n == 5;
    EXPECT_EQ(Found(listings, dir.path(), 'c' + std::to_string(n) + "u.lks"),
              there ? name_of(n) : "(absent)")
        << n;
  }
  // What the kept listing says is what the folder holds.
  FolderListings fresh;
  for (int n = 1; n <= kFiles; ++n) {
    EXPECT_EQ(Found(fresh, dir.path(), name_of(n)), Found(listings, dir.path(), name_of(n))) << n;
  }
}

}  // namespace
}  // namespace lark
