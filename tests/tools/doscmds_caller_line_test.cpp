/*
 * Checks how OpenCallerLine turns the LARKSPUR_COMn setting of a port into the descriptors a
 * transfer reads and writes. Settings come from an in-memory lookup instead of the process
 * environment, so the cases cannot disturb each other. The tests cover the standard streams, a
 * terminal device set to a given speed, and a device that cannot be opened.
 */
#include "caller_line.h"

#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <map>
#include <string>

#include <gtest/gtest.h>

namespace lark {
namespace {

using doscmds::CallerLine;
using doscmds::HostSettings;
using doscmds::OpenCallerLine;

// The returned function owns the map, so it stays valid after the call. A name that is not in the
// map reads as empty, just like one set to an empty string.
HostSettings Settings(std::map<std::string, std::string> values) {
  return [values = std::move(values)](std::string_view name) {
    auto it = values.find(std::string(name));
    return it == values.end() ? std::string() : it->second;
  };
}

TEST(DszCallerLineTest, StreamsAreTheStandardInputAndOutput) {
  // Letter case and surrounding spaces make no difference, and the 7 of a socket setting is not
  // used as a descriptor: the result is still 0 and 1.
  for (const char* setting : {"", "stdio", " STDIO ", "Stdio", "socket:7", "SOCKET:7"}) {
    CallerLine line;
    std::string error;
    ASSERT_EQ(OpenCallerLine(2, 2400, Settings({{"LARKSPUR_COM2", setting}}), &line, &error), 0)
        << setting << ": " << error;
    EXPECT_EQ(line.input, 0) << setting;
    EXPECT_EQ(line.output, 1) << setting;
    EXPECT_EQ(line.device, -1) << setting;
  }
}

// A device runs at the speed asked for, or the next faster standard one.
TEST(DszCallerLineTest, ADeviceIsSetToTheSpeedOfTheTransfer) {
  // A pseudo-terminal stands in for the serial port. Both ends stay open until the loop is over,
  // because the slave's path is reopened for each speed.
  int master, slave;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  const std::string path = ttyname(slave);
  struct Case {
    // 14400 has no constant of its own here and moves up to 19200; 5000000 is above the whole
    // range and ends at B921600.
    long speed;
    speed_t expected;
  } cases[] = {{2400, B2400}, {14400, B19200}, {38400, B38400}, {5000000, B921600}};
  for (const Case& c : cases) {
    CallerLine line;
    std::string error;
    ASSERT_EQ(
        OpenCallerLine(1, c.speed, Settings({{"LARKSPUR_COM1", " " + path + " "}}), &line, &error),
        0)
        << error;
    ASSERT_GE(line.device, 0);
    EXPECT_EQ(line.input, line.device);
    EXPECT_EQ(line.output, line.device);
    // Reads the speed back from the terminal itself. The B constants are codes, so they are
    // compared with each other and not with c.speed.
    termios tio{};
    ASSERT_EQ(tcgetattr(line.device, &tio), 0);
    EXPECT_EQ(cfgetospeed(&tio), c.expected) << c.speed;
  }
  close(master);
  close(slave);
}

TEST(DszCallerLineTest, AMissingDeviceIsRefusedWithItsSetting) {
  CallerLine line;
  std::string error;
  EXPECT_NE(
      OpenCallerLine(3, 2400, Settings({{"LARKSPUR_COM3", "/nonexistent/ttyS9"}}), &line, &error),
      0);
  // The message has to carry both the path and the variable's name, so that whoever set it can
  // find what to correct.
  EXPECT_NE(error.find("/nonexistent/ttyS9"), std::string::npos) << error;
  EXPECT_NE(error.find("LARKSPUR_COM3"), std::string::npos) << error;
  EXPECT_EQ(line.device, -1);
}

}  // namespace
}  // namespace lark
