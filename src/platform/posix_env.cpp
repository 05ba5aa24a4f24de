#include "platform/posix_env.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

#include "platform/case_variants.h"
#include "platform/dos_path.h"
#include "platform/dos_stamp.h"
#include "platform/dos_wildcard.h"
#include "platform/folder_listings.h"
#include "platform/text.h"

namespace lark {

namespace {

bool IsDriveLetter(char c) { return c >= 'A' && c <= 'Z'; }

std::string JoinHost(const std::string& dir, std::string_view name) {
  std::string path = dir;
  if (path.empty() || path.back() != '/') path += '/';
  path += name;
  return path;
}

// Collapses repeated slashes and "." components and drops a trailing slash.
std::string NormalizeHostPath(std::string_view path) {
  std::string out;
  size_t start = 0;
  while (start < path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    std::string_view part = path.substr(start, end - start);
    if (!part.empty() && part != ".") {
      out += '/';
      out += part;
    }
    start = end + 1;
  }
  return out.empty() ? "/" : out;
}

// Components of `path` (normalized) below `root` when root is a prefix of it
// at a component boundary.
bool StripHostPrefix(const std::string& root, const std::string& path,
                     std::vector<std::string>* parts) {
  if (root != "/") {
    if (path.compare(0, root.size(), root) != 0) return false;
    if (path.size() > root.size() && path[root.size()] != '/') return false;
  }
  parts->clear();
  size_t start = root == "/" ? 1 : root.size() + 1;
  while (start < path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    parts->push_back(path.substr(start, end - start));
    start = end + 1;
  }
  return true;
}

int ErrnoError() { return DosErrorFromErrno(errno); }

class PosixFile : public File {
 public:
  // `status_flags`: the descriptor's file status flags as opened.  `opened`
  // is what fstat said of the file as it was opened, when it was asked; null
  // when not.
  PosixFile(int fd, OpenMode mode, int status_flags, const struct stat* opened)
      : fd_(fd), mode_(mode), status_flags_(status_flags) {
    if (opened == nullptr) return;
    regular_ = S_ISREG(opened->st_mode);
    size_at_open_ = opened->st_size;
    size_fresh_ = true;
  }
  ~PosixFile() override { close(fd_); }

  DosStatus ReadAt(int64_t offset, size_t n, std::string* out) override {
    if (!CanRead()) {
      out->clear();
      return kBadFileMode;
    }
    // The bytes the buffer already holds are read over, not cleared first.
    size_fresh_ = false;
    out->resize(n);
    size_t done = 0;
    while (done < n) {
      ssize_t got = pread(fd_, out->data() + done, n - done, offset + static_cast<int64_t>(done));
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) {
        int rc = ErrnoError();
        out->clear();
        return rc;
      }
      if (got == 0) break;
      done += static_cast<size_t>(got);
      // A plain file reads short only at its end: no second read to hear it.
      if (regular_) break;
    }
    out->resize(done);
    return kOk;
  }

  DosStatus WriteAt(int64_t offset, std::string_view data) override {
    if (!CanWrite() || mode_ == OpenMode::kAppend) return kBadFileMode;
    size_fresh_ = false;
    size_t done = 0;
    while (done < data.size()) {
      ssize_t put =
          pwrite(fd_, data.data() + done, data.size() - done, offset + static_cast<int64_t>(done));
      if (put < 0 && errno == EINTR) continue;
      if (put < 0) return ErrnoError();
      done += static_cast<size_t>(put);
    }
    return kOk;
  }

  // O_APPEND makes every write land at the end even when other nodes append
  // to the same file; other modes switch it on only for this call, because
  // it would move positioned writes too.
  DosStatus Append(std::string_view data) override {
    if (!CanWrite()) return kBadFileMode;
    size_fresh_ = false;
    if (mode_ == OpenMode::kAppend) return WriteAll(data);  // opened with O_APPEND
    if (fcntl(fd_, F_SETFL, status_flags_ | O_APPEND) < 0) return ErrnoError();
    int rc = WriteAll(data);
    fcntl(fd_, F_SETFL, status_flags_);
    return rc;
  }

  // Asked before anything is read or written, the length is the one the
  // open has just seen.
  DosStatus Size(int64_t* size) override {
    if (size_fresh_) {
      size_fresh_ = false;
      *size = size_at_open_;
      return kOk;
    }
    struct stat st {};
    if (fstat(fd_, &st) != 0) return ErrnoError();
    *size = st.st_size;
    return kOk;
  }

