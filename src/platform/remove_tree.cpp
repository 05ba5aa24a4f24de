/*
 * Maps a DOS path to a host path, then removes it directly or, for a directory, by a tree walk
 * that goes on past failures.
 */
#include "platform/remove_tree.h"

#include <ftw.h>
#include <stdio.h>
#include <sys/stat.h>

#include <cerrno>
#include <string>

namespace lark {

namespace {

// nftw passes its callback no user data, so the walk's first error is kept here; calls must not
// overlap.
int first_errno = 0;

int RemoveEntry(const char* path, const struct stat*, int, struct FTW*) {
  if (remove(path) != 0 && first_errno == 0) first_errno = errno;
  return 0;  // keep going: remove as much as can be removed
}

}  // namespace

int RemoveTree(Env* env, std::string_view dos_path) {
  std::string host;
  if (int rc = env->HostPath(dos_path, &host); rc != kOk) return rc;
  struct stat st {};
  if (lstat(host.c_str(), &st) != 0) return errno == ENOENT ? kOk : DosErrorFromErrno(errno);
  if (!S_ISDIR(st.st_mode)) return remove(host.c_str()) == 0 ? kOk : DosErrorFromErrno(errno);
  first_errno = 0;
  // FTW_DEPTH visits a directory after its contents, so remove finds it empty; FTW_PHYS leaves
  // links unfollowed.
  if (nftw(host.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS) != 0 && first_errno == 0) {
    first_errno = errno;
  }
  return first_errno == 0 ? kOk : DosErrorFromErrno(first_errno);
}

}  // namespace lark
