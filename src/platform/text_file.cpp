/*
 * Splits a file into lines byte by byte, refilling one buffer from a running offset whenever it is
 * used up. End of file, a read error and Ctrl-Z all set the same ended flag, after which no more
 * is read.
 */
#include "platform/text_file.h"

namespace lark {

namespace {

constexpr char kEndOfFile = 0x1A;  // Ctrl-Z

}  // namespace

TextFileReader::TextFileReader(File* file, size_t chunk_size)
    : file_(file), chunk_size_(chunk_size == 0 ? 1 : chunk_size) {}

bool TextFileReader::Fill() {
  if (ended_) return false;
  buffer_.clear();
  pos_ = 0;
  int rc = file_->ReadAt(offset_, chunk_size_, &buffer_);
  if (rc != kOk) {
    error_ = rc;
    buffer_.clear();
  }
  offset_ += static_cast<int64_t>(buffer_.size());
  if (buffer_.empty()) ended_ = true;
  return !ended_;
}

bool TextFileReader::ReadLine(std::string* line) {
  line->clear();
  bool any = false;  // something (text or a line ending) was seen
  while (true) {
    // Text gathered before a read error is not reported as a line.
    if (pos_ >= buffer_.size() && !Fill()) return any && error_ == kOk;
    char c = buffer_[pos_];
    // The flag outlives the call and the buffer, so a CR LF pair split between two chunks still
    // counts as one ending.
    if (skip_lf_) {
      skip_lf_ = false;
      if (c == '\n') {
        ++pos_;
        continue;
      }
    }
    if (c == kEndOfFile) {
      ended_ = true;
      buffer_.clear();
      pos_ = 0;
      return any;
    }
    ++pos_;
    if (c == '\r' || c == '\n') {
      skip_lf_ = (c == '\r');
      return true;
    }
    line->push_back(c);
    any = true;
  }
}

int WriteTextLine(File* file, std::string_view text) {
  std::string line(text);
  line += "\r\n";
  return file->Append(line);
}

}  // namespace lark
