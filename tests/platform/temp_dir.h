/*
 * Gives a test its own directory under the host's temporary directory; the helpers take names
 * relative to it and join them to its path through Sub.
 */
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace lark {

// A fresh host directory for one test, removed with everything in it.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "lark-XXXXXX").string();
    // mkdtemp fills in the X's in place, so it needs a writable buffer; on failure path_ is left
    // empty.
    path_ = mkdtemp(pattern.data()) ? pattern : std::string();
  }
  ~TempDir() {
    // Takes any failure as a value, since an exception leaving a destructor would end the program.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  // A copy would remove the same directory a second time, perhaps while the other is still in use.
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  std::string Sub(const std::string& relative) const { return path_ + "/" + relative; }

  // Writes a host file (parent directories made as needed).
  void Write(const std::string& relative, const std::string& contents) const {
    std::filesystem::create_directories(std::filesystem::path(Sub(relative)).parent_path());
    // Binary mode keeps line endings as given; the temporary stream closes at the end of the
    // statement, so the file can be read back at once.
    std::ofstream(Sub(relative), std::ios::binary) << contents;
  }
  void MakeDir(const std::string& relative) const {
    std::filesystem::create_directories(Sub(relative));
  }
  std::string Read(const std::string& relative) const {
    // A file that cannot be opened reads as an empty string.
    std::ifstream in(Sub(relative), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  bool Exists(const std::string& relative) const {
    // Looks at the link itself, so a dangling symbolic link counts as existing.
    return std::filesystem::exists(std::filesystem::symlink_status(Sub(relative)));
  }

 private:
  std::string path_;
};

}  // namespace lark
