/*
 * Writes files into a temporary folder mapped as drive C and reads them back through an Env,
 * checking that a read gives either the complete contents or an error.
 */
#include "platform/env.h"

#include <gtest/gtest.h>

#include "platform/posix_env.h"
#include "platform/temp_dir.h"

namespace lark {
namespace {

TEST(ReadWholeFileTest, ReadsEveryByteOrFailsWhole) {
  TempDir dir;
  DriveMap map;
  std::string message;
  ASSERT_EQ(ParseDriveMap("C=" + dir.path(), &map, &message), kOk);
  int error = 0;
  std::unique_ptr<Env> env = NewPosixEnv(map, dir.path(), &error);
  ASSERT_NE(env, nullptr);

  // Neither the zero byte in the middle nor the final 0x1A, the DOS end-of-file mark, may cut the
  // read short.
  std::string big(200000, 'a');
  big[150000] = '\0';
  big.back() = '\x1A';
  dir.Write("BIG.DAT", big);
  dir.Write("EMPTY.DAT", "");

  std::string contents = "stale";
  ASSERT_EQ(ReadWholeFile(env.get(), "big.dat", &contents), kOk);
  EXPECT_EQ(contents, big);
  ASSERT_EQ(ReadWholeFile(env.get(), "EMPTY.DAT", &contents), kOk);
  EXPECT_EQ(contents, "");
  // The size limit is inclusive: exactly 200000 bytes pass, and a limit of 199999 fails.
  EXPECT_EQ(ReadWholeFile(env.get(), "BIG.DAT", &contents, big.size()), kOk);

  contents = "stale";
  EXPECT_EQ(ReadWholeFile(env.get(), "BIG.DAT", &contents, big.size() - 1), 7);
  EXPECT_EQ(contents, "");  // never a shortened file
  EXPECT_EQ(ReadWholeFile(env.get(), "NONE.DAT", &contents), kFileNotFound);
}

}  // namespace
}  // namespace lark
