#pragma once

// A caller on the internet: a loopback listener the door's connection is
// accepted from, and a real client program on a tmux server of its own
// (its socket inside the test's folder, the server killed at the end), its
// screen read back and its keys sent as a person presses them.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <string>
#include <thread>

#include "tools/doscmds_test_util.h"

namespace lark::e2e {

// A listening TCP socket on 127.0.0.1 at a port the system chose.
class TelnetListener {
 public:
  TelnetListener() {
    fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (fd_ < 0 || bind(fd_, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
        listen(fd_, 1) != 0 || getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size) != 0)
      ADD_FAILURE() << "no loopback listener";
    port_ = ntohs(address.sin_port);
  }
  ~TelnetListener() {
    if (fd_ >= 0) close(fd_);
  }
  TelnetListener(const TelnetListener&) = delete;
  TelnetListener& operator=(const TelnetListener&) = delete;

  int port() const { return port_; }

  // The next connection (close-on-exec off, for the door to inherit), or -1
  // when none came within the time.
  int Accept(int seconds = 10) {
    pollfd p{fd_, POLLIN, 0};
    if (poll(&p, 1, seconds * 1000) <= 0) return -1;
    return accept(fd_, nullptr, nullptr);
  }

 private:
  int fd_ = -1;
  int port_ = 0;
};

class TmuxTerminal {
 public:
  // Runs `command` (for the shell) on an 80 x 25 terminal; the server's
  // socket is `socket_path`.
  TmuxTerminal(const std::string& socket_path, const std::string& command) : socket_(socket_path) {
    Tmux("new-session -d -x 80 -y 25 -s call " + testing::Quoted("TERM=xterm " + command));
  }
  ~TmuxTerminal() {
    Tmux("kill-server");
    unlink(socket_.c_str());
  }
  TmuxTerminal(const TmuxTerminal&) = delete;
  TmuxTerminal& operator=(const TmuxTerminal&) = delete;

  // The visible screen, one line per row.
  std::string Screen() { return Tmux("capture-pane -p -t call"); }

  // Named keys ("Enter", "C-]"), with a moment for the program to act.
  void Keys(const std::string& keys) {
    Tmux("send-keys -t call " + keys);
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
  }
  // Text typed literally, one key at a time as a person types.
  void Type(const std::string& text) {
    for (char c : text) {
      Tmux("send-keys -t call -l " + testing::Quoted(std::string(1, c)));
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
  }
  // Text pasted: it reaches the program in one piece.
  void Paste(const std::string& text) {
    Tmux("set-buffer -- " + testing::Quoted(text));
    Tmux("paste-buffer -t call");
  }

  // Waits until the screen shows `text`; returns the screen.  A screen's
  // rows have no trailing blanks, so the text's own do not count.
  std::string WaitFor(std::string text, int seconds = 20) {
    text.erase(text.find_last_not_of(' ') + 1);
    std::string screen;
    for (int i = 0; i < seconds * 10; ++i) {
      screen = Screen();
      if (screen.find(text) != std::string::npos) return screen;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ADD_FAILURE() << "timed out waiting for \"" << text << "\"; the screen shows:\n" << screen;
    return screen;
  }

 private:
  std::string Tmux(const std::string& args) {
    return testing::Capture("tmux -S " + testing::Quoted(socket_) + " " + args + " 2>&1");
  }

  std::string socket_;
};

}  // namespace lark::e2e
