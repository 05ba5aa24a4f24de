/*
 * Runs a table of names through IsComPortName, which accepts COM in any letter case followed by
 * digits alone, up to a limited length.
 */
#include "platform/serial_line.h"

#include <gtest/gtest.h>

namespace lark {
namespace {

TEST(SerialLine, PortNamesAreComAndANumber) {
  struct Case {
    const char* name;
    bool port;
  };
  const Case cases[] = {{"COM1", true},  {"com2", true},          {"CoM10", true},
                        {"COM", false},  {"COMA", false},         {"COM1A", false},
                        {"LPT1", false}, {" COM1", false},        {"COM 1", false},
                        {"", false},     {"COM1234567890", false}};
  for (const Case& c : cases) EXPECT_EQ(IsComPortName(c.name), c.port) << '"' << c.name << '"';
}

}  // namespace
}  // namespace lark
