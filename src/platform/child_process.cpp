#include "platform/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

#include "platform/dos_error.h"
#include "platform/terminal_relay.h"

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

// Where the program named by `name` lives: the name itself when it holds a
// "/", else the first executable file of that name on `path`; empty when
// there is none.
std::string FindProgram(const std::string& name, std::string_view path) {
  if (name.empty()) return "";
  if (name.find('/') != std::string::npos) return name;
  for (size_t start = 0; start <= path.size();) {
    size_t end = path.find(':', start);
    if (end == std::string_view::npos) end = path.size();
    std::string dir(path.substr(start, end - start));
    std::string candidate = (dir.empty() ? std::string(".") : dir) + "/" + name;
    struct stat st {};
    if (stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
        access(candidate.c_str(), X_OK) == 0) {
      return candidate;
    }
    start = end + 1;
  }
  return "";
}

std::string_view PathOf(const std::vector<std::string>& environment) {
  for (const std::string& entry : environment) {
    if (NameOf(entry) == "PATH") return std::string_view(entry).substr(5);
  }
  return "/usr/bin:/bin";
}

[[noreturn]] void ExecChild(const ChildProgram& program, const char* file, char* const argv[],
                            char* const envp[]) {
  signal(SIGINT, SIG_DFL);
  signal(SIGQUIT, SIG_DFL);
  if (program.max_file_bytes > 0) {
    signal(SIGXFSZ, SIG_DFL);
    const rlimit limit{static_cast<rlim_t>(program.max_file_bytes),
                       static_cast<rlim_t>(program.max_file_bytes)};
    setrlimit(RLIMIT_FSIZE, &limit);
  }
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
  if (file != nullptr) execve(file, argv, envp);
  _exit(127);
}

// Waits for the child to end.  Returns 0 or the errno of a failed waitpid.
int WaitForChild(pid_t pid, int* wait_status) {
  for (;;) {
    if (waitpid(pid, wait_status, 0) == pid) return 0;
    if (errno != EINTR) return errno;
  }
}

// A terminal without modem lines: a pseudo-terminal.  A serial port drains
// for real before it is flushed, and its program keeps seeing its speed.
bool IsPseudoTerminal(int fd) {
  int lines = 0;
  return isatty(fd) && ioctl(fd, TIOCMGET, &lines) != 0;
}

// A line the door copies the child's bytes to and from: a pseudo-terminal,
// or a telnet line whose bytes go through its codec.
bool IsRelayedLine(const ChildProgram& program) {
  if (program.stdin_fd < 0 || program.stdout_fd < 0) return false;
  if (program.telnet != nullptr) return true;
  return program.relay_terminal && IsPseudoTerminal(program.stdin_fd) &&
         IsPseudoTerminal(program.stdout_fd);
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
  std::vector<std::string> arguments = program.arguments;
  if (arguments.empty()) arguments = {"/bin/sh", "-c", program.command};
  // A program not found still gets a child, which ends with 127.
  const std::string file = FindProgram(arguments[0], PathOf(environment));
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);

  struct sigaction ignore {
  }, saved_int{}, saved_quit{};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGINT, &ignore, &saved_int);
  sigaction(SIGQUIT, &ignore, &saved_quit);

  ChildProgram placed = program;
  int relay[2] = {-1, -1};
  int error = kOk;
  if (IsRelayedLine(program)) {
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, relay) != 0) {
      error = DosErrorFromErrno(errno);
    } else {
      placed.stdin_fd = placed.stdout_fd = relay[1];
    }
  }
  pid_t pid = -1;
  if (error == kOk) {
    pid = fork();
    if (pid == 0)
      ExecChild(placed, file.empty() ? nullptr : file.c_str(), argv.data(), envp.data());
    if (pid < 0) error = DosErrorFromErrno(errno);
  }
  if (relay[1] >= 0) close(relay[1]);
  if (pid > 0) {
    int status = 0;
    const LineRelay line{program.stdin_fd, program.stdout_fd, program.telnet, program.line_stall_ms,
                         program.line_lost};
    const int wait_error = relay[0] >= 0 ? RelayTerminalUntilExit(pid, line, relay[0], &status)
                                         : WaitForChild(pid, &status);
    if (wait_error != 0) {
      error = DosErrorFromErrno(wait_error);
    } else if (WIFEXITED(status)) {
      *exit_status = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
      *exit_status = kChildSignalBase + WTERMSIG(status);
    }
  }
  if (relay[0] >= 0) close(relay[0]);
  sigaction(SIGINT, &saved_int, nullptr);
  sigaction(SIGQUIT, &saved_quit, nullptr);
  return error;
}

}  // namespace lark
