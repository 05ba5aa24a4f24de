/*
 * Checks, pair by pair, the DOS number that DosErrorFromErrno gives for a host errno; several host
 * errors share one number, so the number alone does not tell which errno it came from.
 */
#include "platform/dos_error.h"

#include <cerrno>

#include <gtest/gtest.h>

namespace lark {
namespace {

TEST(DosErrorTest, MapsHostErrorsToDosNumbers) {
  struct Case {
    int host;
    int dos;
  } cases[] = {
      {0, 0},      {ENOENT, 53}, {ENOTDIR, 76}, {EACCES, 75},       {EPERM, 75},  {EISDIR, 75},
      {EROFS, 75}, {EEXIST, 75}, {EMFILE, 67},  {ENFILE, 67},       {ENOSPC, 61}, {EDQUOT, 61},
      {EBADF, 54}, {ENXIO, 68},  {EXDEV, 74},   {ENAMETOOLONG, 52}, {EIO, 57},    {ENOTEMPTY, 75},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DosErrorFromErrno(c.host), c.dos) << "errno " << c.host;
  }
}

}  // namespace
}  // namespace lark
