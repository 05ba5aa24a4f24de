#pragma once

namespace lark {

// Error numbers in the classic DOS/BASIC numbering that the door's messages
// show.  Every operation that can fail returns one of these; 0 means success.
enum DosError : int {
  kOk = 0,
  kBadFileName = 52,        // bad file name or number
  kFileNotFound = 53,
  kBadFileMode = 54,
  kDiskFull = 61,
  kReadPastEnd = 62,        // input past end: a read met the end of the file
  kTooManyFiles = 67,
  kDeviceUnavailable = 68,
  kPathFileAccess = 75,     // no permission, a directory where a file is wanted, ...
  kPathNotFound = 76,
};

// Maps a host errno value to the DOS error number that fits it best.
int DosErrorFromErrno(int host_errno);

}  // namespace lark
