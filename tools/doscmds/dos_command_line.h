#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/env.h"

namespace lark::doscmds {

// Exit status of a compatibility command whose command line it cannot carry
// out (an unknown option, a missing archive name, ...).
inline constexpr int kUsageError = 2;

// A DOS command line split into switches ("-m", "-O", "-oct"; upper-cased,
// without the dash) and the other words, each in the order given.
struct DosWords {
  std::vector<std::string> switches;
  std::vector<std::string> words;
};
DosWords SplitDosWords(const std::vector<std::string>& args);

// The path with `extension` (".ZIP") added when its last component has none,
// as the DOS archivers named their archives.
std::string WithDefaultExtension(std::string_view dos_path, std::string_view extension);

// True when the word names an output directory: it ends in "\", "/" or ":"
// or names an existing directory.
bool IsDirectoryWord(Env* env, std::string_view word);
// The directory a directory word names, as a DOS path: "OUT\" gives "OUT",
// "\" and "C:\" stay roots, "D:" is the current directory of D.
std::string DirectoryOfWord(std::string_view word);

// The host files that a DOS file argument stands for.  A name with DOS
// wildcards lists the matching files (case-insensitively); another name is
// resolved as it is (it need not exist yet).  A name without a directory part
// comes back as a bare name in the current directory, so that archivers
// store no path for it.  Returns a DOS error number.
int HostFiles(Env* env, std::string_view dos_name, std::vector<std::string>* host_files);

}  // namespace lark::doscmds
