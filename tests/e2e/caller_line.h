#pragma once

// The caller's end of the door's line in a whole call: everything the door
// sent, read as it comes, and keys typed the way a person types them.
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>

namespace lark::e2e {

class CallerLine {
 public:
  explicit CallerLine(int fd) : fd_(fd) {}
  // With LARK_E2E_LINE_DIR set, every call's bytes are kept there, one file
  // per call named after the test, so that two builds' streams can be
  // compared byte for byte.
  ~CallerLine() {
    const char* dir = std::getenv("LARK_E2E_LINE_DIR");
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    if (dir == nullptr || test == nullptr || seen_.empty()) return;
    static int calls = 0;
    std::ofstream(std::string(dir) + "/" + test->test_suite_name() + "." + test->name() + "." +
                      std::to_string(++calls) + ".line",
                  std::ios::binary)
        << seen_;
  }
  CallerLine(const CallerLine&) = default;
  CallerLine& operator=(const CallerLine&) = default;

  // Reads until `text` shows after what was already matched; false on a
  // timeout or when the door closes the line first.
  bool WaitFor(const std::string& text, int seconds = 30) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    for (;;) {
      const size_t at = seen_.find(text, mark_);
      if (at != std::string::npos) {
        mark_ = at + text.size();
        return true;
      }
      if (std::chrono::steady_clock::now() > deadline || !ReadSome(100)) return false;
    }
  }

  // Types one key at a time, each once the door has been silent for a
  // while: the door flushes its input after a prompt, and its own line
  // driver drops bytes that wait behind the one it reads, so a key sent
  // while the door is still writing may be lost, as a person's never is.
  void Type(const std::string& keys) {
    for (char key : keys) {
      WaitForSilence();
      Send(std::string(1, key));
    }
  }

  // A whole answer at once, once the door has been silent (a door on the
  // FOSSIL-style driver keeps every byte that waits).
  void SendWhenQuiet(const std::string& bytes) {
    WaitForSilence();
    Send(bytes);
  }

  // Bytes for a transfer program, at once.
  void Send(const std::string& bytes) {
    ssize_t ignored = write(fd_, bytes.data(), bytes.size());
    (void)ignored;
  }

  // Reads until the door closes its end; false on a timeout.
  bool ReadToEnd(int seconds = 30) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (ReadSome(100)) {
      if (std::chrono::steady_clock::now() > deadline) return false;
    }
    return true;
  }

  // Bytes of the line read by someone else (a terminal program) that belong
  // on the screen, after what was read here.
  void Show(const std::string& bytes) { seen_ += bytes; }

  const std::string& seen() const { return seen_; }
  // What came after the last match: the part a failure message needs.
  std::string Unmatched() const { return seen_.substr(mark_); }
  std::string Tail() const {
    return seen_.size() > 3000 ? seen_.substr(seen_.size() - 3000) : seen_;
  }

 private:
  static constexpr int kSilenceMilliseconds = 400;

  void WaitForSilence() {
    for (;;) {
      const size_t before = seen_.size();
      if (!ReadSome(kSilenceMilliseconds) || seen_.size() == before) return;
    }
  }

  // False once the door has closed the line.
  bool ReadSome(int milliseconds) {
    pollfd p{fd_, POLLIN, 0};
    if (poll(&p, 1, milliseconds) <= 0) return true;
    char buffer[4096];
    const ssize_t n = read(fd_, buffer, sizeof buffer);
    if (n <= 0) return false;
    seen_.append(buffer, static_cast<size_t>(n));
    return true;
  }

  int fd_;
  std::string seen_;
  size_t mark_ = 0;
};

}  // namespace lark::e2e
