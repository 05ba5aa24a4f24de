#pragma once

// A small BBS on disk for whole calls of the real door: RBBS-PC message and
// user files made with rbbstool, the door's configuration compiled with
// larkcfg, the door information file of node 1 and the caller's door user
// record; and a call of the larkspur binary with the caller's line on a
// socket pair.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "caller_line.h"
#include "platform/temp_dir.h"
#include "terminal_program.h"
#include "tools/doscmds_test_util.h"

namespace lark::e2e {

using testing::Capture;
using testing::HaveProgram;
using testing::Quoted;

inline std::string BuiltProgram(const std::string& relative) {
  return std::string(LARK_BINARY_DIR) + "/" + relative;
}

// The programs a whole call needs from the build.
inline std::string MissingBuiltPrograms() {
  for (const char* p : {"larkspur", "tools/rbbstool/rbbstool", "tools/larkcfg/larkcfg",
                        "tools/doscmds/DSZ", "tools/doscmds/PKUNZIP"}) {
    struct stat st {};
    if (stat(BuiltProgram(p).c_str(), &st) != 0) return p;
  }
  return "";
}

// The host programs a call with a Zmodem transfer of a ZIP packet needs
// (packages lrzsz, zip, unzip): the first one missing, or "".
inline std::string MissingTransferProgram() {
  for (const char* program : {"sz", "rz", "zip", "unzip"}) {
    if (!HaveProgram(program)) return program;
  }
  return "";
}

// Conference 1 MAIN (C:\RBBS\MESSAGES, USERS), 2 TECH and 3 CHAT; the
// caller JOHN SMITH (security 5) is a member of MAIN and TECH with both
// active in the door, MARY JONES of MAIN, the sysop JANE DOE of all three.
// With kWithEchoArea also conference 4 ECHO, the echo area TEST.ECHO of node
// 1:234/56 kept as the *.MSG directory C:\FIDO\ECHO, where the caller is a
// member with the area active; the echo toss log is C:\FIDO\ECHOTOSS.LOG.
class Board {
 public:
  enum Option { kPlain, kWithEchoArea };
  static constexpr const char* kMain = "RBBS/MESSAGES";
  static constexpr const char* kMainUsers = "RBBS/USERS";
  static constexpr const char* kTech = "RBBS/TECHM.DEF";
  static constexpr const char* kTechUsers = "RBBS/TECHU.DEF";
  static constexpr const char* kChatUsers = "RBBS/CHATU.DEF";

  explicit Board(Option option = kPlain) {
    const bool echo = option == kWithEchoArea;
    dir.MakeDir("RBBS");
    dir.MakeDir("LARK");
    dir.Write("LARK/LKSP.CFG.TXT", ConfigText(echo));
    Tool("tools/larkcfg/larkcfg", "compile " + Quoted(dir.Sub("LARK/LKSP.CFG.TXT")) + " " +
                                      Quoted(dir.Sub("LARK/LKSP.CFG")));
    Rbbs("create-msgs " + Host(kMain) + " --nodes 1");
    Rbbs("create-msgs " + Host(kTech));
    Rbbs("create-msgs " + Host("RBBS/CHATM.DEF"));
    for (const char* users : {kMainUsers, kTechUsers, kChatUsers}) {
      Rbbs("create-users " + Host(users) + " 32");
      Rbbs("add-user " + Host(users) + " 'JANE DOE' --security 10");
    }
    for (const char* users : {kMainUsers, kTechUsers}) {
      Rbbs("add-user " + Host(users) + " 'JOHN SMITH' --security 5");
    }
    Rbbs("add-user " + Host(kMainUsers) + " 'MARY JONES' --security 5");
    dir.Write("LARK/DORINFO1.DEF",
              "LARKSPUR TEST BOARD\r\nJANE\r\nDOE\r\nCOM1\r\n2400 BAUD,N,8,1\r\n0\r\nJOHN\r\n"
              "SMITH\r\nSPRINGFIELD\r\n0\r\n5\r\n60\r\n0\r\n");
    dir.Write("LARK/LUSR.LKS", DoorUserFile(echo));
    if (echo) {
      dir.MakeDir("FIDO");
      dir.MakeDir("FIDO/ECHO");
      std::string member(48, ' ');
      member.replace(0, 10, "JOHN SMITH");
      member.replace(31, 4, std::string(4, '\0'));  // no pointer yet
      member[38] = 0x02;
      dir.Write("FIDO/ECHO/ECHOU.LKS", member);
    }
  }

  std::string Host(const std::string& relative) const { return Quoted(dir.Sub(relative)); }

  // Runs rbbstool with the arguments; fails the test when it fails.
  std::string Rbbs(const std::string& arguments) const {
    return Tool("tools/rbbstool/rbbstool", arguments);
  }

  std::string Tool(const std::string& program, const std::string& arguments) const {
    int status = 0;
    std::string out = Capture(Quoted(BuiltProgram(program)) + " " + arguments + " 2>&1", &status);
    EXPECT_EQ(status, 0) << program << " " << arguments << ": " << out;
    return out;
  }

