/*
 * Builds a new door home from a directory of default files, doing its checks before it writes.
 * InitDoorHome first finds the home's DOS path, then loads and compiles the contents in memory,
 * then looks for names already taken, and only after that creates the directory and the files. The
 * configuration text gives three of them: itself with the home's path filled in, the compiled
 * configuration, and a user file whose sysop record is drawn from that compiled form.
 * FindSharedFiles supplies the source directory, and its empty result must be handled before
 * InitDoorHome is called.
 */
#include "door_home.h"

#include <limits.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <vector>

#include "host_files.h"
#include "platform/posix_env.h"
#include "platform/text.h"
#include "rbbs/conference_state.h"
#include "rbbs/door_user_file.h"
#include "rbbs/door_user_record.h"
#include "session/config_text.h"
#include "session/door_config.h"

namespace lark::larkcfg {

namespace {

namespace fs = std::filesystem;

constexpr const char kConfigText[] = "larkspur.cfg.txt";
constexpr const char kConfigFile[] = "LKSP.CFG";
constexpr const char kDoorUserFile[] = "LUSR.LKS";
constexpr const char kHomeMark[] = "@HOME@";
// DoorFilesDir and LogDir hold 40 characters: the home's path and a "\".
constexpr size_t kLongestHome = 39;

std::string ProgramDirectory() {
  char buffer[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  // readlink adds no terminating zero, so the string is built from the returned length. On failure
  // the search starts from the current directory.
  if (n <= 0) return ".";
  return fs::path(std::string(buffer, static_cast<size_t>(n))).parent_path().string();
}

// The home's DOS path on the drive map; false when no drive holds it.
bool DosHome(const std::string& host_dir, const std::string& drives, std::string* dos,
             std::string* error) {
  DriveMap map;
  std::string message;
  if (ParseDriveMap(drives, &map, &message) != 0) {
    *error = "LARKSPUR_DRIVES: " + message;
    return false;
  }
  int code = 0;
  std::unique_ptr<Env> env = NewPosixEnv(map, host_dir, &code);
  std::string back;
  if (env) *dos = env->CurrentDirectory();
  // A round trip proves the path: the environment starts in host_dir, reports its DOS name, and
  // that name must lead back to the same host directory. A missing environment is tested first, so
  // it is not used.
  if (!env || env->HostPath(*dos, &back) != 0 || fs::path(back) != fs::path(host_dir)) {
    *error = host_dir + " lies on no drive of LARKSPUR_DRIVES (" +
             (drives.empty() ? std::string(kDefaultDriveMap) : drives) + ")";
    return false;
  }
  if (dos->size() > kLongestHome) {
    *error = "the door home's DOS path " + *dos + " is longer than the " +
             std::to_string(kLongestHome) +
             " characters the configuration holds; map a drive nearer to it in LARKSPUR_DRIVES";
    return false;
  }
  return true;
}

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
  // The search resumes after the inserted text, so a replacement that contains the mark is not
  // expanded again and the loop ends. The text searched for must not be empty.
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

// The door user file with the sysop as a caller who has been here: a local
// call (/A among them) then goes straight to its work instead of a new
// caller's screens.  Conference 1 is active; packets are QWK in the default
// archiver, pointers move on after a download, the protocol is asked for.
std::string SysopDoorUserFile(const std::string& compiled) {
  const DoorConfig config = DecodeDoorConfig(FixedRecord(kDoorConfigSize, compiled));
  // The same block count goes to the file header and to the flag blocks below, so the two agree on
  // the size of a user's entry.
  const int blocks = FlagBlocksFor(config.ConferenceCount);
  DoorUserRecord sysop = DoorUserRecord::New();
  sysop.SetName(UpperCase(Trim(config.SysopMsgName)));
  sysop.SetPacketFormat('Q');
  sysop.SetMoreFlags(kMoreUpdateAfterDownload);
  sysop.SetArchiver(UpperCase(Trim(config.DefaultArchiver)));
  sysop.SetLastLogon("000101");
  // The file's order is header, sysop record, then that record's conference flags.
  return DoorUserFileHeader::New(blocks).record().bytes() + sysop.record().bytes() +
         FlagBlockBytes([](int conference) { return conference == 1; }, config.ConferenceCount,
                        blocks);
}

// The files the home gets, by name: the shared ones and the compiled
// configuration.
bool HomeFiles(const std::string& dos_home, const fs::path& source,
               std::vector<std::pair<std::string, std::string>>* files, std::string* error) {
  std::vector<std::string> names;
  std::error_code ec;
  // With the error code passed in, a missing source directory gives an empty loop and sets ec,
  // which is checked afterwards, instead of throwing.
  for (const fs::directory_entry& entry : fs::directory_iterator(source, ec)) {
    if (entry.is_regular_file()) names.push_back(entry.path().filename().string());
  }
  if (ec || std::find(names.begin(), names.end(), kConfigText) == names.end()) {
    *error = "no " + std::string(kConfigText) + " in " + source.string();
    return false;
  }
  // Directory order is unspecified; sorting makes the writing order and the printed report
  // repeatable.
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    std::string bytes;
    if (!ReadWholeFile((source / name).string(), &bytes, error)) return false;
    if (name == kConfigText) {
      // The mark is replaced before compiling, so the text and the compiled file carry the same
      // path.
      bytes = ReplaceAll(bytes, kHomeMark, dos_home);
      std::string compiled;
      if (CompileConfigText(bytes, name, &compiled, error) != 0) return false;
      files->push_back({kConfigFile, compiled});
      files->push_back({kDoorUserFile, SysopDoorUserFile(compiled)});
    }
    files->push_back({name, bytes});
  }
  return true;
}

}  // namespace

std::string FindSharedFiles() {
  const fs::path program = ProgramDirectory();
  for (const fs::path& dir :
       {program / ".." / "share" / "larkspur", program / ".." / ".." / "share" / "larkspur"}) {
    std::error_code ec;
    // The "home" subdirectory decides whether a candidate counts, and a path that does not exist
    // simply fails the test. The result has its ".." parts resolved.
    if (fs::is_directory(dir / "home", ec)) return fs::weakly_canonical(dir, ec).string();
  }
  return "";
}

bool InitDoorHome(const std::string& host_dir, const std::string& shared, const std::string& drives,
                  std::ostream& out, std::string* error) {
  std::error_code ec;
  const fs::path home = fs::absolute(host_dir, ec).lexically_normal();
  std::string home_text = home.string();
  // Normalizing "/srv/door/" keeps the final slash, and as a path that differs from "/srv/door",
  // which would fail DosHome's comparison. The root "/" stays as it is.
  if (home_text.size() > 1 && home_text.back() == '/') home_text.pop_back();
  std::string dos_home;
  if (!DosHome(home_text, drives, &dos_home, error)) return false;
  std::vector<std::pair<std::string, std::string>> files;
  if (!HomeFiles(dos_home, fs::path(shared) / "home", &files, error)) return false;
  for (const auto& [name, bytes] : files) {
    // symlink_status does not follow links, so even a link to nothing counts as a name already
    // taken.
    if (fs::exists(fs::symlink_status(home / name, ec))) {
      *error = (home / name).string() + " exists already; nothing was written";
      return false;
    }
  }
  // A home directory that exists already is no error here; only the file names have to be free.
  fs::create_directories(home, ec);
  if (ec) {
    *error = "cannot make " + home_text + ": " + ec.message();
    return false;
  }
  out << "Made the door home " << home_text << " (" << dos_home << "):\n";
  for (const auto& [name, bytes] : files) {
    // WriteNewFile refuses an existing file itself, which also covers one that appeared after the
    // check above.
    if (!WriteNewFile((home / name).string(), bytes, error)) return false;
    out << "  " << name << "\n";
  }
  out << "Next: make conference 1's message and user files and add the callers:\n"
      << "  rbbstool create-msgs " << home_text << "/MESSAGES\n"
      << "  rbbstool create-users " << home_text << "/USERS 64\n"
      << "  rbbstool add-user " << home_text << "/USERS SYSOP --security 10\n"
      << "Edit " << kConfigText << " (BBS, sysop, conferences) and compile it again with\n"
      << "  larkcfg compile " << kConfigText << " " << kConfigFile << "\n";
  return true;
}

}  // namespace lark::larkcfg
