/*
 * Works out the folder from an environment override or from where the running executable lies,
 * probing the candidates with stat on each call.
 */
#include "platform/dos_commands_dir.h"

#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace lark {

namespace {

bool IsDirectory(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string ExecutableDirectory() {
  char buffer[PATH_MAX];
  // readlink adds no terminating NUL, so the string below is built from the returned length. On
  // failure "." makes the candidates relative to the current directory.
  ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return ".";
  std::string path(buffer, static_cast<size_t>(n));
  size_t slash = path.rfind('/');
  // For "/door" the slash is at 0 and substr would give an empty string, hence the "/" case.
  return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

std::string ChooseDosCommandsDirectory(const std::string& override_dir,
                                       const std::string& executable_dir) {
  if (!override_dir.empty()) return override_dir;
  const std::string installed = executable_dir + "/../libexec/larkspur/doscmds";
  for (const std::string& dir :
       {executable_dir + "/doscmds", installed, executable_dir + "/tools/doscmds"}) {
    if (IsDirectory(dir)) return dir;
  }
  return installed;
}

std::string DosCommandsDirectory() {
  const char* override_dir = std::getenv("LARKSPUR_DOSCMDS");
  return ChooseDosCommandsDirectory(override_dir ? override_dir : "", ExecutableDirectory());
}

}  // namespace lark
