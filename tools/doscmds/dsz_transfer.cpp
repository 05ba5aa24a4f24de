/*
 * Carries one DSZ request from its arguments to a child program on the caller's line and then to
 * the log. RunDsz parses and translates the request before it opens the line, so a refused command
 * line touches neither the line nor the log. In a batch receive the sender chooses the names, so
 * directory snapshots from before and after the run are compared to find the files. Each file
 * found or sent then becomes one log line.
 */
#include "dsz_transfer.h"

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>

#include "caller_line.h"
#include "child_process.h"
#include "door_drives.h"
#include "dos_command_line.h"
#include "dsz_translation.h"
#include "platform/text_file.h"

namespace lark::doscmds {

namespace {

namespace fs = std::filesystem;

// Size and time of every file in a directory, to see afterwards what a
// receive brought.
using DirectorySnapshot = std::map<std::string, std::pair<uintmax_t, fs::file_time_type>>;

// A directory that cannot be opened gives an empty snapshot, because the iterator then starts at
// its end. Subdirectories and other special entries are left out.
DirectorySnapshot Snapshot(const std::string& directory) {
  DirectorySnapshot snapshot;
  std::error_code ec;
  for (const fs::directory_entry& entry : fs::directory_iterator(directory, ec)) {
    std::error_code ignored;
    if (!entry.is_regular_file(ignored)) continue;
    snapshot[entry.path().filename().string()] = {entry.file_size(ignored),
                                                  entry.last_write_time(ignored)};
  }
  return snapshot;
}

// A file counts when its name is new or its size or time differs. Deleted files are not reported,
// and the map's order makes the result sorted by name.
std::vector<std::string> NewOrChanged(const DirectorySnapshot& before,
                                      const DirectorySnapshot& after) {
  std::vector<std::string> names;
  for (const auto& [name, state] : after) {
    auto it = before.find(name);
    if (it == before.end() || it->second != state) names.push_back(name);
  }
  return names;
}

int64_t FileSize(const std::string& path) {
  std::error_code ec;
  uintmax_t size = fs::file_size(path, ec);
  return ec ? 0 : static_cast<int64_t>(size);
}

// Trouble with the log is reported on stderr only; the status of the transfer stays as it was.
void AppendLog(Env* env, const std::vector<std::string>& lines) {
  const char* log = std::getenv("DSZLOG");
  if (log == nullptr || *log == '\0') return;
  std::unique_ptr<File> file;
  if (env->OpenFile(log, OpenMode::kAppend, &file) != kOk) {
    std::fprintf(stderr, "DSZ: cannot write the log %s\n", log);
    return;
  }
  for (const std::string& line : lines) {
    if (WriteTextLine(file.get(), line) != kOk) {
      std::fprintf(stderr, "DSZ: cannot write the log %s\n", log);
      return;
    }
  }
}

}  // namespace

int RunDsz(const std::vector<std::string>& args) {
  std::string error;
  DszRequest request;
  std::unique_ptr<Env> env = DoorFilesFromEnvironment(&error);
  ToolCommand command;
  std::vector<std::string> files;
  if (!env || ParseDszCommandLine(args, &request, &error) != 0 ||
      BuildLrzszCommand(request, env.get(), &command, &files, &error) != 0) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return kUsageError;
  }
  CallerLine line;
  const HostSettings host_settings = [](std::string_view name) {
    const char* value = std::getenv(std::string(name).c_str());
    return std::string(value ? value : "");
  };
  if (OpenCallerLine(request.port, request.speed, host_settings, &line, &error) != 0) {
    std::fprintf(stderr, "DSZ: %s\n", error.c_str());
    return kUsageError;
  }

  // An "rx" request names its one file beforehand, so only "rz" and "rb" need the snapshots.
  bool batch_receive = !IsSend(request) && request.transfer != "rx";
  DirectorySnapshot before;
  if (batch_receive) before = Snapshot(command.directory);
  auto start = std::chrono::steady_clock::now();
  int status = RunTool(command, ChildStreams{line.input, line.output});
  auto seconds =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start)
          .count();
  // The line is checked only after a failure, so a caller who hangs up right after a good transfer
  // does not turn it into a lost one.
  bool lost = status != 0 && (status == 128 + SIGHUP || CarrierLost(line));

  if (batch_receive) {
    files.clear();
    for (const std::string& name : NewOrChanged(before, Snapshot(command.directory))) {
      files.push_back(command.directory + "/" + name);
    }
  }
  char letter = status == 0 ? DszLogLetter(request) : lost ? 'L' : 'E';
  // Only a batch receive can get here with no files, since BuildLrzszCommand fills the list for
  // sends and "rx".
  if (files.empty()) {
    // Nothing arrived: the transfer failed whatever the program said.
    if (status == 0) {
      status = 1;
      letter = 'E';
    }
    files.push_back(request.names.empty() ? "-" : request.names[0]);
  }
  std::vector<std::string> lines;
  for (const std::string& file : files) {
    int64_t size = FileSize(file);
    // The lower bound of one second avoids a division by zero: 500 bytes in under a second give
    // 500 cps, and 46532 bytes in 24 seconds give 1938.
    long cps = static_cast<long>(size / std::max<int64_t>(1, seconds));
    lines.push_back(FormatDszLogLine(letter, size, request.speed, cps, 0, DszBlockSize(request),
                                     fs::path(file).filename().string()));
  }
  AppendLog(env.get(), lines);
  return status;
}

}  // namespace lark::doscmds
