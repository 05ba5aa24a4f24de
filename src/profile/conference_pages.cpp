/*
 * Gathers one page of conferences and draws it for the selection screen. BuildConferencePage
 * selects conferences in number order and copies what the drawing needs into the page, so
 * ShowConferencePage can draw the same page again without selecting anything. Brackets are not
 * stored in the page but read from the caller's active flags at drawing time, so a toggle shows at
 * the next redraw. ShowFoundConference reads the current conference instead, which must therefore
 * be the one whose number it is given.
 */
#include "profile/conference_pages.h"

#include <string>

#include "platform/text.h"
#include "rbbs/conference_state.h"
#include "rbbs/door_user_session.h"
#include "rbbs/select_conference.h"
#include "session/caller_output.h"
#include "session/door_context.h"

namespace lark {

namespace {

constexpr int kWideCountFrom = 10000;
constexpr int kSpinEvery = 5;
constexpr size_t kShownNameWidth = 9;
const std::string kUnavailable = " ---";

bool ShowUnavailable() { return Config().ShowUnavailable == "Y"; }

bool IsActive(int conference) { return IsConferenceActive(Profile().ActiveFlags, conference); }

// The digits of the highest number, so that the numbers line up: with 250 conferences the width is
// 3 and conference 7 is padded with two blanks.
size_t NumberWidth() { return std::to_string(Config().ConferenceCount).size(); }

void OpenBracket(bool active) {
  if (active) {
    SetColor(Colour::kYellow);
    PrintText("[");
  } else {
    PrintText(" ");
  }
}

void ShowDescription(const PageEntry& entry) {
  // Only trailing blanks are trimmed, so the comparison needs the leading blank in kUnavailable.
  if (TrimRight(entry.display_name) == kUnavailable) return;
  SetColor(Colour::kGreen);
  PrintText(" - " + entry.description);
}

void ShowEntry(const PageEntry& entry, bool descriptions) {
  const bool active = IsActive(entry.number);
  SetColor(Colour::kCyan);
  PrintText(PadLeft(std::to_string(entry.number), NumberWidth()) + " -");
  OpenBracket(active);
  SetColor(Colour::kGrey);
  PrintText(PadRight(entry.display_name, kShownNameWidth));
  if (active) {
    // The bracket closes over the padding.
    SetColor(Colour::kYellow);
    // For a name padded to nine places the cursor now stands at the tenth. Two backspaces put the
    // bracket on the eighth and the blank on the ninth, so active and inactive entries are equally
    // wide.
    PrintText("\b\b] ");
  }
  if (descriptions) ShowDescription(entry);
}

void ShowLegend() {
  SetColor(Colour::kYellow);
  PrintLine("You may select any conference which is shown in UPPER CASE.");
  PrintLine("Conferences shown in lower case must first be joined from the bbs.");
  SetColor(Colour::kWhite);
  PrintLine("Conferences you've marked as active are surrounded in brackets '[]'.");
  if (ShowUnavailable()) PrintLine("Conferences marked as --- are not available. ");
  PrintLine(std::string(80, '*'));
  PrintBlankLine();
}

}  // namespace

ConferencePageLayout PageLayoutFor(bool descriptions, int conference_count) {
  if (descriptions) return ConferencePageLayout{15, 1};
  // An entry takes the number's width plus 12 places. Four digits make 16, and five columns fill
  // 80; five digits make 17, and five columns would need 85.
  return ConferencePageLayout{10, conference_count >= kWideCountFrom ? 4 : 5};
}

ConferencePage BuildConferencePage(int start, const ConferencePageLayout& layout) {
  SetColor(Colour::kWhite);
  PrintBlankLine();
  PrintText("Building display screen   ");
  ConferencePage page;
  const size_t size = static_cast<size_t>(layout.size());
  int examined = 0;
  for (int n = start; n <= Config().ConferenceCount && page.entries.size() < size; ++n) {
    // Selecting comes first, because the availability test and the copied name and description
    // below depend on it.
    SelectConference(n);
    if (++examined % kSpinEvery == 0) ShowSpinner();
    if (Conferences().Call(n).ConfUserRec == kNotAvailable && !ShowUnavailable()) continue;
    const CurrentConferenceState& current = CurrentConf();
    page.entries.push_back(PageEntry{n, current.ConfDisplayName, current.Record.Description});
  }
  // Full means only that the size was reached. The last conference may be on a full page too, so
  // the caller also has to compare last() with the conference count.
  page.full = page.entries.size() == size;
  return page;
}

void ShowConferencePage(const ConferencePage& page, const ConferencePageLayout& layout,
                        bool descriptions) {
  ClearScreen();
  ShowLegend();
  const size_t count = page.entries.size();
  for (int row = 0; row < layout.rows; ++row) {
    for (int column = 0; column < layout.columns; ++column) {
      // Entries run down the columns: with 10 rows, row 2 of column 3 (both from 0) shows entry
      // 32.
      const size_t index = static_cast<size_t>(column * layout.rows + row);
      // Columns further right have still higher indexes, so the rest of the row is empty too.
      if (index >= count) break;
      ShowEntry(page.entries[index], descriptions);
    }
    PrintBlankLine();
  }
  PrintBlankLine();
}

void ShowFoundConference(int conference) {
  const CurrentConferenceState& current = CurrentConf();
  const bool active = IsActive(conference);
  SetColor(Colour::kBrightRed);
  PrintText("     Found >>>  ");
  SetColor(Colour::kCyan);
  PrintText(PadLeft(std::to_string(conference), 5) + " - ");
  OpenBracket(active);
  SetColor(Colour::kGrey);
  PrintText(TrimRight(current.ConfDisplayName));
  if (active) {
    SetColor(Colour::kYellow);
    PrintText("]");
  } else {
    PrintText(" ");
  }
  SetColor(Colour::kGreen);
  PrintLine(" - " + current.Record.Description);
}

}  // namespace lark
