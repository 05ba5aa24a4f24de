#pragma once

#include <functional>
#include <string>

#include "session/door_context.h"
#include "support/door_harness.h"

namespace lark::testing {

// Runs part of a call until it leaves the door; returns the exit status, or
// -1 when it returned instead.
inline int RunUntilExit(const std::function<void()>& part) {
  try {
    part();
  } catch (const DoorExit& exit) {
    return exit.status;
  }
  return -1;
}

// A door information file as RBBS-PC writes it.
inline std::string DoorInfoText(const std::string& com_port = "COM1",
                                const std::string& speed = "2400 BAUD,N,8,1",
                                const std::string& first = "JOHN",
                                const std::string& last = "SMITH", int graphics = 2,
                                int security = 5, int minutes = 60, int network = 0,
                                int fossil = 0) {
  return "TEST BOARD\r\nJANE\r\nDOE\r\n" + com_port + "\r\n" + speed + "\r\n" +
         std::to_string(network) + "\r\n" + first + "\r\n" + last + "\r\nSPRINGFIELD   \r\n" +
         std::to_string(graphics) + "\r\n" + std::to_string(security) + "\r\n" +
         std::to_string(minutes) + "\r\n" + std::to_string(fossil) + "\r\n";
}

inline std::string PadRightForTest(const std::string& text, size_t width = 31) {
  std::string out = text;
  out.resize(width, ' ');
  return out;
}

// Text with the ANSI escape sequences removed.
inline std::string WithoutEscapes(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == 27 && i + 1 < text.size() && text[i + 1] == '[') {
      size_t j = i + 2;
      while (j < text.size() &&
             !((text[j] >= 'A' && text[j] <= 'Z') || (text[j] >= 'a' && text[j] <= 'z')))
        ++j;
      i = j;
      continue;
    }
    out += text[i];
  }
  return out;
}

}  // namespace lark::testing
