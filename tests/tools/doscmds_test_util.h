#pragma once

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace lark::testing {

// Where the build puts the compatibility commands.
inline std::string DosCommandsDir() { return std::string(LARK_BINARY_DIR) + "/tools/doscmds"; }

// True when a program of that name is on the PATH.
inline bool HaveProgram(const std::string& name) {
  std::string command = "command -v " + name + " >/dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}

// A single-quoted shell word.
inline std::string Quoted(const std::string& text) {
  std::string q = "'";
  for (char c : text) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// Runs a shell command and returns what it wrote on standard output; its
// wait status in `status` when asked.
inline std::string Capture(const std::string& command, int* status = nullptr) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  const int rc = pclose(pipe);
  if (status) *status = rc;
  return out;
}

// Starts "/bin/sh -c command" in `directory` as the door runs a child: the
// compatibility commands first on PATH, the drive map and extra variables
// set, standard input and output on `line` (or /dev/null and stderr when -1).
inline pid_t StartDoorChild(const std::string& command, const std::string& directory,
                            const std::vector<std::string>& variables, int line = -1) {
  pid_t pid = fork();
  if (pid != 0) return pid;
  if (chdir(directory.c_str()) != 0) _exit(126);
  std::string path = DosCommandsDir() + ":" + (getenv("PATH") ? getenv("PATH") : "/usr/bin:/bin");
  setenv("PATH", path.c_str(), 1);
  for (const std::string& variable : variables) {
    size_t equals = variable.find('=');
    setenv(variable.substr(0, equals).c_str(), variable.substr(equals + 1).c_str(), 1);
  }
  int input = line >= 0 ? line : open("/dev/null", O_RDONLY);
  dup2(input, 0);
  dup2(line >= 0 ? line : 2, 1);
  // Nothing else stays open: the other end of the line must close when its
  // own holder ends.
  for (int fd = 3; fd < 1024; ++fd) close(fd);
  execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
  _exit(127);
}

// Waits for a child; its exit status, or 128 + signal.
inline int WaitChild(pid_t pid) {
  int status = 0;
  if (waitpid(pid, &status, 0) < 0) return -1;
  return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
}

inline int RunDoorChild(const std::string& command, const std::string& directory,
                        const std::vector<std::string>& variables) {
  return WaitChild(StartDoorChild(command, directory, variables));
}

}  // namespace lark::testing
