#include "platform/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

#include "platform/dos_error.h"

extern char** environ;

namespace lark {

namespace {

std::string_view NameOf(std::string_view entry) { return entry.substr(0, entry.find('=')); }

// Moves `fd` onto `target` in the child (after fork: async-signal-safe calls
// only).  A descriptor already in place is made inheritable.
void PlaceDescriptor(int fd, int target) {
  if (fd < 0) return;
  if (fd == target) {
    int flags = fcntl(fd, F_GETFD);
    if (flags >= 0) fcntl(fd, F_SETFD, flags & ~FD_CLOEXEC);
    return;
  }
  dup2(fd, target);
}

// Gets every source descriptor out of the way of 0-2 before any dup2 puts
// something there (a line on descriptor 1 meant as standard input, say).
int LiftAboveStandard(int fd) {
  if (fd < 0 || fd > STDERR_FILENO) return fd;
  int copy = fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
  return copy < 0 ? fd : copy;
}

[[noreturn]] void ExecChild(const ChildProgram& program, char* const argv[], char* const envp[]) {
  signal(SIGINT, SIG_DFL);
  signal(SIGQUIT, SIG_DFL);
  int in = program.stdin_fd, out = program.stdout_fd, err = program.stderr_fd;
  // Only descriptors that must change places are lifted; one already on its
  // own number stays.
  if (in != STDIN_FILENO) in = LiftAboveStandard(in);
  if (out != STDOUT_FILENO) out = LiftAboveStandard(out);
  if (err != STDERR_FILENO) err = LiftAboveStandard(err);
  PlaceDescriptor(in, STDIN_FILENO);
  PlaceDescriptor(out, STDOUT_FILENO);
  PlaceDescriptor(err, STDERR_FILENO);
  // Descriptors the door inherited itself (a BBS's socket) may lack
  // close-on-exec; none of them is the child's business.
  close_range(STDERR_FILENO + 1, ~0U, 0);
  if (!program.working_directory.empty() && chdir(program.working_directory.c_str()) != 0) {
    _exit(126);
  }
  execve("/bin/sh", argv, envp);
  _exit(127);
}

}  // namespace

std::vector<std::string> ChildEnvironment(const std::vector<std::string>& additions) {
  std::vector<std::string> result;
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    result.emplace_back(*entry);
  }
  for (const std::string& addition : additions) {
    bool replaced = false;
    for (std::string& entry : result) {
      if (NameOf(entry) == NameOf(addition)) {
        entry = addition;
        replaced = true;
      }
    }
    if (!replaced) result.push_back(addition);
  }
  return result;
}

int RunChildProcess(const ChildProgram& program, int* exit_status) {
  *exit_status = 0;
  // Everything the child needs is built before fork: after it, the child
  // may only make async-signal-safe calls.
  std::vector<std::string> environment = ChildEnvironment(program.environment);
  std::vector<char*> envp;
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);
  std::string shell = "/bin/sh", dash_c = "-c", command = program.command;
  char* argv[] = {shell.data(), dash_c.data(), command.data(), nullptr};

  struct sigaction ignore {}, saved_int {}, saved_quit {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGINT, &ignore, &saved_int);
  sigaction(SIGQUIT, &ignore, &saved_quit);

  int error = kOk;
  pid_t pid = fork();
  if (pid == 0) ExecChild(program, argv, envp.data());
  if (pid < 0) {
    error = DosErrorFromErrno(errno);
  } else {
    int status = 0;
    pid_t waited;
    do {
      waited = waitpid(pid, &status, 0);
    } while (waited < 0 && errno == EINTR);
    if (waited < 0) {
      error = DosErrorFromErrno(errno);
    } else if (WIFEXITED(status)) {
      *exit_status = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
      *exit_status = kChildSignalBase + WTERMSIG(status);
    }
  }
  sigaction(SIGINT, &saved_int, nullptr);
  sigaction(SIGQUIT, &saved_quit, nullptr);
  return error;
}

}  // namespace lark