  // The 128-byte record of a member of a user file.
  std::string UserRecord(const std::string& users, const std::string& name) const {
    const std::string bytes = dir.Read(users);
    for (size_t at = 0; at + 128 <= bytes.size(); at += 128) {
      std::string padded = name;
      padded.resize(31, ' ');
      if (bytes.compare(at, 31, padded) == 0) return bytes.substr(at, 128);
    }
    return "";
  }
  static bool MailWaiting(const std::string& record) {
    return record.size() == 128 && (static_cast<uint8_t>(record[57]) & 0x02) != 0;
  }

  // The caller's 80-byte head in LUSR.LKS.
  std::string DoorUserHead() const { return dir.Read("LARK/LUSR.LKS").substr(16, 80); }

  TempDir dir;

 private:
  static std::string ConfigText(bool echo) {
    std::string text =
        "[door]\n"
        "BbsName = Larkspur Test Board\n"
        "SysopMsgName = JANE DOE\n"
        "SysopFirstName = JANE\n"
        "SysopLastName = DOE\n"
        "SysopSecurity = 10\n"
        "LocalSecurity = 10\n"
        "LocalGraphics = 0\n"
        "PacketId = TESTBBS\n"
        "DefaultArchiver = ZIP\n"
        "LogDir = C:\\LARK\\\n"
        "DoorFilesDir = C:\\LARK\\\n"
        "XferEnvVar = DSZLOG\n"
        "NetworkKind = N\n"
        "CommMethod = N\n"
        "UseCurrentDate = N\n"
        "HangupAllowed = Y\n"
        "OnlineMessaging = Y\n"
        "MaxMessages = 500\n";
    if (echo) text += "EchoTossLog = C:\\FIDO\\ECHOTOSS.LOG\nMsgFileCase = L\n";
    const char* conferences[][4] = {{"MAIN", "USERS", "MESSAGES", "1"},
                                    {"TECH", "TECHU.DEF", "TECHM.DEF", "2"},
                                    {"CHAT", "CHATU.DEF", "CHATM.DEF", "1"}};
    int n = 0;
    for (const auto& c : conferences) {
      text += "\n[conference " + std::to_string(++n) + "]\n";
      text += std::string("Name = ") + c[0] + "\n";
      text += "MaxLinesCode = 131\n";
      text += std::string("UserFile = C:\\RBBS\\") + c[1] + "\n";
      text += std::string("MsgFile = C:\\RBBS\\") + c[2] + "\n";
      text += std::string("ReadSecurity = ") + c[3] + "\nPostSecurity = 1\n";
      text +=
          "StripAnsi = N\nSevenBitText = N\nFixTearLines = Y\nOrigin = NONE\nBaseType = N\n"
          "JoinAllowed = Y\nAliasFile = NONE\nPrivateAllowed = Y\n";
    }
    if (echo) {
      text +=
          "\n[conference 4]\nName = ECHO\nMaxLinesCode = 131\nMsgFile = C:\\FIDO\\ECHO\n"
          "ReadSecurity = 1\nPostSecurity = 1\nStripAnsi = N\nSevenBitText = N\nFixTearLines = Y\n"
          "Origin = Larkspur Test Board\nBaseType = F\nJoinAllowed = Y\nAliasFile = NONE\n"
          "NetZone = 1\nNetNet = 234\nNetNode = 56\nNetmailArea = N\nAddOrigin = Y\n"
          "EchoTag = TEST.ECHO\nPrivateAllowed = Y\n";
    }
    return text;
  }

  // Header (one flag block, 400), then the caller's record: protocol Z,
  // archiver ZIP, MAIN and TECH active.
  static std::string DoorUserFile(bool echo) {
    std::string header(16, '\0');
    header[0] = 1;
    header[2] = static_cast<char>(400 & 0xFF);
    header[3] = static_cast<char>(400 >> 8);
    std::string head(80, ' ');
    head.replace(0, 10, "JOHN SMITH");
    head[31] = 'Q';
    head[32] = 'Z';
    head[33] = 0;
    head[34] = 0;
    head.replace(35, 3, "ZIP");
    head.replace(38, 6, "261201");
    head[44] = 0;
    head.replace(53, 12, std::string(12, '\0'));
    std::string flags(128, '\0');
    flags[0] = echo ? 0x0B : 0x03;
    return header + head + flags;
  }
};

// One run of the door binary for node 1, started in C:\LARK.  Its caller's
// line is a socket pair, or a pseudo-terminal: the door's standard input and
// output and its controlling terminal (a BBS on a terminal line), or a
// device the door opens by name; the test holds the other end.  Or it is a
// telnet connection a real client made (`connection`), inherited as a socket
// or as the door's standard input and output; the client holds the other
// end.
class DoorCall {
 public:
  enum Line { kSocketLine, kTerminalLine, kDeviceLine, kTelnetSocket, kTelnetStdio };

