#pragma once

namespace lark {

// Error numbers in the classic DOS/BASIC numbering that the door's messages
// show.  Every operation that can fail returns one of these; 0 means success.
enum DosError : int {
  kOk = 0,
  kIllegalFunctionCall = 5,  // a request the operation refuses (a refused configuration text)
  kOutOfMemory = 7,
  kBadFileName = 52,  // bad file name or number
  kFileNotFound = 53,
  kBadFileMode = 54,
  kDeviceIoError = 57,
  kFileAlreadyExists = 58,
  kDiskFull = 61,
  kReadPastEnd = 62,  // input past end: a read met the end of the file
  kTooManyFiles = 67,
  kDeviceUnavailable = 68,
  kPermissionDenied = 70,  // also: a region another process has locked
  kRenameAcrossDisks = 74,
  kPathFileAccess = 75,  // no permission, a directory where a file is wanted, ...
  kPathNotFound = 76,
};

// What an operation that can fail hands back: its DOS error number, kOk when
// it succeeded.  A value as cheap as the number it holds.  The type itself is
// [[nodiscard]], so every override of an interface returns it and a caller
// that drops it is warned whichever declaration it calls through.  It converts
// from and to the number, so `return kDiskFull;`, `int err = file->Sync();`
// and `if (err != kOk)` read as they do with plain numbers; keeping the number
// in an int is a use of it.
class [[nodiscard]] DosStatus {
 public:
  constexpr DosStatus() = default;
  constexpr DosStatus(int error) : error_(error) {}
  constexpr operator int() const { return error_; }

  constexpr bool ok() const { return error_ == kOk; }
  // The DOS error number (0 when ok).
  constexpr int error() const { return error_; }

 private:
  int error_ = kOk;
};

// Marks an error the caller deliberately does nothing about; a comment at
// the call says why.
inline void IgnoreError(int /*error*/) {}
inline void IgnoreError(DosStatus /*status*/) {}

// Maps a host errno value to the DOS error number that fits it best.
int DosErrorFromErrno(int host_errno);

}  // namespace lark
