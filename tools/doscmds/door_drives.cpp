/*
 * Builds the door's file view from the drive map in the environment. An unset variable is parsed
 * as empty text, and either step can fail with its reason in error.
 */
#include "door_drives.h"

#include <cstdlib>

#include "platform/posix_env.h"

namespace lark::doscmds {

std::unique_ptr<Env> DoorFilesFromEnvironment(std::string* error) {
  const char* text = std::getenv("LARKSPUR_DRIVES");
  DriveMap map;
  if (ParseDriveMap(text ? text : "", &map, error) != 0) {
    *error = "bad LARKSPUR_DRIVES: " + *error;
    return nullptr;
  }
  int rc = 0;
  std::unique_ptr<Env> env = NewPosixEnv(map, "", &rc);
  if (!env) *error = "cannot use the drive map (error " + std::to_string(rc) + ")";
  return env;
}

}  // namespace lark::doscmds
