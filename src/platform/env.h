#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos_error.h"

namespace lark {

// How a file is opened, as BASIC's OPEN did: kInput reads (a missing file is
// 53); kOutput creates or truncates; kAppend appends and creates; kBinary and
// kRandom read and write and create a missing file.  kUpdate reads and writes
// a file that must exist already: a path that names no regular file is 53
// (76 when its folder is missing) and nothing is created.  kCreateNew reads
// and writes a file that it creates itself: any entry of that name already
// there (a file, a folder, a symbolic link even when it leads nowhere) is 58
// and is left as it is, so a file another program has just made is never
// truncated.
enum class OpenMode { kInput, kOutput, kAppend, kBinary, kRandom, kUpdate, kCreateNew };

// DOS file stamp: date and time in the packed FAT form (2-second resolution).
struct DosStamp {
  uint16_t date = 0;  // (year-1980)<<9 | month<<5 | day
  uint16_t time = 0;  // hour<<11 | minute<<5 | second/2
};

struct FileInfo {
  int64_t size = 0;
  DosStamp stamp;
  bool is_directory = false;
};

// An open file.  Offsets are bytes from the start of the file.  Every
// operation that can fail returns a DosStatus (0 = ok).
class File {
 public:
  virtual ~File() = default;

  // Reads up to n bytes at offset; a short result means the end of the file.
  virtual DosStatus ReadAt(int64_t offset, size_t n, std::string* out) = 0;
  // The same read without a copy where the file already holds the bytes:
  // *result points into `scratch` or into the file's own buffer, valid until
  // the next call on the file.
  virtual DosStatus ReadView(int64_t offset, size_t n, std::string* scratch,
                             std::string_view* result) {
    const int err = ReadAt(offset, n, scratch);
    *result = err == kOk ? std::string_view(*scratch) : std::string_view();
    return err;
  }
  virtual DosStatus WriteAt(int64_t offset, std::string_view data) = 0;
  // Writes at the end of the file.
  virtual DosStatus Append(std::string_view data) = 0;
  virtual DosStatus Size(int64_t* size) = 0;
  virtual DosStatus Truncate(int64_t size) = 0;
  virtual DosStatus Sync() = 0;

  // Byte-range locks between processes (open-file-description locks, so
  // closing another descriptor of the same file never drops them).  TryLock
  // never waits: it returns false when another process holds the range.
  virtual bool TryLock(int64_t offset, int64_t length) = 0;
  virtual void Unlock(int64_t offset, int64_t length) = 0;
};

// The door's view of files and directories.  All paths are DOS paths
// ("C:\BBS\MAIN.DEF", "LKSP.CFG", "..\X"); only the Env turns them into host
// paths.  Names are matched case-insensitively; new names are created as
// written.
class Env {
 public:
  virtual ~Env() = default;

  virtual DosStatus OpenFile(std::string_view dos_path, OpenMode mode,
                             std::unique_ptr<File>* file) = 0;
  // OpenFile for files in folders that other programs write too (message
  // folders, the mailer's outbound folder, the nodelist): only a regular
  // file that the path names itself is opened.  A symbolic link there,
  // dangling or not, is never followed, opened or created through, and a
  // FIFO, device or folder is refused at once instead of waiting for a
  // writer; both are 75.
  virtual DosStatus OpenPlainFile(std::string_view dos_path, OpenMode mode,
                                  std::unique_ptr<File>* file) = 0;

  // True when the path names an existing regular file.
  virtual bool FileExists(std::string_view dos_path) = 0;
  virtual DosStatus GetFileInfo(std::string_view dos_path, FileInfo* info) = 0;
  virtual DosStatus SetFileStamp(std::string_view dos_path, DosStamp stamp) = 0;
  virtual DosStatus DeleteFile(std::string_view dos_path) = 0;
  virtual DosStatus RenameFile(std::string_view from, std::string_view to) = 0;

  // Names (not paths) of the regular files matching a DOS wildcard pattern
  // such as "C:\BBS\*.NDX" or "BLT-*.*", sorted.  A missing directory is 76.
  virtual DosStatus ListMatching(std::string_view dos_pattern, std::vector<std::string>* names) = 0;
  // Deletes every regular file matching the pattern; none matching is 53.
  virtual DosStatus DeleteMatching(std::string_view dos_pattern) = 0;

  // An existing directory is 75, as DOS reported it.
  virtual DosStatus MakeDirectory(std::string_view dos_path) = 0;
  virtual bool DirectoryExists(std::string_view dos_path) = 0;
  // Changes the current drive and/or directory ("D:", "C:\BBS", "NODE1").
  virtual DosStatus ChangeDirectory(std::string_view dos_path) = 0;
  virtual char CurrentDrive() = 0;
  // Drive + ":\" + directory, e.g. "C:\BBS" or "C:\".
  virtual std::string CurrentDirectory() = 0;
  // Free bytes on a drive; 68 when the drive is not mapped.
  virtual DosStatus FreeSpace(char drive, int64_t* bytes) = 0;

  // The host path that a DOS path resolves to (for child programs).
  virtual DosStatus HostPath(std::string_view dos_path, std::string* host_path) = 0;

  // Environment variables; an unset variable is empty.
  virtual std::string GetEnvVar(std::string_view name) = 0;
};

// Reads a whole file (up to max_bytes) through an Env.
[[nodiscard]] int ReadWholeFile(Env* env, std::string_view dos_path, std::string* contents,
                                size_t max_bytes = 64 << 20);
// The same through OpenPlainFile.
[[nodiscard]] int ReadWholePlainFile(Env* env, std::string_view dos_path, std::string* contents,
                                     size_t max_bytes = 64 << 20);

}  // namespace lark
