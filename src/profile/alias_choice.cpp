/*
 * Settles which alias a caller uses in the current conference. A caller already listed in the
 * alias file keeps that entry; otherwise the prompt repeats until a name passes the checks or the
 * caller gives up with an empty answer. A candidate is tested against the sysop's names, then the
 * conference's members, then the alias file, and a new one is appended there before it becomes the
 * current alias.
 */
#include "profile/alias_choice.h"

#include <string>
#include <vector>

#include "platform/text.h"
#include "profile/alias_file.h"
#include "rbbs/alias_lookup.h"
#include "rbbs/conference_state.h"
#include "rbbs/message_base.h"
#include "session/caller_input.h"
#include "session/caller_output.h"
#include "session/door_context.h"
#include "session/door_log.h"

namespace lark {

namespace {

constexpr int kAliasLength = 25;

std::string CallerName() { return UpperCase(TrimFieldRight(Session().UserName)); }
std::string AliasFilePath() { return Trim(TrimFieldRight(CurrentConf().Record.AliasFile)); }
std::string ConferenceName() { return TrimFieldRight(CurrentConf().Record.Name); }

// Expects an upper-cased alias, as AskAlias returns it, because the comparisons are exact: with a
// sysop set up as Ann Lee, "ANN LEE" is refused.
bool IsSysopName(const std::string& alias) {
  const DoorConfig& c = Config();
  return alias == "SYSOP" ||
         alias ==
             UpperCase(TrimFieldRight(c.SysopFirstName) + " " + TrimFieldRight(c.SysopLastName)) ||
         alias == UpperCase(TrimFieldRight(c.SysopMsgName));
}

// Whose alias it already is in the file: the first pair with that alias.
NameOwner AliasOwner(const std::vector<AliasPair>& pairs, const std::string& alias) {
  for (const AliasPair& pair : pairs) {
    // An alias listed under the caller's own name may be used again without a second entry.
    if (pair.alias == alias)
      return pair.name == CallerName() ? NameOwner::kCaller : NameOwner::kSomeoneElse;
  }
  return NameOwner::kNobody;
}

void Refuse() {
  SetColor(Colour::kBrightRed);
  PrintLine("This name is not available.  Try again.");
}

std::string AskAlias() {
  SetColor(Colour::kYellow);
  PrintLine(ConferenceName() + " permits alias names.  ");
  SetColor(Colour::kBrightGreen);
  PrintText("Enter the alias you wish to use: ");
  SetColor(Colour::kWhite);
  const std::string typed = InputLine("", kAliasLength).text;
  PrintBlankLine();
  // Blanks inside the name stay; an answer of blanks alone becomes empty, which ChooseAlias takes
  // as no alias wanted.
  return UpperCase(TrimRight(TrimLeft(typed)));
}

void TakeNewAlias(int conference, const std::string& alias) {
  const int error = AppendAliasLine(AliasFilePath(), CallerName(), alias);
  // A failed append only reaches the log; the caller sees no message.
  if (error != kOk) {
    WriteLog(std::string(kIndent) + "Error #" + std::to_string(error) + " writing alias file " +
             AliasFilePath());
    return;
  }
  WriteLog(std::string(kIndent) + alias + " alias chosen in conference " +
           std::to_string(conference));
}

}  // namespace

void ChooseAlias(int conference) {
  CurrentConferenceState& current = CurrentConf();
  // Cleared first, so the returns that choose nothing leave no earlier alias in force.
  current.Alias.clear();
  std::vector<AliasPair> pairs;
  ReadAliasPairs(AliasFilePath(), &pairs);
  // A listed caller is never prompted, even when the listed alias is empty and shown as "[none]".
  if (const AliasPair* listed = FindAliasPair(pairs, Session().UserName)) {
    SetColor(Colour::kYellow);
    PrintText("Your alias in " + ConferenceName() + " is: ");
    SetColor(Colour::kWhite);
    PrintLine(listed->alias.empty() ? "[none]" : listed->alias);
    current.Alias = listed->alias;
    return;
  }
  for (;;) {
    const std::string alias = AskAlias();
    if (alias.empty()) return;
    // An alias is written between quotes in a comma-separated file: one
    // that could end its item or its line would pair the wrong names.
    if (IsSysopName(alias) || !IsWritableAlias(alias)) {
      Refuse();
      continue;
    }
    const NameOwner member = BaseOf(conference).MemberNamed(conference, alias);
    if (member == NameOwner::kSomeoneElse) {
      Refuse();
      continue;
    }
    // The caller's own name is no alias.
    if (member == NameOwner::kCaller) return;
    // Read again because the prompt may have waited a long time, and an alias added to the file
    // meanwhile must count.
    ReadAliasPairs(AliasFilePath(), &pairs);
    const NameOwner owner = AliasOwner(pairs, alias);
    if (owner == NameOwner::kSomeoneElse) {
      Refuse();
      continue;
    }
    // An alias that is already the caller's skips the append, which would only duplicate its line.
    if (owner == NameOwner::kNobody) TakeNewAlias(conference, alias);
    current.Alias = alias;
    return;
  }
}

}  // namespace lark
