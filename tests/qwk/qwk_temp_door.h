#pragma once

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/posix_env.h"
#include "platform/temp_dir.h"
#include "session/door_context.h"

namespace lark::testing {

// A door context whose drive C is a fresh temporary directory (the door
// starts at its root); the other platform objects are absent.
class QwkTempDoor {
 public:
  QwkTempDoor() {
    DriveMap map;
    std::string message;
    EXPECT_EQ(ParseDriveMap("C=" + dir.path(), &map, &message), 0) << message;
    int error = 0;
    env_ = NewPosixEnv(map, dir.path(), &error);
    EXPECT_NE(env_, nullptr) << error;
    Platform platform;
    platform.env = env_.get();
    ResetDoorContext(platform);
  }
  ~QwkTempDoor() { ResetDoorContext(Platform()); }
  QwkTempDoor(const QwkTempDoor&) = delete;
  QwkTempDoor& operator=(const QwkTempDoor&) = delete;

  Env* env() { return env_.get(); }
  TempDir dir;

 private:
  std::unique_ptr<Env> env_;
};

// A file of the qwk test fixtures, whole.
inline std::string QwkFixture(const std::string& name) {
  std::ifstream in(std::string(LARK_SOURCE_DIR) + "/tests/qwk/fixtures/" + name, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  EXPECT_FALSE(out.str().empty()) << name;
  return out.str();
}

}  // namespace lark::testing
