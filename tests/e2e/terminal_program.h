#pragma once

// The caller's terminal program on a pseudo-terminal line: it runs a
// transfer program (rz, sz) on a socket pair of its own and copies bytes
// between it and the line, as a terminal program on a modem does, so that
// nothing the transfer program does to its own terminal reaches the line.
// It picks up what the line brings in batches, a moment after it arrives,
// the way a program polling a modem does: whatever the door's side throws
// away from the line within that moment never reaches the transfer program.
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <string>

namespace lark::e2e {

class TerminalProgram {
 public:
  static constexpr int kBatchMilliseconds = 40;

  // Runs `command` through /bin/sh in `directory` with the line `line_fd`
  // relayed to it.  The line's bytes after the sender's closing "OO" of a
  // Zmodem session, or after the program has ended, are the screen's.
  // Returns the program's exit status.
  static int Run(int line_fd, const std::string& command, const std::string& directory,
                 std::string* screen) {
    int pair[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) return -1;
    const pid_t child = fork();
    if (child == 0) {
      if (chdir(directory.c_str()) != 0) _exit(126);
      dup2(pair[1], 0);
      dup2(pair[1], 1);
      const int null = open("/dev/null", O_WRONLY);
      dup2(null, 2);
      execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    close(pair[1]);
    TerminalProgram relay(line_fd, pair[0]);
    int status = 0;
    while (waitpid(child, &status, WNOHANG) != child) relay.CopyOnce(20);
    relay.DeliverWhatTheProgramWrote();
    close(pair[0]);
    *screen += relay.after_session_;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

 private:
  TerminalProgram(int line, int program) : line_(line), program_(program) {}

  void CopyOnce(int milliseconds) {
    pollfd p[2] = {{line_, POLLIN, 0}, {program_, POLLIN, 0}};
    if (poll(p, 2, milliseconds) <= 0) return;
    if (p[0].revents & POLLIN) TakeFromLine();
    if (p[1].revents & POLLIN) CopyProgramOutput();
  }

  void TakeFromLine() {
    usleep(kBatchMilliseconds * 1000);
    pollfd p{line_, POLLIN, 0};
    if (poll(&p, 1, 0) <= 0) return;  // what was there is gone
    char buffer[8192];
    const ssize_t n = read(line_, buffer, sizeof buffer);
    if (n <= 0) return;
    const std::string bytes(buffer, static_cast<size_t>(n));
    if (session_over_) {
      after_session_ += bytes;
      return;
    }
    const size_t start = line_stream_.size();
    line_stream_ += bytes;
    size_t end = line_stream_.size();
    const size_t fin = line_stream_.find(kZfinHeader);
    const size_t over = fin == std::string::npos ? fin : line_stream_.find("OO", fin);
    if (over != std::string::npos) {
      session_over_ = true;
      end = over + 2;
      if (end > start) after_session_ += line_stream_.substr(end);
    }
    if (end > start) SendToProgram(line_stream_.substr(start, end - start));
  }

  // A program that has just ended has closed its end: that is no SIGPIPE.
  void SendToProgram(const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n = send(program_, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
      if (n <= 0) return;
      done += static_cast<size_t>(n);
    }
  }

  void CopyProgramOutput() {
    char buffer[8192];
    const ssize_t n = recv(program_, buffer, sizeof buffer, MSG_DONTWAIT);
    if (n > 0) SendFromProgram(std::string(buffer, static_cast<size_t>(n)));
  }

  // Once the program has ended, everything it wrote goes to the line.
  void DeliverWhatTheProgramWrote() {
    char buffer[8192];
    ssize_t n;
    while ((n = recv(program_, buffer, sizeof buffer, MSG_DONTWAIT)) > 0) {
      SendFromProgram(std::string(buffer, static_cast<size_t>(n)));
    }
    // What the line brought and the program never got is shown.
    pollfd p{line_, POLLIN, 0};
    while (poll(&p, 1, 0) > 0 && (p.revents & POLLIN)) {
      n = read(line_, buffer, sizeof buffer);
      if (n <= 0) break;
      after_session_.append(buffer, static_cast<size_t>(n));
    }
  }

  // When the program is the sender, its own closing "OO" ends the session:
  // the door answers it with its next lines, which are the screen's even
  // while the program has not yet ended.
  void SendFromProgram(const std::string& bytes) {
    program_stream_ += bytes;
    if (program_fin_ == std::string::npos) program_fin_ = program_stream_.find(kZfinHeader);
    if (program_fin_ != std::string::npos &&
        program_stream_.find("OO", program_fin_) != std::string::npos)
      session_over_ = true;
    WriteToLine(bytes);
  }

  // A terminal: a closed far end is an error, not a signal.
  void WriteToLine(const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n = write(line_, bytes.data() + done, bytes.size() - done);
      if (n <= 0) return;
      done += static_cast<size_t>(n);
    }
  }

  // A Zmodem hex header of type ZFIN (8).
  static constexpr const char* kZfinHeader =
      "**\x18"
      "B08";

  int line_;
  int program_;
  std::string line_stream_;
  std::string program_stream_;
  size_t program_fin_ = std::string::npos;
  bool session_over_ = false;
  std::string after_session_;
};

}  // namespace lark::e2e
