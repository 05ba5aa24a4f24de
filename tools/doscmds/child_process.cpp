#include "child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace lark::doscmds {

int RunTool(const ToolCommand& command, const ChildStreams& streams) {
  if (command.argv.empty()) return 127;
  std::vector<char*> argv;
  for (const std::string& arg : command.argv) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);

  pid_t pid = fork();
  if (pid < 0) {
    std::fprintf(stderr, "cannot start %s: %s\n", argv[0], std::strerror(errno));
    return 127;
  }
  if (pid == 0) {
    int input = streams.input >= 0 ? streams.input : open("/dev/null", O_RDONLY);
    if (input < 0 || dup2(input, 0) < 0 || dup2(streams.output, 1) < 0) _exit(127);
    if (!command.directory.empty() && chdir(command.directory.c_str()) != 0) {
      std::fprintf(stderr, "cannot change to %s: %s\n", command.directory.c_str(),
                   std::strerror(errno));
      _exit(127);
    }
    execvp(argv[0], argv.data());
    std::fprintf(stderr, "cannot run %s: %s\n", argv[0], std::strerror(errno));
    _exit(127);
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return 127;
  }
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return WEXITSTATUS(status);
}

}  // namespace lark::doscmds