  DoorCall(const Board& board, const std::string& arguments, Line line = kSocketLine,
           int connection = -1)
      : terminal_(line == kTerminalLine || line == kDeviceLine) {
    const bool telnet = line == kTelnetSocket || line == kTelnetStdio;
    std::string door_end;
    if (telnet) {
      door_end = std::to_string(connection);
    } else if (terminal_) {
      caller_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
      if (caller_ < 0 || grantpt(caller_) != 0 || unlockpt(caller_) != 0) return;
      door_end = ptsname(caller_);
    } else {
      int fds[2];
      if (socketpair(AF_UNIX, SOCK_STREAM, 0, fds) != 0) return;
      caller_ = fds[0];
      fcntl(caller_, F_SETFD, FD_CLOEXEC);
      door_end = std::to_string(fds[1]);
    }
    line_ = CallerLine(caller_);
    pid_ = fork();
    if (pid_ == 0) {
      if (chdir(board.dir.Sub("LARK").c_str()) != 0) _exit(126);
      setenv("LARKSPUR_DRIVES", ("C=" + board.dir.path()).c_str(), 1);
      unsetenv("DSZLOG");
      unsetenv("LARKSPUR_CONSOLE");
      if (line == kTelnetSocket) {
        setenv("LARKSPUR_COM1", ("telnet:" + door_end).c_str(), 1);
        int null = open("/dev/null", O_RDWR);
        dup2(null, 0);
        dup2(null, 1);
      } else if (line == kTelnetStdio) {
        setenv("LARKSPUR_COM1", "telnet", 1);
        dup2(connection, 0);
        dup2(connection, 1);
        close(connection);
      } else if (line == kDeviceLine) {
        setenv("LARKSPUR_COM1", door_end.c_str(), 1);
        int null = open("/dev/null", O_RDWR);
        dup2(null, 0);
        dup2(null, 1);
      } else if (terminal_) {
        setsid();
        const int tty = open(door_end.c_str(), O_RDWR);
        if (tty < 0) _exit(126);
        dup2(tty, 0);
        dup2(tty, 1);
        setenv("LARKSPUR_COM1", "stdio", 1);
      } else {
        setenv("LARKSPUR_COM1", ("socket:" + door_end).c_str(), 1);
        int null = open("/dev/null", O_RDWR);
        dup2(null, 0);
        dup2(null, 1);
      }
      const std::string program = BuiltProgram("larkspur");
      execl(program.c_str(), "larkspur", "1", arguments.empty() ? nullptr : arguments.c_str(),
            static_cast<char*>(nullptr));
      _exit(127);
    }
    if (!terminal_ && !door_end.empty()) close(std::stoi(door_end));
  }
  ~DoorCall() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (caller_ >= 0) close(caller_);
  }
  DoorCall(const DoorCall&) = delete;
  DoorCall& operator=(const DoorCall&) = delete;

  // Reads what the door sends until the text shows after the last match;
  // false, with the failure recorded, on a timeout or when the door hangs up
  // first.
  bool WaitFor(const std::string& text, int seconds = 20) {
    if (line_.WaitFor(text, seconds)) return true;
    ADD_FAILURE() << "the door did not send \"" << text << "\"; it sent:\n" << line_.Unmatched();
    return false;
  }

  void Type(const std::string& text) { line_.Type(text); }

  // After the prompt, sends the keys at once when the door has gone quiet
  // (it flushes its input after a prompt); for a door on the FOSSIL-style
  // driver, which keeps every byte that waits.
  bool Answer(const std::string& prompt, const std::string& keys) {
    if (!WaitFor(prompt)) return false;
    line_.SendWhenQuiet(keys);
    return true;
  }

  // Runs the caller's program (sz, rz) in `directory` with the line as its
  // standard input and output, or on a terminal line through the caller's
  // terminal program; returns its exit status.
  int RunOnLine(const std::string& command, const std::string& directory) {
    if (terminal_) {
      std::string screen;
      const int status = TerminalProgram::Run(caller_, command, directory, &screen);
      line_.Show(screen);
      return status;
    }
    pid_t child = fork();
    if (child == 0) {
      if (chdir(directory.c_str()) != 0) _exit(126);
      dup2(caller_, 0);
      dup2(caller_, 1);
      int null = open("/dev/null", O_WRONLY);
      dup2(null, 2);
      execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

  // The caller hangs up: the door reads the end of its line (on a terminal
  // line the far end is closed).
  void HangUp() {
    if (!terminal_) {
      shutdown(caller_, SHUT_WR);
      return;
    }
    close(caller_);
    caller_ = -1;
  }

  // Reads to the end of the call and returns the door's exit status.
  int Finish(int seconds = 30) {
    if (caller_ >= 0 && !line_.ReadToEnd(seconds)) {
      ADD_FAILURE() << "the door did not end; it sent:\n" << line_.Unmatched();
      return -1;
    }
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

  // Everything the door sent.
  const std::string& output() const { return line_.seen(); }

  void Signal(int signal) { kill(pid_, signal); }

 private:
  bool terminal_;
  int caller_ = -1;
  pid_t pid_ = -1;
  CallerLine line_{-1};
};

}  // namespace lark::e2e
