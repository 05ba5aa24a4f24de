/*
 * Lets the caller page through the conferences and turn them on or off. ConferenceSelectionScreen
 * builds a page and shows it again after each line until Screen::next_start is set, which makes
 * the outer loop build a new page from that number. HandleWords splits a line and passes its words
 * to Toggle, Find or AskToSetAll, which change the active flags through the conference toggle
 * functions. After each word except "Q" the home conference is put back on if it has to stay
 * active.
 */
#include "profile/conference_selection.h"

#include <cstdint>
#include <string>
#include <vector>

#include "platform/text.h"
#include "profile/conference_pages.h"
#include "profile/conference_toggle.h"
#include "profile/input_words.h"
#include "rbbs/conference_state.h"
#include "rbbs/door_user_session.h"
#include "rbbs/select_conference.h"
#include "session/caller_input.h"
#include "session/caller_output.h"
#include "session/door_context.h"
#include "session/door_log.h"

namespace lark {

namespace {

constexpr int kWordsLength = 72;
constexpr int kAnswerLength = 3;
constexpr int kFindLength = 15;

// One key with TurboKeys (shown as a line), else the first character of a
// short line; upper-cased, empty for Enter.
std::string ReadAnswer() {
  if (Session().TurboKeys) {
    std::string key = UpperCase(GetKey());
    const bool printable = key.size() == 1 && static_cast<uint8_t>(key[0]) >= ' ';
    // Control characters and keys that arrive as more than one character are echoed as an empty
    // line, so their codes do not reach the screen.
    PrintLine(printable ? key : "");
    return key == "\r" ? "" : key;
  }
  std::string line = InputLine("", kAnswerLength).text;
  PrintBlankLine();
  return UpperCase(line.substr(0, 1));
}

bool AskForDescriptions() {
  const bool expert = Session().ExpertMode;
  SetColor(Colour::kCyan);
  PrintText(std::string("Display conference descriptions ") + (expert ? "(Y,[N])? " : "([Y]/N)? "));
  SetColor(Colour::kGreen);
  const std::string answer = ReadAnswer();
  PrintBlankLine();
  // Enter gives an empty answer, which means no for an expert and yes for others; so does any
  // letter other than the one tested.
  return expert ? answer == "Y" : answer != "N";
}

std::string ReadWords() {
  SetColor(Colour::kBrightCyan);
  PrintText("Enter conf. number(s) to toggle on/off, ");
  PrintLine("[ENTER] for next page, F to find,");
  PrintText("T to toggle all on/off, or Q to quit -> ");
  SetColor(Colour::kWhite);
  std::string line = InputLine("", kWordsLength).text;
  PrintBlankLine();
  return line;
}

void AskToSetAll() {
  PrintText("Make all pre-joined confs A)ctive or I)nactive ([ENTER aborts])? ");
  const std::string answer = ReadAnswer();
  if (answer == "A") SetAllPreJoined(true);
  if (answer == "I") SetAllPreJoined(false);
}

bool MatchesSearch(int conference, const std::string& text) {
  SelectConference(conference);
  // A conference the caller has not joined yet still matches, since toggling it can join it;
  // states below kNotMember are passed over.
  if (Conferences().Call(conference).ConfUserRec < kNotMember) return false;
  const ConferenceRecord& record = CurrentConf().Record;
  // The text must arrive upper-cased, as Find passes it, because the description is upper-cased
  // before the comparison.
  return record.Name.find(text) != std::string::npos ||
         UpperCase(record.Description).find(text) != std::string::npos;
}

// The screen's state between the words of one line.
struct Screen {
  ConferencePage page;
  int next_start = 0;  // a page other than the shown one, 0 none
};

void Toggle(Screen& screen, int64_t conference) {
  // The range is checked on the 64-bit value, so a number too large for an int is dropped before
  // the cast below.
  if (conference < 1 || conference > Config().ConferenceCount) return;
  // A number within the shown page leaves the page in place. With 1 to 50 on screen, "120" makes
  // the next page start at 120, even if the toggle fails; of several such numbers in a line the
  // last one counts.
  if (conference < screen.page.first() || conference > screen.page.last()) {
    screen.next_start = conference;
  }
  ToggleConference(static_cast<int>(conference));
}

// "F": searches the conferences from the first on; each match may be
// toggled or passed over.
void Find(Screen& screen, std::string text) {
  if (text.empty()) {
    SetColor(Colour::kBrightCyan);
    PrintText("   Enter text to find -> ");
    SetColor(Colour::kWhite);
    text = InputLine("", kFindLength).text;
    PrintBlankLine();
  }
  // An empty text is contained in every name, so pressing Enter at the question stops at each
  // conference in turn that MatchesSearch does not pass over.
  text = UpperCase(text);
  int from = 1;
  for (;;) {
    int match = 0;
    // The search does not wrap round: asking for the next match after the last one ends in the
    // "not found" message.
    for (int n = from; n <= Config().ConferenceCount && match == 0; ++n) {
      if (MatchesSearch(n, text)) match = n;
    }
    if (match == 0) {
      SetColor(Colour::kBrightRed);
      PrintLine("  Sorry!  " + text + " not found!");
      WaitSeconds(2);
      return;
    }
    ShowFoundConference(match);
    SetColor(Colour::kBrightCyan);
    PrintText("Select: [ENTER] = Conf on/off, F)ind next match, Q)uit -> ");
    const std::string answer = ReadAnswer();
    if (answer.empty()) {
      Toggle(screen, match);
      return;
    }
    // Any answer but Enter and "F" ends the search with nothing toggled.
    if (answer != "F") return;
    from = match + 1;
  }
}

// Handles the words of one line; false when the caller quits.
bool HandleWords(Screen& screen, const std::string& line) {
  if (Session().TroubleshootLog) WriteTroubleshootLine("CONF TOGGLE INPUT LINE: " + line);
  const std::vector<std::string> words = SplitAtBlanks(UpperCase(line));
  for (size_t i = 0; i < words.size(); ++i) {
    const std::string& word = words[i];
    if (word != "F") PrintBlankLine();
    if (word == "Q") return false;
    if (word == "T") {
      AskToSetAll();
    } else if (word == "F") {
      const bool text_follows = i + 1 < words.size();
      // The word after "F" is used up as the search text and not handled as a command: "F CHESS
      // 12" searches for CHESS and then toggles 12.
      Find(screen, text_follows ? words[++i] : "");
    } else {
      Toggle(screen, DecimalValue(word));
    }
    KeepHomeConferenceOn();
  }
  return true;
}

}  // namespace

void ConferenceSelectionScreen() {
  const bool descriptions = AskForDescriptions();
  const ConferencePageLayout layout = PageLayoutFor(descriptions, Config().ConferenceCount);
  Screen screen;
  int start = 1;
  for (;;) {
    screen.page = BuildConferencePage(start, layout);
    // Nothing is left to show from start on, for example because the remaining conferences are
    // hidden. Past this point first() and last() are real conference numbers.
    if (screen.page.entries.empty()) return;
    screen.next_start = 0;
    while (screen.next_start == 0) {
      ShowConferencePage(screen.page, layout, descriptions);
      const std::string line = ReadWords();
      if (line.empty()) {
        // A page that is not full has reached the end of the list, and so has a full one that
        // holds the last conference. Otherwise a page ending at 63 is followed by one that starts
        // its search at 64.
        if (!screen.page.full || screen.page.last() >= Config().ConferenceCount) return;
        screen.next_start = screen.page.last() + 1;
      } else if (!HandleWords(screen, line)) {
        return;
      }
    }
    start = screen.next_start;
  }
}

}  // namespace lark
