#pragma once

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <string>

namespace lark::testing {

// Makes a file or folder immutable while it lives: nothing may write the
// file or add a name to the folder, not even root, for whom permission bits
// stop nothing.  ok() is false where the file system or the process cannot
// set the flag; a test then skips.
class ImmutablePath {
 public:
  explicit ImmutablePath(std::string host_path) : path_(std::move(host_path)) { ok_ = Set(true); }
  ~ImmutablePath() {
    if (ok_) Set(false);
  }
  ImmutablePath(const ImmutablePath&) = delete;
  ImmutablePath& operator=(const ImmutablePath&) = delete;

  bool ok() const { return ok_; }

 private:
  bool Set(bool on) const {
    const int fd = open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    int flags = 0;
    bool done = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
      flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
      done = ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    close(fd);
    return done;
  }

  std::string path_;
  bool ok_ = false;
};

}  // namespace lark::testing
