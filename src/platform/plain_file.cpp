/*
 * Resolves a DOS path and checks it with lstat; an unresolvable or missing one yields false.
 */
#include "platform/plain_file.h"

#include <sys/stat.h>

#include <string>

namespace lark {

bool IsPlainFile(Env* env, std::string_view dos_path) {
  std::string host;
  if (env->HostPath(dos_path, &host) != kOk) return false;
  struct stat st {};
  return lstat(host.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace lark