  DosStatus Truncate(int64_t size) override {
    if (!CanWrite()) return kBadFileMode;
    size_fresh_ = false;
    return ftruncate(fd_, size) == 0 ? kOk : ErrnoError();
  }

  DosStatus Sync() override { return fsync(fd_) == 0 ? kOk : ErrnoError(); }

  // Write locks need a descriptor open for writing; on a file opened for
  // input TryLock fails.
  bool TryLock(int64_t offset, int64_t length) override { return SetLock(F_WRLCK, offset, length); }
  void Unlock(int64_t offset, int64_t length) override { SetLock(F_UNLCK, offset, length); }

 private:
  bool CanRead() const { return mode_ != OpenMode::kOutput && mode_ != OpenMode::kAppend; }
  bool CanWrite() const { return mode_ != OpenMode::kInput; }

  int WriteAll(std::string_view data) {
    size_t done = 0;
    while (done < data.size()) {
      ssize_t put = write(fd_, data.data() + done, data.size() - done);
      if (put < 0 && errno == EINTR) continue;
      if (put < 0) return ErrnoError();
      done += static_cast<size_t>(put);
    }
    return kOk;
  }

  bool SetLock(short type, int64_t offset, int64_t length) {
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = offset;
    lock.l_len = length;
    lock.l_pid = 0;  // required for open-file-description locks
    return fcntl(fd_, F_OFD_SETLK, &lock) == 0;
  }

