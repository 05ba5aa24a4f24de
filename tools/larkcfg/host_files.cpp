/*
 * Reads whole files and writes them so that a failure leaves no partial file under the wanted
 * name. Both writers send their bytes through WriteAll, then close the file and clean up by name
 * if a step failed. They save errno early, because the cleanup calls may change it.
 */
#include "host_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace lark::larkcfg {

namespace {

// Writes all of `bytes` to `fd` and syncs it; errno tells why not.
bool WriteAll(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    // write may take fewer bytes than offered, so each pass continues from done; an interrupted
    // call is repeated.
    ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return fsync(fd) == 0;
}

}  // namespace

bool ReadWholeFile(const std::string& path, std::string* bytes, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *error = "cannot open " + path + ": " + std::strerror(errno);
    return false;
  }
  std::ostringstream content;
  content << in.rdbuf();
  if (in.bad()) {
    *error = "cannot read " + path;
    return false;
  }
  *bytes = std::move(content).str();
  return true;
}

bool WriteFileWhole(const std::string& path, const std::string& bytes, std::string* error) {
  // rename cannot cross file systems, hence a temporary name beside the target.
  std::string temp = path + ".XXXXXX";
  int fd = mkstemp(temp.data());
  if (fd < 0) {
    *error = "cannot create " + path + ": " + std::strerror(errno);
    return false;
  }
  // mkstemp makes the file private; give it the mode a plain create would.
  mode_t mask = umask(0);
  // umask can be read only by setting it, so the old value is restored at once; 022 gives mode
  // 0644.
  umask(mask);
  bool ok = fchmod(fd, 0666 & ~mask) == 0 && WriteAll(fd, bytes);
  int saved_errno = ok ? 0 : errno;
  if (close(fd) != 0 && ok) {
    ok = false;
    saved_errno = errno;
  }
  if (ok && std::rename(temp.c_str(), path.c_str()) != 0) {
    ok = false;
    saved_errno = errno;
  }
  if (!ok) {
    unlink(temp.c_str());
    *error = "cannot write " + path + ": " + std::strerror(saved_errno != 0 ? saved_errno : EIO);
  }
  return ok;
}

bool WriteNewFile(const std::string& path, const std::string& bytes, std::string* error) {
  // O_EXCL makes the check and the creation one step, so the unlink below removes only a file made
  // here.
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) {
    *error = "cannot create " + path + ": " + std::strerror(errno);
    return false;
  }
  bool ok = WriteAll(fd, bytes);
  int saved_errno = errno;
  if (close(fd) != 0 && ok) {
    ok = false;
    saved_errno = errno;
  }
  if (!ok) {
    unlink(path.c_str());
    *error = "cannot write " + path + ": " + std::strerror(saved_errno);
  }
  return ok;
}

}  // namespace lark::larkcfg
