/*
 * Sorts DOS arguments into switches and words, and turns file and directory words into paths
 * through Env. The functions share no state, so each can be called alone. IsDirectoryWord decides
 * whether a word means a directory, and DirectoryOfWord then gives it a form that can be resolved.
 */
#include "dos_command_line.h"

#include "platform/dos_path.h"
#include "platform/dos_wildcard.h"
#include "platform/text.h"

namespace lark::doscmds {

namespace {

// The colon counts too, so "C:A.TXT" has a directory part although it holds no separator.
bool HasDirectoryPart(std::string_view name) {
  return name.find_first_of("\\/:") != std::string_view::npos;
}

std::string BaseName(const std::string& host_path) {
  size_t slash = host_path.rfind('/');
  return slash == std::string::npos ? host_path : host_path.substr(slash + 1);
}

}  // namespace

DosWords SplitDosWords(const std::vector<std::string>& args) {
  DosWords out;
  for (const std::string& arg : args) {
    // A lone "-" has size 1 and stays a word.
    if (arg.size() > 1 && arg[0] == '-') {
      out.switches.push_back(UpperCase(arg.substr(1)));
    } else {
      out.words.push_back(arg);
    }
  }
  return out;
}

std::string WithDefaultExtension(std::string_view dos_path, std::string_view extension) {
  std::string_view directory, leaf;
  SplitDosLeaf(dos_path, &directory, &leaf);
  // Only the leaf is searched, so a dot in a directory name does not pass for an extension.
  if (leaf.find('.') != std::string_view::npos) return std::string(dos_path);
  return std::string(dos_path) + std::string(extension);
}

bool IsDirectoryWord(Env* env, std::string_view word) {
  if (word.empty()) return false;
  char last = word.back();
  if (last == '\\' || last == '/' || last == ':') return true;
  return env->DirectoryExists(word);
}

std::string DirectoryOfWord(std::string_view word) {
  std::string directory(word);
  if (directory.empty()) return ".";
  char last = directory.back();
  if (last == ':') return directory + ".";
  // "OUT\" is "OUT", but "\" and "C:\" stay the root.
  bool separator = last == '\\' || last == '/';
  // One separator at most is removed, so "OUT\\" becomes "OUT\".
  if (separator && directory.size() > 1 && directory[directory.size() - 2] != ':') {
    directory.pop_back();
  }
  return directory;
}

int HostFiles(Env* env, std::string_view dos_name, std::vector<std::string>* host_files) {
  std::string_view directory, leaf;
  SplitDosLeaf(dos_name, &directory, &leaf);
  std::vector<std::string> names;
  if (HasDosWildcards(leaf)) {
    int rc = env->ListMatching(dos_name, &names);
    if (rc != kOk) return rc;
  } else {
    names.emplace_back(leaf);
  }
  for (const std::string& name : names) {
    std::string host;
    int rc = env->HostPath(std::string(directory) + name, &host);
    if (rc != kOk) return rc;
    // The name as given decides, not the resolved path. Results are appended, and after an error
    // the names resolved so far stay in the list.
    host_files->push_back(HasDirectoryPart(dos_name) ? host : BaseName(host));
  }
  return kOk;
}

}  // namespace lark::doscmds
