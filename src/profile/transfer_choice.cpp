/*
 * Asks the caller for an archive type or a transfer protocol and turns the answer into a value the
 * calling code can use directly. SelectTransferProtocol runs ChooseProtocol on the protocol file
 * first and falls back to BuiltInProtocolChoice when the file yields no choice. ReadAnswer serves
 * the two file-driven dialogs, where its 0 leads to the default. The built-in dialog reads its own
 * keys, because it repeats until a listed letter comes or Session().Redisplay interrupts it.
 */
#include "profile/transfer_choice.h"

#include <string_view>
#include <vector>

#include "platform/text.h"
#include "profile/archiver_list.h"
#include "profile/protocol_check.h"
#include "profile/protocol_list.h"
#include "session/caller_input.h"
#include "session/caller_output.h"
#include "session/door_context.h"

namespace lark {

namespace {

// A typed answer may be this long, though ReadAnswer uses only its first character.
constexpr int kAnswerLength = 3;
// Items 1 to 11 decide whether an entry is offered.
constexpr int kItemsToJudge = 11;
constexpr int kBuiltInAnswerLength = 72;

// With TurboKeys one key, upper-cased and echoed; otherwise a line, its first
// character upper-cased.  0 for an empty line, CR or a sysop's key.
char ReadAnswer(int max_length) {
  if (Session().TurboKeys) {
    std::string key = GetKey();
    // A key string that is not exactly one character long holds no letter to return, so it counts
    // as no answer, like CR.
    if (key.size() != 1 || key[0] == kKeyCr) {
      PrintBlankLine();
      return 0;
    }
    char c = UpperChar(key[0]);
    PrintLine(std::string(1, c));
    return c;
  }
  std::string typed = InputLine("", max_length).text;
  PrintBlankLine();
  return typed.empty() ? 0 : UpperChar(typed[0]);
}

std::string DefaultArchiver() { return UpperCase(Trim(Config().DefaultArchiver)); }

// The entries offered to this caller, in file order, up to the end marker;
// `end_marker` tells whether the "N" entry was reached.
std::vector<const ProtocolEntry*> OfferedProtocols(const std::vector<ProtocolEntry>& entries,
                                                   bool* end_marker) {
  const ProtocolCaller caller = CurrentProtocolCaller();
  // Holds pointers into `entries`, so that vector must outlive the result and must not be resized
  // meanwhile. When two entries share a letter, only the one FindOfferedProtocol returns gets in.
  std::vector<const ProtocolEntry*> offered;
  *end_marker = false;
  for (const ProtocolEntry& entry : entries) {
    // An entry cut short cannot be judged, and nothing after it exists.
    if (entry.ItemCount < kItemsToJudge) break;
    char letter = ProtocolLetter(entry);
    // The "N" entry is reported through the flag and not added to the result; ChooseProtocol
    // prints its own line for it.
    if (letter == 'N') {
      *end_marker = true;
      break;
    }
    if (letter == 0) continue;
    // The entry that the protocol check would judge for this letter must be
    // this one, and usable on the caller's line.
    if (FindOfferedProtocol(entries, letter, caller.Security) != &entry) continue;
    if (!ProtocolRefusal(entry, caller).empty()) continue;
    offered.push_back(&entry);
  }
  return offered;
}

// Returns N, X, Y or Z, or 0 when Redisplay was set during the prompt. There is no default: an
// empty or unlisted answer is asked for again.
char BuiltInProtocolChoice() {
  SetColor(Colour::kBrightGreen);
  PrintLine("Select protocol:");
  PrintBlankLine();
  SetColor(Colour::kYellow);
  PrintText("N");
  SetColor(Colour::kCyan);
  PrintLine(")one - Cancel transfer");
  for (char letter : kBuiltInProtocolLetters.substr(1)) {
    SetColor(Colour::kYellow);
    PrintText(std::string(1, letter));
    SetColor(Colour::kCyan);
    PrintLine(")modem");
  }
  PrintBlankLine();
  // `first` only suppresses the blank line before the first prompt. With TurboKeys the inner loop
  // returns by itself, so the prompt is repeated for typed lines only.
  for (bool first = true;; first = false) {
    if (!first) PrintBlankLine();
    SetColor(Colour::kBrightGreen);
    PrintText("Your choice --> ");
    SetColor(Colour::kWhite);
    if (Session().TurboKeys) {
      // Keys that are no choice are not shown.
      for (;;) {
        std::string key = GetKey();
        // Tested before the key is looked at, since an interrupted dialog has to be drawn again
        // whatever key came back.
        if (Session().Redisplay) return 0;
        if (key.size() != 1) continue;
        char c = UpperChar(key[0]);
        if (kBuiltInProtocolLetters.find(c) == std::string_view::npos) continue;
        PrintLine(std::string(1, c));
        return c;
      }
    }
    std::string typed = InputLine("", kBuiltInAnswerLength).text;
    PrintBlankLine();
    if (Session().Redisplay) return 0;
    if (!typed.empty() &&
        kBuiltInProtocolLetters.find(UpperChar(typed[0])) != std::string_view::npos)
      return UpperChar(typed[0]);
  }
}

}  // namespace

std::string ChooseArchiver() {
  std::vector<ArchiverEntry> entries;
  if (!ReadArchiverList(&Files(), Session().ArlFilePath, &entries)) return DefaultArchiver();
  SetColor(Colour::kBrightGreen);
  PrintLine("Select your archive preference:");
  PrintBlankLine();
  // Letters run from A; a list longer than the alphabet offers the first 26.
  if (entries.size() > 26) entries.resize(26);
  std::string letters;
  // letters[i] always belongs to entries[i], so a position found in `letters` can index `entries`
  // further down.
  for (size_t i = 0; i < entries.size(); ++i) {
    char letter = static_cast<char>('A' + i);
    letters += letter;
    SetColor(Colour::kYellow);
    PrintText(std::string(1, letter));
    SetColor(Colour::kCyan);
    PrintLine(" - " + entries[i].Name);
  }
  PrintBlankLine();
  // Without entries there is no letter to ask for, so the prompt is left out.
  if (entries.empty()) return DefaultArchiver();

  SetColor(Colour::kGreen);
  PrintText("Your choice ");
  SetColor(Colour::kBrightCyan);
  PrintText("<");
  for (size_t i = 0; i < letters.size(); ++i) {
    if (i > 0) {
      SetColor(Colour::kBrightCyan);
      PrintText(",");
    }
    SetColor(Colour::kYellow);
    PrintText(std::string(1, letters[i]));
  }
  SetColor(Colour::kBrightCyan);
  PrintText(">? ");
  SetColor(Colour::kWhite);
  char answer = ReadAnswer(kAnswerLength);
  // Typing "c" gives 'C', position 2 and therefore entries[2].
  size_t chosen = answer == 0 ? std::string::npos : letters.find(answer);
  if (chosen == std::string::npos) return DefaultArchiver();
  std::string type = UpperCase(Trim(entries[chosen].Type));
  return type.empty() ? DefaultArchiver() : type;
}

ProtocolChoice ChooseProtocol() {
  ProtocolChoice choice;
  const std::string& path = Session().ProFilePath;
  if (path.empty() || !Files().FileExists(path)) return choice;
  // Set before the file is read: a file that exists but cannot be read still reports a change,
  // with Letter 'N' and FromFile false.
  choice.Changed = true;
  std::vector<ProtocolEntry> entries;
  if (!ReadProtocolFile(&Files(), path, &entries)) return choice;

  SetColor(Colour::kYellow);
  PrintLine("Available protocols:");
  PrintBlankLine();
  SetColor(Colour::kCyan);
  bool end_marker = false;
  std::string valid;
  for (const ProtocolEntry* entry : OfferedProtocols(entries, &end_marker)) {
    PrintLine(ProtocolShownName(*entry));
    valid += ProtocolLetter(*entry);
  }
  if (end_marker) PrintLine("N)one - Ask on each transfer");
  // Must be taken before "N" is appended to `valid` below, after which it is never empty. A file
  // that offers only its end marker counts as unconfigured too.
  const bool none_configured = valid.empty();
  if (none_configured) {
    SetColor(Colour::kBrightRed);
    PrintLine("Sysop has not configured any protocols!  Press [ENTER] to quit");
  }
  // With X and Z offered this is "XZN": N is accepted even if the file has no "N" entry.
  const std::string answers = none_configured ? std::string("Q") : valid.append("N");
  SetColor(Colour::kGreen);
  PrintText("Your choice -> ");
  SetColor(Colour::kWhite);
  char answer = ReadAnswer(kAnswerLength);
  if (answer == 0 || answers.find(answer) == std::string::npos) answer = 'N';
  if (none_configured) return choice;  // "N", not from the file
  choice.Letter = answer;
  choice.FromFile = true;
  return choice;
}

char SelectTransferProtocol() {
  char letter = 0;
  do {
    // Cleared for each round; a flag left over from the last one would make the loop repeat
    // without end.
    Session().Redisplay = false;
    ProtocolChoice choice = ChooseProtocol();
    // `continue` jumps to the loop condition, where Redisplay is still true, so the dialog starts
    // again from the protocol file.
    if (Session().Redisplay) continue;
    if (choice.FromFile) return choice.Letter;
    letter = BuiltInProtocolChoice();
  } while (Session().Redisplay || letter == 0);
  return letter;
}

}  // namespace lark
