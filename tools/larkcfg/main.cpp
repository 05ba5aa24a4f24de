// larkcfg: keeps the door's configuration file LKSP.CFG.
//
//   larkcfg compile CONFIG.TXT LKSP.CFG   text form -> configuration file
//   larkcfg dump LKSP.CFG                 configuration file -> text on stdout
//
// Exit status: 0 done, 1 input refused (reason on stderr), 2 bad arguments.

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>

#include "session/config_text.h"

namespace {

constexpr int kExitRefused = 1;
constexpr int kExitUsage = 2;

int Usage() {
  std::cerr << "usage: larkcfg compile CONFIG.TXT LKSP.CFG\n"
               "       larkcfg dump LKSP.CFG\n";
  return kExitUsage;
}

int Refuse(const std::string& message) {
  std::cerr << "larkcfg: " << message << "\n";
  return kExitRefused;
}

bool ReadWholeFile(const std::string& path, std::string* bytes, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *error = "cannot open " + path + ": " + std::strerror(errno);
    return false;
  }
  std::ostringstream content;
  content << in.rdbuf();
  if (in.bad()) {
    *error = "cannot read " + path;
    return false;
  }
  *bytes = std::move(content).str();
  return true;
}

// Writes through a temporary file in the same directory and renames it into
// place, so a failed write never leaves a half-written configuration.
bool WriteFileWhole(const std::string& path, const std::string& bytes, std::string* error) {
  std::string temp = path + ".XXXXXX";
  int fd = mkstemp(temp.data());
  if (fd < 0) {
    *error = "cannot create " + path + ": " + std::strerror(errno);
    return false;
  }
  // mkstemp makes the file private; give it the mode a plain create would.
  mode_t mask = umask(0);
  umask(mask);
  bool ok = fchmod(fd, 0666 & ~mask) == 0;
  size_t done = 0;
  while (ok && done < bytes.size()) {
    ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0)
      ok = false;
    else
      done += static_cast<size_t>(n);
  }
  if (ok && fsync(fd) != 0) ok = false;
  int saved_errno = ok ? 0 : errno;
  if (close(fd) != 0 && ok) {
    ok = false;
    saved_errno = errno;
  }
  if (ok && std::rename(temp.c_str(), path.c_str()) != 0) {
    ok = false;
    saved_errno = errno;
  }
  if (!ok) {
    unlink(temp.c_str());
    *error = "cannot write " + path + ": " + std::strerror(saved_errno != 0 ? saved_errno : EIO);
  }
  return ok;
}

int Compile(const std::string& text_path, const std::string& cfg_path) {
  std::string text, cfg, error;
  if (!ReadWholeFile(text_path, &text, &error)) return Refuse(error);
  if (lark::CompileConfigText(text, text_path, &cfg, &error) != 0) {
    return Refuse(error);
  }
  if (!WriteFileWhole(cfg_path, cfg, &error)) return Refuse(error);
  return 0;
}

int Dump(const std::string& cfg_path) {
  std::string cfg, error;
  if (!ReadWholeFile(cfg_path, &cfg, &error)) return Refuse(error);
  int code = 0;
  std::string text = lark::DumpConfig(cfg, &code, &error);
  if (code != 0) return Refuse(cfg_path + ": " + error);
  std::cout.write(text.data(), static_cast<std::streamsize>(text.size()));
  std::cout.flush();
  if (!std::cout) return Refuse("cannot write the text to standard output");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string_view command = argc > 1 ? argv[1] : "";
  if (command == "compile" && argc == 4) return Compile(argv[2], argv[3]);
  if (command == "dump" && argc == 3) return Dump(argv[2]);
  return Usage();
}
