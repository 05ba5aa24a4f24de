/*
 * Shows the caller's options with their present values and changes them until the caller quits.
 * Each round of ConfigurationMenu fills in unset options, draws the menu from the loaded door user
 * record, reads a line and gives its words to HandleWord one by one, so "D F T" makes three
 * changes before the next redraw. The changes stay in memory until the record is saved, which
 * ConfigurationCommand does after the menu. Two options are also kept outside the record and are
 * brought up to date with it.
 */
#include "profile/configuration_menu.h"

#include <string>
#include <string_view>
#include <vector>

#include "platform/text.h"
#include "profile/conference_selection.h"
#include "profile/input_words.h"
#include "profile/option_defaults.h"
#include "profile/option_dialogs.h"
#include "profile/pointer_change_screen.h"
#include "rbbs/conference_state.h"
#include "rbbs/door_user_session.h"
#include "session/caller_input.h"
#include "session/caller_output.h"
#include "session/display_files.h"
#include "session/door_context.h"

namespace lark {

namespace {

constexpr int kChoiceLength = 72;
constexpr std::string_view kOfferedLetters = "ABCDEFGHIJKLMQTX?";

struct MenuLine {
  char letter;
  std::string text;
  std::string value;  // empty for the options without one
};

const char* YesNo(bool yes) { return yes ? "Yes" : "No"; }

bool OnlineMessagingEnabled() { return Config().OnlineMessaging == "Y"; }

// Builds the lines afresh from the record at each showing, so they reflect the words just handled.
// The letters have to agree with the cases in HandleWord, which does the change.
std::vector<MenuLine> MenuOptions() {
  const ProfileState& p = Profile();
  const DoorUserRecord& r = p.record;
  const uint8_t o = r.OptionFlags();
  const uint8_t m = r.MoreFlags();
  const bool qwk = r.PacketFormat() == 'Q';
  std::vector<MenuLine> lines;
  lines.push_back({'A', "- Choose active conferences.", ""});
  lines.push_back({'X', "- Message selection menu.", ""});
  // Both forms of "B" show the same field. A net user sees whether the format is 'Q' as Yes or No,
  // other callers see the format letter itself.
  if (Session().NetUserType != 0) {
    lines.push_back({'B', "- Net QWK includes CONTROL.DAT and .NDX files .......: ", YesNo(qwk)});
  } else {
    lines.push_back({'B', "- Download messages in Q)WK or T)ext format .........: ",
                     std::string(1, r.PacketFormat())});
  }
  lines.push_back({'C', "- Msgs addressed to ALL marked as personal (QWK only): ",
                   YesNo(m & kMoreAllIsPersonal)});
  lines.push_back({'D', "- Extract ONLY your personal mail as default ........: ",
                   (o & kOptionPersonalOnly) ? "Yes " : "No"});
  // This bit is stored in the negative, as are those of "G" and "H" below: a set bit means the
  // item is left out and shows as "No".
  lines.push_back({'E', "- Extract messages written by YOU as default ........: ",
                   (o & kOptionNoOwnMessages) ? "No " : "Yes"});
  lines.push_back({'F', "- Abort packet if no messages .......................: ",
                   (o & kOptionAbortIfEmpty) ? "Yes" : "No "});
  lines.push_back({'G', "- Send updated bulletins ............................: ",
                   (o & kOptionNoBulletins) ? "No " : "Yes"});
  lines.push_back({'H', "- Send new file listings ............................: ",
                   (o & kOptionNoNewFileLists) ? "No " : "Yes"});
  lines.push_back({'I', "- Ask before sending packet .........................: ",
                   (o & kOptionAskBeforeSending) ? "Yes " : "No "});
  lines.push_back({'J', "- Type of file compression to use ...................: ", r.Archiver()});
  lines.push_back({'K', "- Default file transfer protocol ....................: ",
                   std::string(1, r.Protocol())});
  lines.push_back({'L', "- Update high message numbers after downloading .....: ",
                   YesNo(m & kMoreUpdateAfterDownload)});
  if (OnlineMessagingEnabled()) {
    lines.push_back({'M', "- Update high message numbers after R)eading ........: ",
                     YesNo(m & kMoreUpdateAfterReading)});
  }
  // The packet limit comes first: limits of 500 per packet and 100 per conference show as
  // "500/100".
  lines.push_back({'N', "- Max messages desired per packet/conference ........: ",
                   std::to_string(p.PacketLimit) + "/" + std::to_string(p.ConferenceLimit)});
  // CONTROL.DAT belongs to the QWK format, so the option is listed only while that format is
  // chosen.
  if (qwk) {
    lines.push_back({'O', "- Only active conferences in CONTROL.DAT ............: ",
                     YesNo(o & kOptionOnlyActiveInControl)});
  }
  lines.push_back({'T', "- Use 'TurboKeys' (act on 1 char commands) ..........: ",
                   YesNo(o & kOptionTurboKeys)});
  return lines;
}

void ShowOption(char letter, std::string_view text, std::string_view value) {
  SetColor(Colour::kYellow);
  PrintText(std::string(1, letter) + " ");
  SetColor(Colour::kCyan);
  PrintText(text);
  SetColor(Colour::kWhite);
  // Printed even when the value is empty, because this call also ends the menu line.
  PrintLine(value);
}

void ShowMenu() {
  SetColor(Colour::kBrightRed);
  PrintLine("Configuration options:");
  PrintBlankLine();
  for (const MenuLine& line : MenuOptions()) ShowOption(line.letter, line.text, line.value);
  SetColor(Colour::kCyan);
  PrintLine("    " + std::string(29, '-'));
  ShowOption('?', "- Display help file.", "");
  ShowOption('Q', "- Quit.  (Finished configuring)", "");
  PrintBlankLine();
}

std::string ReadChoices() {
  SetColor(Colour::kGreen);
  PrintText("Enter your choice(s), " + Session().FirstName);
  SetColor(Colour::kBrightCyan);
  PrintText(" <");
  ShowCommandLetters(kOfferedLetters);
  SetColor(Colour::kBrightCyan);
  PrintText(">");
  SetColor(Colour::kGreen);
  PrintText(" -> ");
  SetColor(Colour::kWhite);
  FlushInput();
  // Upper-cased here once for the whole line, since HandleWord compares with capitals only.
  std::string line = UpperCase(InputLine("", kChoiceLength).text);
  PrintBlankLine();
  return line;
}

void FlipOption(uint8_t bit) {
  DoorUserRecord& r = Profile().record;
  // Exclusive-or turns over the one bit and keeps the others: flags 5 with bit 4 become 1, and a
  // second flip gives 5 again.
  r.SetOptionFlags(r.OptionFlags() ^ bit);
}

void FlipMore(uint8_t bit) {
  DoorUserRecord& r = Profile().record;
  r.SetMoreFlags(r.MoreFlags() ^ bit);
}

void ChooseConferences() {
  ConferenceSelectionScreen();
  if (Session().ExpertMode) return;
  PrintBlankLine();
  SetColor(Colour::kWhite);
  PrintLine(" Reminder:  To reset your conference mail pointers,");
  PrintLine(" use option 'X' on the Configuration menu.");
  // The menu clears the screen when it is next drawn, so the pause gives the caller time to read
  // the reminder.
  WaitSeconds(4);
}

// Handles one word of the caller's line; false for "Q", which ends the menu.
bool HandleWord(const std::string& word) {
  ProfileState& p = Profile();
  DoorUserRecord& r = p.record;
  // Choices have to be single letters separated by blanks. "DF" changes nothing and "QUIT" does
  // not quit; the menu simply goes on. The test also makes word[0] below valid.
  if (word.size() != 1) return true;
  switch (word[0]) {
    case 'Q': return false;
    case 'A': ChooseConferences(); break;
    case 'X': PointerChangeScreen(); break;
    // Any format other than 'Q' turns into 'Q', so the field holds one of the two letters after
    // the first change.
    case 'B': r.SetPacketFormat(r.PacketFormat() == 'Q' ? 'T' : 'Q'); break;
    case 'C':
      FlipMore(kMoreAllIsPersonal);
      // The profile holds its own copy of this bit, which would keep the old setting if it were
      // not taken from the record again.
      p.AllIsPersonal = (r.MoreFlags() & kMoreAllIsPersonal) != 0;
      break;
    case 'D': FlipOption(kOptionPersonalOnly); break;
    case 'E': FlipOption(kOptionNoOwnMessages); break;
    case 'F': FlipOption(kOptionAbortIfEmpty); break;
    case 'G': FlipOption(kOptionNoBulletins); break;
    case 'H': FlipOption(kOptionNoNewFileLists); break;
    case 'I': FlipOption(kOptionAskBeforeSending); break;
    case 'T':
      FlipOption(kOptionTurboKeys);
      // Prompts such as those of the conference selection screen look at the session's copy, so
      // updating it makes the change take effect within this call.
      Session().TurboKeys = (r.OptionFlags() & kOptionTurboKeys) != 0;
      break;
    case 'O': FlipOption(kOptionOnlyActiveInControl); break;
    case 'L': FlipMore(kMoreUpdateAfterDownload); break;
    case 'M': FlipMore(kMoreUpdateAfterReading); break;
    case 'J': ChooseArchiverOption(); break;
    case 'K': ChooseProtocolOption(); break;
    case 'N': ChooseMessageLimits(); break;
    case '?': ShowHelpFile(".HL2"); break;
    default: break;
  }
  return true;
}

}  // namespace

void ConfigurationMenu() {
  for (;;) {
    ClearScreen();
    // Has to come before the menu is drawn, so that the caller sees the defaults. It acts only
    // while the record's protocol is unset, so later rounds keep the caller's changes.
    GiveInitialOptionsWhenUnset();
    DoorUserRecord& r = Profile().record;
    // The defaults file sets no archiver, and a record with a protocol gets no defaults at all, so
    // a blank archiver is filled in separately.
    if (Trim(r.Archiver()).empty()) r.SetArchiver(Config().DefaultArchiver);
    ShowMenu();
    const std::string line = ReadChoices();
    if (line.empty()) {
      PrintBlankLine();
      PrintBlankLine();
      return;
    }
    for (const std::string& word : SplitAtBlanks(line)) {
      PrintBlankLine();
      // "Q" drops the words after it, while those before it have already taken effect: "D Q F"
      // changes only D.
      if (!HandleWord(word)) return;
    }
  }
}

void ConfigurationCommand() {
  ConfigurationMenu();
  // With true the caller is asked before the record is saved; NewCallerSetup passes false to save
  // without the question.
  SaveDoorUser(true);
}

}  // namespace lark
