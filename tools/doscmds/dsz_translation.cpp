/*
 * Translates a DSZ command line into an lrzsz command and formats the log line that goes with it.
 * ParseDszCommandLine comes first, because the other functions rely on what it has checked:
 * IsSend, DszLogLetter and DszBlockSize read single letters of the transfer word, and
 * BuildLrzszCommand takes the name of an "rx" request without counting. Refusals set the reason
 * and return kUsageError.
 */
#include "dsz_translation.h"

#include <cctype>
#include <charconv>
#include <cstdio>

#include "dos_command_line.h"
#include "platform/dos_path.h"
#include "platform/dos_wildcard.h"
#include "platform/text.h"

namespace lark::doscmds {

namespace {

int Refuse(const std::string& reason, std::string* error) {
  *error = "DSZ: " + reason;
  return kUsageError;
}

// Digits only; a number too large for `long` is no number either.
bool ParseNumber(const std::string& text, long* value) {
  const char* end = text.data() + text.size();
  auto [stop, ec] = std::from_chars(text.data(), end, *value);
  // from_chars accepts a minus sign, so the test of the first character is what turns "-5" away.
  // The comparison with the end turns away "12AB".
  return !text.empty() && std::isdigit(static_cast<unsigned char>(text[0])) && ec == std::errc() &&
         stop == end;
}

bool IsTransfer(const std::string& word) {
  return word == "SZ" || word == "RZ" || word == "SX" || word == "RX" || word == "SB" ||
         word == "RB";
}

}  // namespace

int ParseDszCommandLine(const std::vector<std::string>& args, DszRequest* request,
                        std::string* error) {
  size_t i = 0;
  // Options are matched in either case up to the first transfer word, and i stays on that word for
  // the code after the loop.
  for (; i < args.size(); ++i) {
    std::string word = UpperCase(args[i]);
    if (IsTransfer(word)) break;
    if (word == "PORT" || word == "SPEED") {
      long value = 0;
      if (i + 1 >= args.size() || !ParseNumber(args[i + 1], &value)) {
        return Refuse(LowerCase(word) + " needs a number", error);
      }
      if (word == "PORT") {
        // The range is tested while the value is still a long, so the cast to int below cannot
        // change it.
        if (value > 99) return Refuse("no port " + args[i + 1], error);
        request->port = static_cast<int>(value);
      } else {
        request->speed = value;
      }
      // Steps over the number; the loop itself steps over the option word.
      ++i;
    } else if (word == "HANDSHAKE") {
      // "slow" keeps the receiver from talking while it writes to disk; the
      // real tools buffer their writes, so it needs nothing here.
      if (i + 1 >= args.size() || UpperCase(args[i + 1]) != "SLOW") {
        return Refuse("unknown handshake " + (i + 1 < args.size() ? args[i + 1] : ""), error);
      }
      ++i;
    } else {
      return Refuse("unknown option " + args[i], error);
    }
  }
  if (i >= args.size()) return Refuse("no transfer command (sz, rz, sx, rx, sb, rb)", error);
  request->transfer = LowerCase(args[i]);
  for (++i; i < args.size(); ++i) {
    const std::string& word = args[i];
    if (word.size() > 1 && word[0] == '-') {
      // Unlike the words before the transfer command, this option is compared as typed, so "-K" is
      // refused. Options and file names may be mixed here, and a lone "-" counts as a name.
      bool knows_k =
          request->transfer == "sx" || request->transfer == "rx" || request->transfer == "sb";
      if (word != "-k" || !knows_k) {
        return Refuse("unknown option " + word + " for " + request->transfer, error);
      }
      request->one_k_blocks = true;
    } else {
      request->names.push_back(word);
    }
  }
  const std::string& t = request->transfer;
  size_t n = request->names.size();
  // The names are counted once all words are read. "rz" and "rb" may have none and then receive
  // into the current directory.
  if ((t == "sz" || t == "sb") && n == 0) return Refuse(t + " needs a file to send", error);
  if ((t == "sx" || t == "rx") && n != 1) return Refuse(t + " needs exactly one file", error);
  if ((t == "rz" || t == "rb") && n > 1) return Refuse(t + " takes one directory", error);
  return 0;
}

bool IsSend(const DszRequest& request) { return request.transfer[0] == 's'; }

char DszLogLetter(const DszRequest& request) {
  // The second letter of the word picks the protocol: "rz" gives 'Z', "sb" gives 'y', "sx" gives
  // 'x' and "sx -k" gives 'y'.
  char letter = request.transfer[1] == 'z'                             ? 'Z'
                : (request.transfer[1] == 'b' || request.one_k_blocks) ? 'Y'
                                                                       : 'X';
  return IsSend(request) ? static_cast<char>(std::tolower(letter)) : letter;
}

int DszBlockSize(const DszRequest& request) {
  // Only plain "sx" and "rx" use 128; with -k they show 1024, as the other transfers do.
  return request.transfer[1] == 'x' && !request.one_k_blocks ? 128 : 1024;
}

int BuildLrzszCommand(const DszRequest& request, Env* env, ToolCommand* command,
                      std::vector<std::string>* files, std::string* error) {
  command->argv = {request.transfer};
  command->directory.clear();
  files->clear();
  const std::string& t = request.transfer;
  // An "rx" request may carry -k, but the option is not passed on; it still changes the log letter
  // and the block size.
  if (request.one_k_blocks && t != "rx") command->argv.push_back("-k");
  if (IsSend(request)) {
    for (const std::string& name : request.names) {
      std::vector<std::string> found;
      if (HostFiles(env, name, &found) != kOk) return Refuse("cannot find " + name, error);
      // HostFiles also resolves a plain name that does not exist, so existence is tested here. A
      // wildcard that adds nothing is tolerated as long as another name brings a file.
      if (!HasDosWildcards(name) && !env->FileExists(name)) {
        return Refuse("cannot find " + name, error);
      }
      files->insert(files->end(), found.begin(), found.end());
    }
    if (files->empty()) return Refuse("no files to send", error);
    command->argv.insert(command->argv.end(), files->begin(), files->end());
    return 0;
  }
  if (t == "rx") {
    std::string host;
    if (env->HostPath(request.names[0], &host) != kOk) {
      return Refuse("bad file name " + request.names[0], error);
    }
    // The receiver writes only below the directory it runs in.
    size_t slash = host.rfind('/');
    // "/dl/a.zip" splits into "/dl" and "a.zip". For "/a.zip" the slash is at 0, and keeping one
    // character gives "/" instead of an empty directory.
    command->directory = host.substr(0, slash == 0 ? 1 : slash);
    command->argv.push_back("-c");
    command->argv.push_back(host.substr(slash + 1));
    files->push_back(host);
    return 0;
  }
  // ZMODEM and YMODEM batch receive the names the sender gives, into the
  // directory named (or the one of the file named), never outside it.
  std::string directory = ".";
  if (!request.names.empty()) {
    const std::string& name = request.names[0];
    if (IsDirectoryWord(env, name)) {
      directory = DirectoryOfWord(name);
    } else {
      std::string_view dir, leaf;
      SplitDosLeaf(name, &dir, &leaf);
      // The leaf is dropped, so "C:\DL\A.ZIP" only selects the directory. A bare file name leaves
      // the current directory in place.
      if (!dir.empty()) directory = std::string(dir);
    }
  }
  if (env->HostPath(directory, &command->directory) != kOk || !env->DirectoryExists(directory)) {
    return Refuse("no such directory " + directory, error);
  }
  // `files` stays empty for a batch receive; RunDsz fills its list after the run.
  command->argv.insert(command->argv.end(), {"-R", "-R", "-u"});
  return 0;
}

std::string FormatDszLogLine(char letter, int64_t size, long bps, long cps, int errors,
                             int block_size, const std::string& name) {
  // The usual fields take 50 characters, and snprintf cuts anything that would pass the end. The
  // name is added outside the buffer, so its length is not limited.
  char line[64];
  std::snprintf(line, sizeof line, "%c %6lld %5ld bps %4ld cps %3d errors %5d %4d ", letter,
                static_cast<long long>(size), bps, cps, errors, 0, block_size);
  return std::string(line) + name + " -1";
}

}  // namespace lark::doscmds
