// larkcfg: keeps the door's configuration file LKSP.CFG.
//
//   larkcfg compile CONFIG.TXT LKSP.CFG   text form -> configuration file
//   larkcfg dump LKSP.CFG                 configuration file -> text on stdout
//   larkcfg init DIR                      a new door home from the shared files
//
// Exit status: 0 done, 1 input refused (reason on stderr), 2 bad arguments.

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <string_view>

#include "../tool_usage.h"
#include "door_home.h"
#include "host_files.h"
#include "session/config_text.h"

namespace {

using lark::larkcfg::ReadWholeFile;
using lark::larkcfg::WriteFileWhole;

constexpr int kExitRefused = 1;

const char kUsage[] =
    "usage: larkcfg compile CONFIG.TXT LKSP.CFG   the text form -> the configuration file\n"
    "       larkcfg dump LKSP.CFG                 the configuration file -> text on stdout\n"
    "       larkcfg init DIR                      a new door home: LKSP.CFG with one\n"
    "                                             conference, side and display files\n"
    "       larkcfg --help | --version\n"
    "init takes the door home's DOS path from LARKSPUR_DRIVES (default C=/) and\n"
    "writes nothing when any of its files exists already.\n"
    "Exit status: 0 done, 1 refused (the reason on standard error), 2 a command\n"
    "line it cannot use.\n";

// Returns the exit status, so a command can print its reason and leave in one statement.
int Refuse(const std::string& message) {
  std::cerr << "larkcfg: " << message << "\n";
  return kExitRefused;
}

int Compile(const std::string& text_path, const std::string& cfg_path) {
  std::string text, cfg, error;
  if (!ReadWholeFile(text_path, &text, &error)) return Refuse(error);
  if (lark::CompileConfigText(text, text_path, &cfg, &error) != 0) {
    return Refuse(error);
  }
  // The target is first touched here, after reading and compiling have succeeded, so a refused
  // text leaves the existing configuration as it was.
  if (!WriteFileWhole(cfg_path, cfg, &error)) return Refuse(error);
  return 0;
}

int Dump(const std::string& cfg_path) {
  std::string cfg, error;
  if (!ReadWholeFile(cfg_path, &cfg, &error)) return Refuse(error);
  int code = 0;
  std::string text = lark::DumpConfig(cfg, &code, &error);
  // DumpConfig is given the bytes alone, so the path is added to its message here.
  if (code != 0) return Refuse(cfg_path + ": " + error);
  std::cout.write(text.data(), static_cast<std::streamsize>(text.size()));
  // Output may still sit in the buffer, so it is flushed before the stream is tested; a full disk
  // then gives exit status 1 and not a silent success.
  std::cout.flush();
  if (!std::cout) return Refuse("cannot write the text to standard output");
  return 0;
}

int Init(const std::string& dir) {
  const std::string shared = lark::larkcfg::FindSharedFiles();
  if (shared.empty())
    return Refuse("the shared files (share/larkspur) are not beside this program");
  // getenv returns null for an unset variable, which a std::string cannot be built from. It is
  // passed on as an empty string, so unset and empty mean the same: the default drive map.
  const char* drives = std::getenv("LARKSPUR_DRIVES");
  std::string error;
  if (!lark::larkcfg::InitDoorHome(dir, shared, drives ? drives : "", std::cout, &error))
    return Refuse(error);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // A negative status means that neither help nor the version was asked for and the command still
  // has to be run; zero or more is the exit status.
  if (int status = lark::tools::AnswerHelpOrVersion(argc, argv, "larkcfg", kUsage); status >= 0)
    return status;
  std::string_view command = argc > 1 ? argv[1] : "";
  // argc counts the program name too, so compile with its two paths makes 4. A known command with
  // the wrong number of arguments matches none of these lines and ends in the usage text, like an
  // unknown one.
  if (command == "compile" && argc == 4) return Compile(argv[2], argv[3]);
  if (command == "dump" && argc == 3) return Dump(argv[2]);
  if (command == "init" && argc == 3) return Init(argv[2]);
  return lark::tools::UsageError(kUsage);
}
