/*
 * Rewrites DOS archiver command lines as argument lists for zip, unzip, arj, jlha and arc, and
 * runs nothing itself. A translator splits the switches from the other words, accepts the switches
 * it knows, resolves the archive name to a host path through Env, and then appends either the
 * files to add or an extraction's directory and members. The first problem ends the translation
 * with kUsageError and its reason in error. The command may be half filled by then, so use it only
 * after a return of 0.
 */
#include "archiver_translation.h"

#include <map>

#include "dos_command_line.h"
#include "platform/text.h"

namespace lark::doscmds {

namespace {

// Returns the status as well as storing the reason, so a caller can refuse and leave in a single
// return statement.
int Refuse(const std::string& reason, std::string* error) {
  *error = reason;
  return kUsageError;
}

// SplitDosWords has removed the dash and upper-cased the switch, so the dash is put back here:
// "-q" given to PKZIP is reported as "PKZIP: unknown option -Q".
int UnknownSwitch(const char* command, const std::string& option, std::string* error) {
  return Refuse(std::string(command) + ": unknown option -" + option, error);
}

// The host path of the archive named by a DOS word, with the tool's default
// extension when it has none.
int ArchivePath(Env* env, const char* command, const std::string& word, const char* extension,
                std::string* host, std::string* error) {
  // The extension goes on before the path is resolved, so PKZIP's "MAIL" is looked up as
  // "MAIL.ZIP", while the message below quotes the word as it was typed.
  int rc = env->HostPath(WithDefaultExtension(word, extension), host);
  if (rc != kOk) return Refuse(std::string(command) + ": bad archive name " + word, error);
  return kOk;
}

// Adds the host files of the DOS file words; a pattern matching nothing adds
// nothing, but there must be at least one file.
int AddFiles(Env* env, const char* command, const std::vector<std::string>& words, size_t first,
             std::vector<std::string>* argv, std::string* error) {
  // argv already holds the program, its options and the archive, so "no files" is judged by growth
  // from this size and not by emptiness.
  size_t before = argv->size();
  for (size_t i = first; i < words.size(); ++i) {
    std::vector<std::string> files;
    // One word that cannot be resolved refuses the whole command, even when earlier words have
    // already put their files into argv.
    if (HostFiles(env, words[i], &files) != kOk) {
      return Refuse(std::string(command) + ": cannot find " + words[i], error);
    }
    argv->insert(argv->end(), files.begin(), files.end());
  }
  // Reached when, say, a lone "*.TXT" matched nothing; the tool is then not run with an empty file
  // list.
  if (argv->size() == before) return Refuse(std::string(command) + ": no files to add", error);
  return kOk;
}

// After the archive an extraction may name an output directory, then the
// members wanted.
struct ExtractTarget {
  std::string host_directory;  // empty: the current directory
  std::vector<std::string> members;
};

int ExtractWords(Env* env, const char* command, const std::vector<std::string>& words, size_t first,
                 ExtractTarget* target, std::string* error) {
  size_t i = first;
  if (i < words.size() && IsDirectoryWord(env, words[i])) {
    std::string word = DirectoryOfWord(words[i]);
    // IsDirectoryWord accepts "NEW\" for its ending alone, so whether the directory exists is
    // tested separately here.
    if (env->HostPath(word, &target->host_directory) != kOk || !env->DirectoryExists(word)) {
      return Refuse(std::string(command) + ": no such directory " + words[i], error);
    }
    ++i;
  }
  // With no words left this assigns an empty list, and the translators then pass no member names
  // to the tool.
  target->members.assign(words.begin() + static_cast<long>(i), words.end());
  return kOk;
}

// A DOS command letter ("a", "E") among those allowed, upper-cased.
int CommandLetter(const char* command, const std::vector<std::string>& words,
                  const std::string& allowed, std::string* letter, std::string* error) {
  if (words.empty()) return Refuse(std::string(command) + ": no command given", error);
  *letter = UpperCase(words[0]);
  // The length is tested first, so an empty word is refused before its first character is looked
  // at, and "AM" is refused although both letters may be allowed. The result stays upper case for
  // the comparisons with "E" and "X"; translators lower it for the real tool.
  if (letter->size() != 1 || allowed.find((*letter)[0]) == std::string::npos) {
    return Refuse(std::string(command) + ": unknown command " + words[0], error);
  }
  return kOk;
}

}  // namespace

// "-m -ex MAIL A.TXT" becomes zip -j -D -m -9, then the host path of MAIL.ZIP, then A.TXT.
int TranslatePkzip(const std::vector<std::string>& args, Env* env, ToolCommand* command,
                   std::string* error) {
  // An empty value marks a switch that is accepted but needs no zip option, since adding is what
  // zip does by default. It must not be pushed, or zip would receive an empty argument.
  static const std::map<std::string, std::string> kSwitches = {
      {"A", ""}, {"M", "-m"}, {"U", "-u"}, {"F", "-f"}, {"EX", "-9"}, {"E0", "-0"}};
  DosWords dos = SplitDosWords(args);
  // -j stores bare file names without their directories, and -D leaves out entries for the
  // directories themselves.
  command->argv = {"zip", "-j", "-D"};
  for (const std::string& option : dos.switches) {
    auto it = kSwitches.find(option);
    if (it == kSwitches.end()) return UnknownSwitch("PKZIP", option, error);
    if (!it->second.empty()) command->argv.push_back(it->second);
  }
  if (dos.words.empty()) return Refuse("PKZIP: no archive named", error);
  std::string archive;
  if (int rc = ArchivePath(env, "PKZIP", dos.words[0], ".ZIP", &archive, error)) return rc;
  command->argv.push_back(archive);
  return AddFiles(env, "PKZIP", dos.words, 1, &command->argv, error);
}

int TranslatePkunzip(const std::vector<std::string>& args, Env* env, ToolCommand* command,
                     std::string* error) {
  DosWords dos = SplitDosWords(args);
  bool overwrite = false, keep_directories = false;
  for (const std::string& option : dos.switches) {
    if (option == "O") {
      overwrite = true;
    } else if (option == "D") {
      keep_directories = true;
    } else {
      return UnknownSwitch("PKUNZIP", option, error);
    }
  }
  if (dos.words.empty()) return Refuse("PKUNZIP: no archive named", error);
  std::string archive;
  if (int rc = ArchivePath(env, "PKUNZIP", dos.words[0], ".ZIP", &archive, error)) return rc;
  ExtractTarget target;
  if (int rc = ExtractWords(env, "PKUNZIP", dos.words, 1, &target, error)) return rc;
  // argv is first set here, after the last possible refusal. -C matches member names without
  // regard to case, as DOS did. Either -o or -n is passed each time, so unzip does not stop to ask
  // about an existing file.
  command->argv = {"unzip", "-C", overwrite ? "-o" : "-n"};
  if (!keep_directories) command->argv.push_back("-j");
  command->argv.push_back(archive);
  for (const std::string& member : target.members) {
    // In DOS "*.*" means every file, but unzip would want a real dot in the name and miss README,
    // so exactly this pattern becomes "*".
    command->argv.push_back(member == "*.*" ? "*" : member);
  }
  if (!target.host_directory.empty()) {
    command->argv.push_back("-d");
    command->argv.push_back(target.host_directory);
  }
  return kOk;
}

int TranslateArj(const std::vector<std::string>& args, Env* env, ToolCommand* command,
                 std::string* error) {
  DosWords dos = SplitDosWords(args);
  std::string letter;
  if (int rc = CommandLetter("ARJ", dos.words, "AMUFEX", &letter, error)) return rc;
  // The command letter has to come straight after the program name, ahead of the switches appended
  // below.
  command->argv = {"arj", LowerCase(letter), "-y"};
  for (const std::string& option : dos.switches) {
    if (option == "Y") continue;  // always given: no query may wait on the line
    if (option != "E" && option != "JM") return UnknownSwitch("ARJ", option, error);
    command->argv.push_back('-' + LowerCase(option));
  }
  // words[0] is the command letter and words[1] the archive, so files or members start at index 2.
  if (dos.words.size() < 2) return Refuse("ARJ: no archive named", error);
  std::string archive;
  if (int rc = ArchivePath(env, "ARJ", dos.words[1], ".ARJ", &archive, error)) return rc;
  command->argv.push_back(archive);
  if (letter == "E" || letter == "X") {
    ExtractTarget target;
    if (int rc = ExtractWords(env, "ARJ", dos.words, 2, &target, error)) return rc;
    // Directory and members share one argument list; the final slash marks this one as the
    // directory.
    if (!target.host_directory.empty()) command->argv.push_back(target.host_directory + "/");
    command->argv.insert(command->argv.end(), target.members.begin(), target.members.end());
    return kOk;
  }
  return AddFiles(env, "ARJ", dos.words, 2, &command->argv, error);
}

int TranslateLha(const std::vector<std::string>& args, Env* env, ToolCommand* command,
                 std::string* error) {
  DosWords dos = SplitDosWords(args);
  std::string letter;
  if (int rc = CommandLetter("LHA", dos.words, "AMUEX", &letter, error)) return rc;
  bool skip_stamp_check = false;
  for (const std::string& option : dos.switches) {
    if (option == "M") continue;  // no queries: the real tool asks none
    if (option != "C") return UnknownSwitch("LHA", option, error);
    // Remembered for extraction; the add branch below does not use it.
    skip_stamp_check = true;
  }
  if (dos.words.size() < 2) return Refuse("LHA: no archive named", error);
  std::string archive;
  if (int rc = ArchivePath(env, "LHA", dos.words[1], ".LZH", &archive, error)) return rc;
  bool extract = letter == "E" || letter == "X";
  if (!extract) {
    command->argv = {"jlha", LowerCase(letter), archive};
    return AddFiles(env, "LHA", dos.words, 2, &command->argv, error);
  }
  ExtractTarget target;
  if (int rc = ExtractWords(env, "LHA", dos.words, 2, &target, error)) return rc;
  // "e" drops the stored directories; -c extracts whatever the file dates.
  std::string action = letter == "E" ? "ei" : "x";
  // jlha reads its options joined to the command letter. "w=" has to be last because the rest of
  // the string is the directory: "e -c MAIL OUT\" gives "eifw=" followed by the host path of OUT.
  if (skip_stamp_check) action += "f";
  if (!target.host_directory.empty()) action += "w=" + target.host_directory;
  command->argv = {"jlha", action, archive};
  command->argv.insert(command->argv.end(), target.members.begin(), target.members.end());
  return kOk;
}

int TranslatePkarc(const std::vector<std::string>& args, Env* env, ToolCommand* command,
                   std::string* error) {
  DosWords dos = SplitDosWords(args);
  for (const std::string& option : dos.switches) {
    // ARC-compatible output is the only kind the real tool writes.
    if (option != "OCT") return UnknownSwitch("PKARC", option, error);
  }
  std::string letter;
  // Extraction letters are refused here, as unpacking has its own command, PKXARC.
  if (int rc = CommandLetter("PKARC", dos.words, "AMUF", &letter, error)) return rc;
  if (dos.words.size() < 2) return Refuse("PKARC: no archive named", error);
  std::string archive;
  if (int rc = ArchivePath(env, "PKARC", dos.words[1], ".ARC", &archive, error)) return rc;
  command->argv = {"arc", LowerCase(letter), archive};
  return AddFiles(env, "PKARC", dos.words, 2, &command->argv, error);
}

int TranslatePkxarc(const std::vector<std::string>& args, Env* env, ToolCommand* command,
                    std::string* error) {
  DosWords dos = SplitDosWords(args);
  bool overwrite = false;
  for (const std::string& option : dos.switches) {
    if (option != "R") return UnknownSwitch("PKXARC", option, error);
    overwrite = true;
  }
  if (dos.words.empty()) return Refuse("PKXARC: no archive named", error);
  std::string archive;
  if (int rc = ArchivePath(env, "PKXARC", dos.words[0], ".ARC", &archive, error)) return rc;
  ExtractTarget target;
  if (int rc = ExtractWords(env, "PKXARC", dos.words, 1, &target, error)) return rc;
  command->argv = {"arc", overwrite ? "xo" : "x", archive};
  command->argv.insert(command->argv.end(), target.members.begin(), target.members.end());
  // The output directory is not among arc's arguments; it becomes the directory the tool is run
  // in. The other translators leave this field untouched, so the caller should pass a fresh
  // ToolCommand.
  command->directory = target.host_directory;
  return kOk;
}

}  // namespace lark::doscmds
