/*
 * Lists the caller's conferences a page at a time and takes a conference number at the foot of
 * each page. The listing style is asked first because it fixes the page size and layout.
 * Collecting the entries can run SelectConference for conferences not looked up yet, so the
 * current conference may have changed on return and the result still has to be selected. Printing
 * reads the loaded definitions and selects nothing.
 */
#include "reader/conference_list_choice.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/text.h"
#include "rbbs/conference_state.h"
#include "rbbs/door_user_session.h"
#include "rbbs/select_conference.h"
#include "session/caller_input.h"
#include "session/caller_output.h"
#include "session/door_context.h"

namespace lark {

namespace {

constexpr int kRowsPerColumn = 10;
constexpr int kPlainPerPage = 50;
constexpr int kDescribedPerPage = 15;
constexpr size_t kNameWidth = 7;

// Enter takes the bracketed default: an empty answer is not "Y", so an expert gets the plain list,
// and not "N", so anyone else gets descriptions. Only the first character counts, so "yes" works
// as "Y".
bool WantsDescriptions() {
  const bool expert = Session().ExpertMode;
  PrintBlankLine();
  SetColor(Colour::kCyan);
  PrintText(std::string("Show conference descriptions ") + (expert ? "(Y/[N])? " : "([Y]/N)? "));
  SetColor(Colour::kGreen);
  FlushInput();
  const bool turbo = Session().TurboKeys;
  const std::string answer = UpperCase(turbo ? GetKey() : InputLine("", 3).text).substr(0, 1);
  // An expert gets them only by asking; anyone else unless he declines.
  const bool described = expert ? answer == "Y" : answer != "N";
  if (turbo) {
    PrintLine(described ? "Yes" : "No");
  } else {
    PrintBlankLine();
  }
  return described;
}

// The caller's active conferences he is a member of, looking up those not
// looked up yet.
std::vector<int> MemberConferences() {
  SetColor(Colour::kWhite);
  PrintBlankLine();
  PrintText("Building display screen   ");
  std::vector<int> listed;
  for (int n = 1; n <= Config().ConferenceCount; ++n) {
    if (n % 5 == 0) ShowSpinner();
    // Tested before the lookup, so an inactive conference is never selected just to build the
    // list.
    if (!IsConferenceActive(n)) continue;
    if (Conferences().Call(n).ConfUserRec == kNotLookedUp) SelectConference(n);
    // Read again because the lookup has just stored its result: a record number above 0 for a
    // member, otherwise a standing that keeps the conference off the list.
    if (Conferences().Call(n).ConfUserRec > 0) listed.push_back(n);
  }
  return listed;
}

void PrintEntry(int conference, bool described) {
  const ConferenceRecord record = Door().conferences.Get(conference);
  SetColor(Colour::kYellow);
  PrintText(PadLeft(std::to_string(conference), 3));
  SetColor(Colour::kGrey);
  PrintText(" - ");
  SetColor(Colour::kCyan);
  // A longer name is shown whole.
  const std::string name = TrimFieldRight(record.Name);
  PrintText(name.size() < kNameWidth ? PadRight(name, kNameWidth) : name);
  if (!described) {
    PrintText("  ");
    return;
  }
  PrintText(" - ");
  SetColor(Colour::kGreen);
  PrintText(TrimFieldRight(record.Description));
}

// One page: entries placed column by column, ten to a column.
void PrintPage(const std::vector<int>& page, bool described) {
  // With 23 plain entries there are 10 rows and (23 + 9) / 10 = 3 columns. Row 0 prints entries 0,
  // 10 and 20; row 5 prints 5 and 15, and entry 25 is skipped by the size test. Described entries
  // take one row each.
  const int rows = described ? static_cast<int>(page.size())
                             : std::min(kRowsPerColumn, static_cast<int>(page.size()));
  const int columns =
      described ? 1 : (static_cast<int>(page.size()) + kRowsPerColumn - 1) / kRowsPerColumn;
  for (int r = 0; r < rows; ++r) {
    SetColor(Colour::kCyan);
    for (int c = 0; c < columns; ++c) {
      const size_t entry = static_cast<size_t>(described ? r : c * kRowsPerColumn + r);
      if (entry < page.size()) PrintEntry(page[entry], described);
    }
    PrintBlankLine();
  }
}

}  // namespace

int ChooseConferenceFromList() {
  const bool described = WantsDescriptions();
  const std::vector<int> listed = MemberConferences();
  PrintBlankLine();
  ClearScreen();
  SetColor(Colour::kWhite);
  PrintLine("Available conferences:");
  PrintBlankLine();
  const size_t per_page = described ? kDescribedPerPage : kPlainPerPage;
  const int count = Config().ConferenceCount;
  int64_t number = 0;
  size_t first = 0;
  // The body runs once even for an empty list, so a caller without listed conferences can still
  // type a number.
  do {
    const size_t end = std::min(listed.size(), first + per_page);
    PrintPage(std::vector<int>(listed.begin() + first, listed.begin() + end), described);
    first = end;
    PrintBlankLine();
    PrintBlankLine();
    SetColor(Colour::kGreen);
    PrintText("Conference number (1 to " + std::to_string(count) +
              "), Q)uit, or [ENTER] to continue? ");
    SetColor(Colour::kWhite);
    const std::string answer = TrimLeft(InputLine("", 72).text);
    if (UpperCase(answer.substr(0, 1)) == "Q") return -1;
    number = DecimalValue(answer);
    PrintBlankLine();
    // A valid number ends the list on whichever page it is typed and is checked only against the
    // conference count, not against the entries shown. Anything else but "Q" turns the page, and
    // its value survives only if that was the last page.
    if (number >= 1 && number <= count) {
      SetColor(Colour::kCyan);
      return static_cast<int>(number);
    }
  } while (first < listed.size());
  // A number past the last conference goes back as typed (the caller calls
  // it invalid); a negative one leaves like "Q".
  return static_cast<int>(std::clamp<int64_t>(number, -1, 0x7FFF));
}

}  // namespace lark
