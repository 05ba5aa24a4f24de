/*
 * Translates host errno values to DOS error numbers in one stateless switch; several host errors
 * share a number, so the mapping cannot be reversed.
 */
#include "platform/dos_error.h"

#include <cerrno>

namespace lark {

int DosErrorFromErrno(int host_errno) {
  switch (host_errno) {
    case 0: return kOk;
    case ENOENT: return kFileNotFound;
    case ENOTDIR:
    case ELOOP: return kPathNotFound;
    case EMFILE:
    case ENFILE: return kTooManyFiles;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return kDiskFull;
    case EBADF: return kBadFileMode;
    case ENAMETOOLONG:
    case EINVAL: return kBadFileName;
    case ENXIO:
    case ENODEV: return kDeviceUnavailable;
    case EIO: return kDeviceIoError;
    case EXDEV: return kRenameAcrossDisks;
    // Unlisted values still give a nonzero error, so a failure never reads as success.
    default:
      // EACCES, EPERM, EISDIR, EROFS, EEXIST, EBUSY, ...
      return kPathFileAccess;
  }
}

}  // namespace lark