  int fd_;
  OpenMode mode_;
  int status_flags_;
  bool regular_ = false;  // known to be a plain file
  int64_t size_at_open_ = 0;
  bool size_fresh_ = false;  // nothing read or written since the open
};

// A DOS path resolved to the host.
struct Resolved {
  char drive = 0;
  std::vector<std::string> parts;  // names as found on disk, else as written
  std::string host;
  // Every component but the last names an existing directory.
  bool parent_exists = true;
  bool exists = true;  // the last component exists too
  mode_t mode = 0;     // what the last component is, links followed; 0 unknown
};

bool IsExistingFile(const Resolved& r) { return r.exists && S_ISREG(r.mode); }

bool IsExistingDirectory(const Resolved& r) { return r.exists && S_ISDIR(r.mode); }

// Whether there is an entry at `host_path` (a dangling link counts), and
// what it is with links followed; 0 for a link that leads nowhere.
bool EntryMode(const std::string& host_path, mode_t* mode) {
  struct stat st {};
  if (fstatat(AT_FDCWD, host_path.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return false;
  *mode = st.st_mode;
  if (S_ISLNK(st.st_mode)) *mode = stat(host_path.c_str(), &st) == 0 ? st.st_mode : 0;
  return true;
}

// The host folder `host_path` is in.
std::string HostParent(const std::string& host_path) {
  const size_t slash = host_path.rfind('/');
  return slash == 0 ? "/" : host_path.substr(0, slash);
}

class PosixEnv : public Env {
 public:
  explicit PosixEnv(const DriveMap& drives) : drives_(drives) {}

  void Start(const std::string& host_cwd);

  DosStatus OpenFile(std::string_view dos_path, OpenMode mode,
                     std::unique_ptr<File>* file) override {
    return Open(dos_path, mode, false, file);
  }
  DosStatus OpenPlainFile(std::string_view dos_path, OpenMode mode,
                          std::unique_ptr<File>* file) override {
    return Open(dos_path, mode, true, file);
  }
  bool FileExists(std::string_view dos_path) override;
  DosStatus GetFileInfo(std::string_view dos_path, FileInfo* info) override;
  DosStatus SetFileStamp(std::string_view dos_path, DosStamp stamp) override;
  DosStatus DeleteFile(std::string_view dos_path) override;
  DosStatus RenameFile(std::string_view from, std::string_view to) override;
  DosStatus ListMatching(std::string_view dos_pattern, std::vector<std::string>* names) override;
  DosStatus DeleteMatching(std::string_view dos_pattern) override;
  DosStatus MakeDirectory(std::string_view dos_path) override;
  bool DirectoryExists(std::string_view dos_path) override;
  DosStatus ChangeDirectory(std::string_view dos_path) override;
  char CurrentDrive() override { return current_; }
  std::string CurrentDirectory() override { return DosPathText(current_, cwd_[Slot(current_)]); }
  DosStatus FreeSpace(char drive, int64_t* bytes) override;
  DosStatus HostPath(std::string_view dos_path, std::string* host_path) override;
  std::string GetEnvVar(std::string_view name) override;

 private:
  static size_t Slot(char drive) { return static_cast<size_t>(drive - 'A'); }

  int Open(std::string_view dos_path, OpenMode mode, bool plain, std::unique_ptr<File>* file);
  // open() of the resolved path, keeping the folder's listing right.
  int OpenHost(const Resolved& r, int flags, bool plain, int* fd);
  // `now`: the last component is looked for in its folder as it is now
  // (FindNow), not in a kept listing.
  int Resolve(std::string_view dos_path, Resolved* out, bool now = false);
  // The drive and the normalized names below its root that `dos_path` names;
  // the error Resolve gives for a path it cannot take.
  int ParseParts(std::string_view dos_path, char* drive, std::vector<std::string>* parts);
  // The host path of a DOS path with every name as written; false when it
  // names no file below a drive root.
  bool AsWritten(std::string_view dos_path, std::string* host);
  // Opens an existing file by its path exactly as written, without opening
  // anything that is not a file the door may open in `mode` (for `plain`, a
  // regular file alone); -1 when the path must be resolved first.  `opened`
  // gets what fstat said of it, when the mode asked (st_mode 0 when not).
  int OpenAsWritten(std::string_view dos_path, OpenMode mode, bool plain, int flags,
                    struct stat* opened);
  // Resolves `parts` below the drive root in `out->host` when every folder
  // on the way is there exactly as written; false otherwise.
  bool ResolveAsWritten(const std::vector<std::string>& parts, bool now, Resolved* out);
  // Renames on the host; an existing target is refused unless it is the
  // source itself under another letter case (`same_entry`).
  int RenameHost(const Resolved& source, const Resolved& target, bool same_entry);
  // The entry of `dir` that `name` selects: the exact name when present,
  // otherwise the first (in byte order) that differs only in letter case;
  // and what it is, links followed.
  bool FindEntry(const std::string& dir, const std::string& name, bool now, std::string* found,
                 mode_t* mode);
  // The same from the folder's kept listing alone.
  FolderListings::Lookup FindListed(const std::string& dir, const std::string& name,
                                    std::string* found, mode_t* mode);
  // The same from the folder as it is now: each spelling of the name asked
  // for directly when it has few letters, else from a fresh listing.  What
  // an exclusive create and a rename's target use, so that a name another
  // program made since the listing was read, in another letter case, is
  // never missed; and asking
  // for a message file's eight spellings costs the same however many files
  // the folder holds.
  FolderListings::Lookup FindNow(const std::string& dir, const std::string& name,
                                 std::string* found, mode_t* mode);
  // The plain files matching the pattern's last component, sorted, and the
  // host directory they are in.
  int Matching(std::string_view dos_pattern, std::string* host_directory,
               std::vector<std::string>* names);
  // 53 for a missing file in an existing directory, 76 when the directory
  // itself is missing; other errno values as they map.
  static int MissingError(const Resolved& r, int host_errno) {
    if (host_errno == ENOENT) return r.parent_exists ? kFileNotFound : kPathNotFound;
    return DosErrorFromErrno(host_errno);
  }

  DriveMap drives_;
  char current_ = 'C';
  std::array<std::vector<std::string>, 26> cwd_;
  FolderListings listings_;
};

// The host folder a resolved path's last component is in.
std::string ParentOf(const Resolved& r) { return HostParent(r.host); }

bool PosixEnv::FindEntry(const std::string& dir, const std::string& name, bool now,
                         std::string* found, mode_t* mode) {
  if (EntryMode(JoinHost(dir, name), mode)) {
    *found = name;
    return true;
  }
  return (now ? FindNow(dir, name, found, mode) : FindListed(dir, name, found, mode)) ==
         FolderListings::Lookup::kFound;
}

FolderListings::Lookup PosixEnv::FindListed(const std::string& dir, const std::string& name,
                                            std::string* found, mode_t* mode) {
  const FolderListings::Lookup lookup = listings_.FindIgnoringCase(dir, name, found);
  if (lookup == FolderListings::Lookup::kFound && !EntryMode(JoinHost(dir, *found), mode)) {
    *mode = 0;
  }
  return lookup;
}

FolderListings::Lookup PosixEnv::FindNow(const std::string& dir, const std::string& name,
                                         std::string* found, mode_t* mode) {
  // The kept listing may be behind what is found: it goes.
  listings_.Forget(dir);
  std::vector<std::string> spellings;
  if (!CaseVariants(name, &spellings)) return FindListed(dir, name, found, mode);
  for (const std::string& spelling : spellings) {
    if (spelling != name && EntryMode(JoinHost(dir, spelling), mode)) {
      *found = spelling;
      return FolderListings::Lookup::kFound;
    }
  }
  struct stat st {};
  if (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return FolderListings::Lookup::kNoFolder;
  return FolderListings::Lookup::kAbsent;
}

// The usual path names folders as they are on disk.  Then the walk below,
// where an exact name wins at every step, would take every name as written:
// one lstat of the whole path answers, and a last name not there as written
// is looked for in its folder's kept listing.  A folder missing as written
// (another letter case, absent, a file on the way) leaves it to the walk.
bool PosixEnv::ResolveAsWritten(const std::vector<std::string>& parts, bool now, Resolved* out) {
  std::string path = out->host;
  for (const std::string& part : parts) path = JoinHost(path, part);
  std::string last = parts.back();
  if (!EntryMode(path, &out->mode)) {
    if (errno != ENOENT) return false;
    const std::string dir = HostParent(path);
    std::string found;
    switch (now ? FindNow(dir, last, &found, &out->mode)
                : FindListed(dir, last, &found, &out->mode)) {
      case FolderListings::Lookup::kNoFolder: return false;
      case FolderListings::Lookup::kAbsent:
        out->exists = false;
        out->mode = 0;
        break;
      case FolderListings::Lookup::kFound:
        last = found;
        path = JoinHost(dir, found);
        break;
    }
  }
  out->host = path;
  out->parts = parts;
  out->parts.back() = last;
  return true;
}

int PosixEnv::ParseParts(std::string_view dos_path, char* drive, std::vector<std::string>* parts) {
  if (dos_path.find('\0') != std::string_view::npos) return kBadFileName;
  DosPath path = ParseDosPath(dos_path);
  *drive = path.drive != 0 ? path.drive : current_;
  if (drives_.Find(*drive) == nullptr) return kDeviceUnavailable;
  *parts = NormalizeDosParts(path, cwd_[Slot(*drive)]);
  for (const std::string& part : *parts) {
    if (HasDosWildcards(part)) return kBadFileName;
  }
  return kOk;
}

int PosixEnv::Resolve(std::string_view dos_path, Resolved* out, bool now) {
  *out = Resolved{};
  char drive = 0;
  std::vector<std::string> parts;
  if (int rc = ParseParts(dos_path, &drive, &parts); rc != kOk) return rc;
  out->drive = drive;
  out->host = drives_.Find(drive)->root;
  if (parts.empty()) {
    struct stat st {};
    out->mode = stat(out->host.c_str(), &st) == 0 ? st.st_mode : 0;
    return kOk;
  }
  if (ResolveAsWritten(parts, now, out)) return kOk;
  for (size_t i = 0; i < parts.size(); ++i) {
    std::string name = parts[i];
    bool is_last = i + 1 == parts.size();
    if (out->exists) {
      std::string found;
      if (FindEntry(out->host, name, now && is_last, &found, &out->mode)) {
        name = found;
      } else {
        out->exists = false;
        out->parent_exists = is_last;
        out->mode = 0;
      }
    }
    out->host = JoinHost(out->host, name);
    out->parts.push_back(name);
    if (out->exists && !is_last && !S_ISDIR(out->mode)) {
      out->exists = false;
      out->parent_exists = false;
    }
  }
  return kOk;
}

void PosixEnv::Start(const std::string& host_cwd) {
  std::string cwd = NormalizeHostPath(host_cwd);
  const DriveMap::Drive* best = nullptr;
  size_t best_length = 0;
  std::vector<std::string> best_parts;
  for (const DriveMap::Drive& drive : drives_.drives) {
    // A working directory from getcwd has its links resolved; one given by
    // the caller may not.  Try the root both ways.
    char real[PATH_MAX];
    std::string resolved = realpath(drive.root.c_str(), real) ? std::string(real) : drive.root;
    for (const std::string& root : {drive.root, resolved}) {
      std::vector<std::string> parts;
      size_t length = root == "/" ? 0 : root.size();
      if (StripHostPrefix(root, cwd, &parts) && (best == nullptr || length > best_length)) {
        best = &drive;
        best_length = length;
        best_parts = parts;
      }
    }
  }
  if (best == nullptr) {
    current_ = drives_.drives.front().letter;
    return;
  }
  current_ = best->letter;
  cwd_[Slot(current_)] = best_parts;
}

int PosixEnv::Open(std::string_view dos_path, OpenMode mode, bool plain,
                   std::unique_ptr<File>* file) {
  file->reset();
  int flags = O_CLOEXEC;
  switch (mode) {
    case OpenMode::kInput: flags |= O_RDONLY; break;
    case OpenMode::kOutput: flags |= O_WRONLY | O_CREAT | O_TRUNC; break;
    case OpenMode::kAppend: flags |= O_WRONLY | O_CREAT | O_APPEND; break;
    case OpenMode::kBinary:
    case OpenMode::kRandom: flags |= O_RDWR | O_CREAT; break;
    case OpenMode::kUpdate: flags |= O_RDWR; break;
    case OpenMode::kCreateNew: flags |= O_RDWR | O_CREAT | O_EXCL; break;
    default: return kBadFileMode;
  }
  // Not waiting in open() for the other end of a FIFO; the descriptor is
  // made blocking again once it is known to be a regular file.
  if (plain) flags |= O_NOFOLLOW | O_NONBLOCK;
  struct stat st {};
  // An exclusive create must not find the name, and a plain file opened for
  // writing is looked at on the resolving way: both go that way.  Reading a
  // file named as it is on disk needs no lookup first (the exact name wins
  // anyway).
  if (mode != OpenMode::kCreateNew && (!plain || mode == OpenMode::kInput)) {
    if (int fd = OpenAsWritten(dos_path, mode, plain, flags, &st); fd >= 0) {
      // The status flags are the ones opened with (F_SETFL takes only those).
      if (plain) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
      *file = std::make_unique<PosixFile>(fd, mode, flags & ~O_NONBLOCK,
                                          st.st_mode != 0 ? &st : nullptr);
      return kOk;
    }
  }
  Resolved r;
  // Another program may have made the name, in another letter case, since
  // the folder was last read: for an exclusive create the kept listing must
  // not hide it.
  if (int rc = Resolve(dos_path, &r, mode == OpenMode::kCreateNew); rc != kOk) return rc;
  if (r.parts.empty()) return kPathFileAccess;  // the drive root itself
  if (mode == OpenMode::kUpdate && !IsExistingFile(r)) {
    return r.parent_exists ? kFileNotFound : kPathNotFound;
  }
  int fd = -1;
  if (int rc = OpenHost(r, flags, plain, &fd); rc != kOk) return rc;
  // A directory opened for writing fails with EISDIR (75) already; only one
  // opened for reading needs looking at.
  st = {};
  if ((mode == OpenMode::kInput || plain) &&
      (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode) || (plain && !S_ISREG(st.st_mode)))) {
    close(fd);
    return kPathFileAccess;
  }
  // The status flags are the ones opened with (F_SETFL takes only those).
  if (plain) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  *file =
      std::make_unique<PosixFile>(fd, mode, flags & ~O_NONBLOCK, st.st_mode != 0 ? &st : nullptr);
  return kOk;
}

int PosixEnv::OpenHost(const Resolved& r, int flags, bool plain, int* fd) {
  const bool creates = (flags & O_CREAT) != 0 && !r.exists && r.parent_exists;
  const bool exclusive = (flags & O_EXCL) != 0;
  // In a folder other programs write too, a listing brought up to date with
  // the door's own new name would hide a name another program made at the
  // same moment: it is read again instead.
  const bool shared = exclusive || plain;
  FolderListings::Change change;
  if (creates && !shared) change = listings_.Begin(ParentOf(r));
  *fd = open(r.host.c_str(), flags, 0666);
  const int open_errno = errno;
  if (creates && shared) {
    listings_.Forget(ParentOf(r));
  } else if (creates) {
    listings_.End(change, *fd >= 0 ? r.parts.back() : "", "");
  }
  if (*fd >= 0) return kOk;
  if (exclusive && open_errno == EEXIST) return kFileAlreadyExists;
  // A link (ELOOP) or a FIFO without a reader (ENXIO) is not a plain file.
  if (plain && (open_errno == ELOOP || open_errno == ENXIO)) return kPathFileAccess;
  return MissingError(r, open_errno);
}

// A path whose every name is there as written resolves to itself (an exact
// name wins at every step of the walk), so opening it as written, without
// creating, opens what the resolved path would: the lookup before the open
// is saved.  Whatever that open refuses or does not find goes the resolving
// way, which creates, finds another letter case and gives the error.
bool PosixEnv::AsWritten(std::string_view dos_path, std::string* host) {
  char drive = 0;
  std::vector<std::string> parts;
  if (ParseParts(dos_path, &drive, &parts) != kOk || parts.empty()) return false;
  *host = drives_.Find(drive)->root;
  for (const std::string& part : parts) *host = JoinHost(*host, part);
  return true;
}

int PosixEnv::OpenAsWritten(std::string_view dos_path, OpenMode mode, bool plain, int flags,
                            struct stat* opened) {
  std::string path;
  if (!AsWritten(dos_path, &path)) return -1;
  const int fd = open(path.c_str(), flags & ~O_CREAT, 0666);
  if (fd < 0) return -1;
  // A folder opened for reading, or anything but a plain file for update
  // or a plain-file open.
  *opened = {};
  const bool checked = mode == OpenMode::kInput || mode == OpenMode::kUpdate;
  const bool regular_only = plain || mode == OpenMode::kUpdate;
  if (checked && (fstat(fd, opened) != 0 ||
                  (regular_only ? !S_ISREG(opened->st_mode) : S_ISDIR(opened->st_mode)))) {
    close(fd);
    return -1;
  }
  return fd;
}

bool PosixEnv::FileExists(std::string_view dos_path) {
  Resolved r;
  return Resolve(dos_path, &r) == kOk && IsExistingFile(r);
}

DosStatus PosixEnv::GetFileInfo(std::string_view dos_path, FileInfo* info) {
  // A name as it is on disk needs no lookup (the exact name wins).
  std::string as_written;
  struct stat st {};
  if (!AsWritten(dos_path, &as_written) || stat(as_written.c_str(), &st) != 0) {
    Resolved r;
    if (int rc = Resolve(dos_path, &r); rc != kOk) return rc;
    if (stat(r.host.c_str(), &st) != 0) return MissingError(r, errno);
  }
  info->is_directory = S_ISDIR(st.st_mode);
  info->size = info->is_directory ? 0 : st.st_size;
  info->stamp = DosStampFromTime(st.st_mtime);
  return kOk;
}

DosStatus PosixEnv::SetFileStamp(std::string_view dos_path, DosStamp stamp) {
  Resolved r;
  if (int rc = Resolve(dos_path, &r); rc != kOk) return rc;
  struct timespec times[2] = {{0, UTIME_OMIT}, {TimeFromDosStamp(stamp), 0}};
  if (utimensat(AT_FDCWD, r.host.c_str(), times, 0) != 0) return MissingError(r, errno);
  return kOk;
}

DosStatus PosixEnv::DeleteFile(std::string_view dos_path) {
  Resolved r;
  if (int rc = Resolve(dos_path, &r); rc != kOk) return rc;
  if (r.parts.empty()) return kPathFileAccess;
  FolderListings::Change change = listings_.Begin(ParentOf(r));
  const bool deleted = unlink(r.host.c_str()) == 0;
  const int unlink_errno = errno;
  listings_.End(change, "", deleted ? r.parts.back() : "");
  if (!deleted) return MissingError(r, unlink_errno);
  return kOk;
}

// As on DOS, an existing target is not replaced and both names must be on
// the same drive.  The target is looked for in its folder as it is now:
// another program may have made the name, in another letter case, since the
// folder was last read, and it must not get a twin.
DosStatus PosixEnv::RenameFile(std::string_view from, std::string_view to) {
  Resolved source, target;
  if (int rc = Resolve(from, &source); rc != kOk) return rc;
  if (int rc = Resolve(to, &target, true); rc != kOk) return rc;
  if (source.drive != target.drive) return kRenameAcrossDisks;
  if (!source.exists) return source.parent_exists ? kFileNotFound : kPathNotFound;
  if (source.parts.empty() || target.parts.empty()) return kPathFileAccess;
  const bool same_entry = target.host == source.host;
  if (same_entry) {
    // The same entry under another letter case: take the name as written.
    DosPath written = ParseDosPath(to);
    target.host = JoinHost(ParentOf(source), written.parts.back());
    target.parts.back() = written.parts.back();
    if (target.host == source.host) return kOk;
  } else if (target.exists) {
    return kFileAlreadyExists;
  }
  const std::string source_dir = ParentOf(source), target_dir = ParentOf(target);
  FolderListings::Change from_change = listings_.Begin(source_dir);
  FolderListings::Change to_change = listings_.Begin(target_dir);
  const int rc = RenameHost(source, target, same_entry);
  const bool moved = rc == kOk;
  if (source_dir == target_dir) {
    listings_.End(from_change, moved ? target.parts.back() : "", moved ? source.parts.back() : "");
  } else {
    listings_.End(from_change, "", moved ? source.parts.back() : "");
    listings_.End(to_change, moved ? target.parts.back() : "", "");
  }
  return rc;
}

int PosixEnv::RenameHost(const Resolved& source, const Resolved& target, bool same_entry) {
  if (same_entry) {
    return rename(source.host.c_str(), target.host.c_str()) == 0 ? kOk : ErrnoError();
  }
  if (renameat2(AT_FDCWD, source.host.c_str(), AT_FDCWD, target.host.c_str(), RENAME_NOREPLACE) ==
      0) {
    return kOk;
  }
  if (errno == EEXIST) return kFileAlreadyExists;
  if (errno == EINVAL) {  // the file system cannot refuse a replacement itself
    return rename(source.host.c_str(), target.host.c_str()) == 0 ? kOk
                                                                 : MissingError(target, errno);
  }
  return MissingError(target, errno);
}

int PosixEnv::Matching(std::string_view dos_pattern, std::string* host_directory,
                       std::vector<std::string>* names) {
  names->clear();
  std::string_view directory, pattern;
  SplitDosLeaf(dos_pattern, &directory, &pattern);
  Resolved r;
  if (int rc = Resolve(directory, &r); rc != kOk) return rc;
  if (!IsExistingDirectory(r)) return kPathNotFound;
  *host_directory = r.host;
  if (pattern.empty()) return kOk;
  DIR* d = opendir(r.host.c_str());
  if (d == nullptr) return ErrnoError();
  while (struct dirent* entry = readdir(d)) {
    std::string_view name = entry->d_name;
    if (name == "." || name == ".." || !MatchesDosWildcard(pattern, name)) continue;
    // The entry's type says a regular file without a stat; a link (followed)
    // or a file system that does not tell is asked.
    struct stat st {};
    if (entry->d_type == DT_REG ||
        ((entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) &&
         fstatat(dirfd(d), entry->d_name, &st, 0) == 0 && S_ISREG(st.st_mode))) {
      names->emplace_back(name);
    }
  }
  closedir(d);
  std::sort(names->begin(), names->end());
  return kOk;
}

DosStatus PosixEnv::ListMatching(std::string_view dos_pattern, std::vector<std::string>* names) {
  std::string host_directory;
  return Matching(dos_pattern, &host_directory, names);
}

DosStatus PosixEnv::DeleteMatching(std::string_view dos_pattern) {
  std::string host_directory;
  std::vector<std::string> names;
  if (int rc = Matching(dos_pattern, &host_directory, &names); rc != kOk) return rc;
  if (names.empty()) return kFileNotFound;
  int first_error = kOk;
  for (const std::string& name : names) {
    FolderListings::Change change = listings_.Begin(host_directory);
    const bool deleted = unlink(JoinHost(host_directory, name).c_str()) == 0;
    if (!deleted && first_error == kOk) first_error = ErrnoError();
    listings_.End(change, "", deleted ? name : "");
  }
  return first_error;
}

DosStatus PosixEnv::MakeDirectory(std::string_view dos_path) {
  Resolved r;
  if (int rc = Resolve(dos_path, &r); rc != kOk) return rc;
  if (r.exists) return kPathFileAccess;
  if (!r.parent_exists) return kPathNotFound;
  FolderListings::Change change = listings_.Begin(ParentOf(r));
  const bool made = mkdir(r.host.c_str(), 0777) == 0;
  const int mkdir_errno = errno;
  listings_.End(change, made ? r.parts.back() : "", "");
  if (!made) return MissingError(r, mkdir_errno);
  return kOk;
}

bool PosixEnv::DirectoryExists(std::string_view dos_path) {
  Resolved r;
  return Resolve(dos_path, &r) == kOk && IsExistingDirectory(r);
}

DosStatus PosixEnv::ChangeDirectory(std::string_view dos_path) {
  Resolved r;
  if (int rc = Resolve(dos_path, &r); rc != kOk) return rc;
  if (!IsExistingDirectory(r)) return kPathNotFound;
  current_ = r.drive;
  cwd_[Slot(r.drive)] = r.parts;
  return kOk;
}

DosStatus PosixEnv::FreeSpace(char drive, int64_t* bytes) {
  const DriveMap::Drive* mapped = drives_.Find(drive);
  if (mapped == nullptr) return kDeviceUnavailable;
  struct statvfs vfs {};
  if (statvfs(mapped->root.c_str(), &vfs) != 0) return ErrnoError();
  *bytes = static_cast<int64_t>(vfs.f_bavail) * static_cast<int64_t>(vfs.f_frsize);
  return kOk;
}

DosStatus PosixEnv::HostPath(std::string_view dos_path, std::string* host_path) {
  Resolved r;
  if (int rc = Resolve(dos_path, &r); rc != kOk) return rc;
  *host_path = r.host;
  return kOk;
}

std::string PosixEnv::GetEnvVar(std::string_view name) {
  const char* value = getenv(std::string(name).c_str());
  return value != nullptr ? value : "";
}

}  // namespace

const DriveMap::Drive* DriveMap::Find(char letter) const {
  char upper = UpperChar(letter);
  for (const Drive& drive : drives) {
    if (drive.letter == upper) return &drive;
  }
  return nullptr;
}

int ParseDriveMap(std::string_view text, DriveMap* map, std::string* message) {
  map->drives.clear();
  message->clear();
  if (Trim(text).empty()) text = kDefaultDriveMap;
  DriveMap parsed;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find(';', start);
    if (end == std::string_view::npos) end = text.size();
    std::string entry = Trim(text.substr(start, end - start));
    start = end + 1;
    if (entry.empty()) continue;
    size_t equals = entry.find('=');
    std::string letter = equals == std::string::npos ? entry : Trim(entry.substr(0, equals));
    std::string root = equals == std::string::npos ? "" : Trim(entry.substr(equals + 1));
    auto fail = [&](const std::string& reason) {
      *message = "LARKSPUR_DRIVES entry \"" + entry + "\": " + reason;
      return kBadFileName;
    };
    if (equals == std::string::npos) return fail("expected <letter>=<directory>");
    if (letter.size() != 1 || !IsDriveLetter(UpperChar(letter[0]))) {
      return fail("\"" + letter + "\" is not a drive letter A-Z");
    }
    if (root.empty() || root[0] != '/') return fail("the directory must be an absolute path");
    if (parsed.Find(letter[0]) != nullptr) return fail("drive " + letter + " is given twice");
    parsed.drives.push_back({UpperChar(letter[0]), NormalizeHostPath(root)});
  }
  if (parsed.drives.empty()) {
    *message = "LARKSPUR_DRIVES names no drive";
    return kBadFileName;
  }
  *map = std::move(parsed);
  return kOk;
}

std::unique_ptr<Env> NewPosixEnv(const DriveMap& drives, const std::string& host_cwd, int* error) {
  *error = kOk;
  if (drives.drives.empty()) {
    *error = kDeviceUnavailable;
    return nullptr;
  }
  std::string cwd = host_cwd;
  if (cwd.empty()) {
    char buffer[PATH_MAX];
    cwd = getcwd(buffer, sizeof buffer) != nullptr ? buffer : drives.drives.front().root;
  }
  if (cwd[0] != '/') {
    *error = kBadFileName;
    return nullptr;
  }
  auto env = std::make_unique<PosixEnv>(drives);
  env->Start(cwd);
  return env;
}

}  // namespace lark
