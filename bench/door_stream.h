#pragma once

// What the benchmark reads from a running door: the text it shows (the
// caller's line or the sysop's screen) and the lines of its log.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <string_view>

namespace lark::bench {

// What the benchmark looks for in the shown text: the greeting, and the
// transfer's start (blanks are not kept).
inline constexpr std::string_view kWelcomeMark = "Welcome,";
inline constexpr std::string_view kTransferMark = "viaZmodem...";

// The shown text with escape sequences, blanks and control bytes taken out,
// so that a screen drawn cell by cell or row by row reads the same; a tail
// is kept for the searches.  The reader must stay cheaper than the door it
// watches (a remote extraction sends hundreds of thousands of spinner turns),
// so a search looks only at what the last Add brought.
class DoorStream {
 public:
  void Add(std::string_view bytes) {
    new_from_ = text_.size();
    for (char c : bytes) {
      if (in_escape_) {
        // CSI sequences end with a byte in @..~; a bare ESC x is two bytes.
        if (escape_length_++ == 0 ? c != '[' : (c >= '@' && c <= '~')) in_escape_ = false;
        continue;
      }
      if (c == '\x1b') {
        in_escape_ = true;
        escape_length_ = 0;
      } else if (static_cast<unsigned char>(c) > ' ') {
        text_ += c;
      }
    }
    if (text_.size() > kKeep) {
      const size_t dropped = text_.size() - kKeep / 2;
      text_.erase(0, dropped);
      new_from_ = new_from_ > dropped ? new_from_ - dropped : 0;
    }
  }
  // Whether `text` arrived with the last Add (or ends in it, begun before).
  bool JustSeen(std::string_view text) const {
    const size_t from = new_from_ + 1 > text.size() ? new_from_ + 1 - text.size() : 0;
    return text_.find(text, from) != std::string::npos;
  }
  std::string Tail(size_t n) const {
    return text_.substr(text_.size() - std::min(n, text_.size()));
  }

 private:
  static constexpr size_t kKeep = 1 << 16;
  std::string text_;
  size_t new_from_ = 0;  // where the last Add's text begins
  bool in_escape_ = false;
  int escape_length_ = 0;
};

// The door's log, read as it grows.
class LogWatch {
 public:
  explicit LogWatch(std::string path) : path_(std::move(path)) {}
  ~LogWatch() {
    if (fd_ >= 0) close(fd_);
  }
  LogWatch(const LogWatch&) = delete;
  LogWatch& operator=(const LogWatch&) = delete;

  // Whether `mark` has been written to the log so far.
  bool Poll(std::string_view mark) {
    if (fd_ < 0) fd_ = open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    char buffer[8192];
    for (ssize_t n; fd_ >= 0 && (n = read(fd_, buffer, sizeof buffer)) > 0;)
      tail_.append(buffer, static_cast<size_t>(n));
    const bool seen = tail_.find(mark) != std::string::npos;
    if (tail_.size() > 4096) tail_.erase(0, tail_.size() - 1024);
    return seen;
  }

 private:
  std::string path_;
  std::string tail_;
  int fd_ = -1;
};

}  // namespace lark::bench
