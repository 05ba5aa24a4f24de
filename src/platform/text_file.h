#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/env.h"

namespace lark {

// Reads lines from a DOS text file the way LINE INPUT did: a line ends at CR
// (an LF right after it is skipped) or at a lone LF; a Ctrl-Z ends the file.
// The file is read in chunks; the reader does not own it.
class TextFileReader {
 public:
  explicit TextFileReader(File* file, size_t chunk_size = 4096);

  // The next line without its ending; false at the end of the file or on a
  // read error (see error()).  A last line without an ending is returned.
  bool ReadLine(std::string* line);
  int error() const { return error_; }

 private:
  // Refills the buffer; false at the end of the file.
  bool Fill();

  File* file_;
  size_t chunk_size_;
  int64_t offset_ = 0;
  std::string buffer_;
  size_t pos_ = 0;
  bool skip_lf_ = false;
  bool ended_ = false;
  int error_ = kOk;
};

// Appends the text and CR LF.
[[nodiscard]] int WriteTextLine(File* file, std::string_view text);

}  // namespace lark
