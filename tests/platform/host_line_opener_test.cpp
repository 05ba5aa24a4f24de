/*
 * Checks how a port name becomes an open line. The opener builds a setting name from the port name
 * in upper case, looks it up, and picks the transport by its value: a socket descriptor, standard
 * input and output, or a device path. A bad port name and an unusable setting give different
 * errors, and neither yields a transport.
 */
#include "platform/host_line_opener.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/socket.h>
#include <unistd.h>

#include <map>
#include <string>

#include "platform/dos_error.h"

namespace lark {
namespace {

// An opener reading a fixed set of host settings; it records what was asked.
class OpenerFixture : public ::testing::Test {
 protected:
  // The lookup holds a pointer to the fixture, so the opener must not outlive it. A setting that
  // is not in env_ reads as an empty string, which the opener takes as stdio.
  LineOpener Opener() {
    return MakeHostLineOpener([this](std::string_view name) {
      asked_.emplace_back(name);
      auto it = env_.find(std::string(name));
      return it == env_.end() ? std::string() : it->second;
    });
  }
  std::map<std::string, std::string> env_;
  std::vector<std::string> asked_;
};

TEST_F(OpenerFixture, ReadsTheSettingNamedAfterThePort) {
  int fds[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
  env_["LARKSPUR_COM2"] = "socket:" + std::to_string(fds[0]);
  std::unique_ptr<LineTransport> t;
  ASSERT_EQ(Opener()("com2", &t), kOk);
  EXPECT_EQ(asked_, std::vector<std::string>{"LARKSPUR_COM2"});
  ASSERT_NE(t, nullptr);
  // A child process would be given this very descriptor, not a duplicate.
  EXPECT_EQ(t->ChildInputFd(), fds[0]);
  ASSERT_TRUE(t->Write("hi"));
  char buffer[2];
  EXPECT_EQ(read(fds[1], buffer, 2), 2);
  t.reset();  // the transport owns and closes the socket
  close(fds[1]);
}

TEST_F(OpenerFixture, StdioIsTheDefault) {
  for (const char* setting : {"", "stdio", " STDIO "}) {
    env_["LARKSPUR_COM1"] = setting;
    std::unique_ptr<LineTransport> t;
    ASSERT_EQ(Opener()("COM1", &t), kOk) << setting;
    EXPECT_EQ(t->ChildInputFd(), 0) << setting;
    EXPECT_EQ(t->ChildOutputFd(), 1) << setting;
    EXPECT_EQ(t->DevicePath(), "") << setting;
  }
}

TEST_F(OpenerFixture, DevicePathOpensTheDevice) {
  int master, slave;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  // The slave side of a pseudo-terminal serves as the serial port, as it is a terminal with a path
  // of its own.
  env_["LARKSPUR_COM3"] = ttyname(slave);
  std::unique_ptr<LineTransport> t;
  ASSERT_EQ(Opener()("COM3", &t), kOk);
  EXPECT_EQ(t->DevicePath(), ttyname(slave));
  t.reset();
  close(master);
  close(slave);
}

TEST_F(OpenerFixture, UnusableSettingsAndNames) {
  int plain = open("/dev/null", O_RDONLY);
  ASSERT_GE(plain, 0);
  struct Case {
    std::string port;
    std::string setting;
    int error;
  } cases[] = {
      {"COM1", "/nonexistent/ttyS0", kDeviceUnavailable},
      {"COM1", "socket:", kDeviceUnavailable},
      {"COM1", "socket:abc", kDeviceUnavailable},
      {"COM1", "socket:99999", kDeviceUnavailable},
      {"COM1", "socket:" + std::to_string(plain), kDeviceUnavailable},  // not a socket
      {"LPT1", "stdio", kBadFileName},
      {"COM", "stdio", kBadFileName},
      {"COMA", "stdio", kBadFileName},
  };
  for (const Case& c : cases) {
    env_.clear();
    // The setting goes under COM1 whatever port is asked for. Since a missing setting means stdio,
    // LPT1, COM and COMA can fail here only because of their names.
    env_["LARKSPUR_COM1"] = c.setting;
    std::unique_ptr<LineTransport> t;
    EXPECT_EQ(Opener()(c.port, &t), c.error) << c.port << " " << c.setting;
    EXPECT_EQ(t, nullptr);
  }
  close(plain);
}

}  // namespace
}  // namespace lark
