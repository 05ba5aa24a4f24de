#include "platform/plain_file.h"

#include <sys/stat.h>

#include <string>

namespace lark {

namespace {

// What the path names itself, links not followed; false when nothing.
bool EntryMode(Env* env, std::string_view dos_path, mode_t* mode) {
  std::string host;
  if (env->HostPath(dos_path, &host) != kOk) return false;
  struct stat st {};
  if (lstat(host.c_str(), &st) != 0) return false;
  *mode = st.st_mode;
  return true;
}

}  // namespace

bool IsPlainFile(Env* env, std::string_view dos_path) {
  mode_t mode = 0;
  return EntryMode(env, dos_path, &mode) && S_ISREG(mode);
}

bool IsOtherThanPlainFile(Env* env, std::string_view dos_path) {
  mode_t mode = 0;
  return EntryMode(env, dos_path, &mode) && !S_ISREG(mode);
}

}  // namespace lark
