/*
 * Builds the list of conferences once, then repeats a cycle of drawing a page, reading one answer
 * and acting on it until the caller leaves. SelectConference makes a conference current, and
 * CurrentConf() then supplies its name, user file and door record, so selection has to come before
 * those are read. The functions of pointer_answers.h turn typed answers into a new pointer or new
 * flag bits; the code here asks the questions and writes the results. The list stays fixed while
 * the screen runs, so page positions remain valid after changes.
 */
#include "profile/pointer_change_screen.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/text.h"
#include "profile/input_words.h"
#include "profile/pointer_answers.h"
#include "rbbs/callers_record_update.h"
#include "rbbs/conference_state.h"
#include "rbbs/door_user_record.h"
#include "rbbs/door_user_session.h"
#include "rbbs/message_base.h"
#include "rbbs/rbbs_pointers.h"
#include "rbbs/select_conference.h"
#include "session/caller_input.h"
#include "session/caller_output.h"
#include "session/door_context.h"
#include "session/door_log.h"

namespace lark {

namespace {

// Three columns of kRowsPerPage entries. ThreeColumns prints exactly three headings, so the page
// size, the row count and the headings have to change together.
constexpr size_t kPageSize = 30;
constexpr size_t kRowsPerPage = 10;
constexpr int kSpinWhileBuilding = 5;
constexpr int kSpinWhileRestoring = 20;
constexpr int kAnswerLength = 72;
constexpr int kChangeAllLength = 4;
constexpr int kChoiceLength = 3;
constexpr size_t kShownNameWidth = 9;
const std::string kIndentText(6, ' ');
const std::string kColumnHead = "    # ConfName  Last High";
const std::string kColumnRule = "----- --------- ---- ----";
const std::string kColumnGap = " |";
const std::string kUnknown = " Err!";

// Only the exact text "N" turns restoring off; an empty or different setting leaves it on.
bool RestoreOffered() { return Config().AllowRestorePrevious != "N"; }

std::string Num(int64_t v) { return std::to_string(v); }

// This and UserFilePath describe whichever conference is current, so the right one must be
// selected before they are called.
std::string ConferenceName() { return TrimFieldRight(CurrentConf().Record.Name); }
std::string UserFilePath() { return TrimFieldRight(CurrentConf().Record.UserFile); }

bool IsActive(int conference) { return IsConferenceActive(Profile().ActiveFlags, conference); }

// The caller's active conferences in which he is a member.
std::vector<int> BuildList() {
  SetColor(Colour::kWhite);
  PrintText("Building display screen   ");
  std::vector<int> list;
  int examined = 0;
  for (int n = 1; n <= Config().ConferenceCount; ++n) {
    // Tested before SelectConference, so inactive conferences are neither selected nor counted for
    // the spinner.
    if (!IsActive(n)) continue;
    SelectConference(n);
    if (++examined % kSpinWhileBuilding == 0) ShowSpinner();
    if (Conferences().Call(n).ConfUserRec > 0) {
      list.push_back(n);
    } else {
      // A conference without a user record for the caller also loses its active flag, so typing
      // its number later gets the "not flagged" refusal from ChangeOne.
      SetConferenceActive(Profile().ActiveFlags, n, false);
    }
  }
  return list;
}

// The calling code decides what counts as unknown, because the two columns differ: ShowEntry takes
// a negative pointer as unknown, but for the highest number only -1.
void ShowNumberOrUnknown(int32_t value, bool unknown, size_t width) {
  if (unknown) {
    SetColor(Colour::kBrightRed);
    PrintText(kUnknown);
  } else {
    SetColor(Colour::kYellow);
    PrintText(PadLeft(Num(value), width));
  }
}

void ShowEntry(int conference) {
  SelectConference(conference);
  const CurrentConferenceState& current = CurrentConf();
  SetColor(Colour::kCyan);
  PrintText(PadLeft(Num(conference), 5) + " ");
  SetColor(Colour::kGreen);
  // The added blank and dots make the text longer than the column, so the layout relies on
  // PadRight cutting it to nine characters: MAIN would show as "MAIN ....".
  PrintText(PadRight(ConferenceName() + " " + std::string(kShownNameWidth, '.'), kShownNameWidth) +
            " ");
  ShowNumberOrUnknown(current.CurrentLastRead, current.CurrentLastRead < 0, 4);
  const int32_t highest = BaseOf(conference).HighestNumber(conference);
  ShowNumberOrUnknown(highest, highest == -1, 5);
}

// Three times the text, separated by the column gap.
std::string ThreeColumns(const std::string& text) {
  return text + kColumnGap + text + kColumnGap + text;
}

// The entries of one page, column by column: entry k in row (k-1) mod 10.
void ShowPage(const std::vector<int>& list, size_t first) {
  ClearScreen();
  SetColor(Colour::kBrightRed);
  PrintLine("Current selections:");
  PrintBlankLine();
  SetColor(Colour::kCyan);
  PrintLine(ThreeColumns(kColumnHead));
  PrintLine(ThreeColumns(kColumnRule));
  const size_t end = std::min(list.size(), first + kPageSize);
  // Screen output runs left to right, so each row picks entries ten apart. With 25 entries on the
  // page, row 0 shows indexes 0, 10 and 20, while row 5 shows only 5 and 15.
  for (size_t row = 0; row < kRowsPerPage && first + row < end; ++row) {
    for (size_t index = first + row; index < end; index += kRowsPerPage) {
      if (index != first + row) {
        SetColor(Colour::kCyan);
        PrintText(kColumnGap);
      }
      ShowEntry(list[index]);
    }
    PrintBlankLine();
  }
}

std::string ReadPageAnswer(int last_conference, bool last_page) {
  SetColor(Colour::kGreen);
  PrintBlankLine();
  PrintLine("Change which conf(s) (1 to " + Num(last_conference) + "), C)hange ALL," +
            (RestoreOffered() ? " R)estore previous," : ""));
  PrintText(std::string("[ENTER] = ") +
            (last_page ? "finished -> " : "next screen, Q = finished -> "));
  SetColor(Colour::kWhite);
  std::string answer = InputLine("", kAnswerLength).text;
  PrintBlankLine();
  return UpperCase(Trim(answer));
}

// One key with TurboKeys (shown as a line), else the first character of a
// short line; upper-cased, 0 for Enter.
char ReadChoice() {
  if (Session().TurboKeys) {
    const std::string key = UpperCase(GetKey());
    // The cast keeps characters above 127 printable where char is signed. Enter, control keys and
    // keys that arrive as several characters all become 0, which the extraction questions take as
    // no change.
    const bool printable = key.size() == 1 && static_cast<uint8_t>(key[0]) >= ' ';
    PrintLine(printable ? key : "");
    return printable ? key[0] : '\0';
  }
  const std::string line = UpperCase(Trim(InputLine("", kChoiceLength).text));
  PrintBlankLine();
  return line.empty() ? '\0' : line[0];
}

// The two extraction choices of the current conference, written to the
// caller's U.LKS record.
void AskExtractionChoices(int conference) {
  const CurrentConferenceState& current = CurrentConf();
  const uint8_t options = Profile().record.OptionFlags();
  const bool personal_default = (options & kOptionPersonalOnly) != 0;
  const bool no_own_default = (options & kOptionNoOwnMessages) != 0;
  // A working copy: the answer to the mail question goes into it before the own-messages question
  // is shown, and the record is written once, after both answers.
  uint8_t flags = current.DoorRecord.NetFlags();

  SetColor(Colour::kYellow);
  PrintLine(kIndentText + "Conf. is set to extract " + MailChoiceText(flags, personal_default));
  SetColor(Colour::kCyan);
  PrintLine(kIndentText + "Choose: A)ll mail, P)ersonal only, U)se default (currently " +
            (personal_default ? "Pers. only)," : "All mail),"));
  PrintText(kIndentText + "        or <ENTER> for no change: ");
  flags = ChooseMailExtraction(flags, ReadChoice());

  SetColor(Colour::kYellow);
  PrintLine(kIndentText + "Conf. is set to extract " + OwnChoiceText(flags, no_own_default));
  SetColor(Colour::kCyan);
  PrintLine(kIndentText + "Choose: S)end, D)on't send own, U)se default (currently " +
            (no_own_default ? "Don't " : "") + "Send own)");
  PrintText(kIndentText + "        or <ENTER> for no change: ");
  flags = ChooseOwnMessages(flags, ReadChoice());

  // Only the two groups of choice bits are carried to the write. The callback merges them into the
  // flags of the record it is handed, so the other bits keep that record's values and not those of
  // the copy read before the questions.
  const uint8_t chosen = flags & (kMailChoiceBits | kOwnChoiceBits);
  UpdateCallersDoorConfRecord(
      BaseOf(conference).DoorRecordNumber(conference), [&](DoorConfUserRecord& r) {
        r.SetNetFlags(
            static_cast<uint8_t>((r.NetFlags() & ~(kMailChoiceBits | kOwnChoiceBits)) | chosen));
        return true;
      });
}

// PointerFor turns the message number into the value that SetPointer takes. A failure is shown to
// the caller and logged with the name and file of the current conference, so the conference passed
// in must be the selected one.
void SetPointerOrReport(int conference, int32_t number) {
  if (SetPointer(conference, BaseOf(conference).PointerFor(conference, number))) return;
  SetColor(Colour::kBrightRed);
  PrintLine(" Sorry, unable to update!");
  WriteLog(std::string(kIndent) + "Unable to manually update last" + " msg read in " +
           ConferenceName() + " file " + UserFilePath());
}

// The question for one active conference.
void AskForPointer(int conference) {
  const CurrentConferenceState& current = ConfState(conference);
  PointerFacts facts;
  facts.current = current.CurrentLastRead;
  const MessageBase& base = BaseOf(conference);
  facts.highest = base.HighestNumber(conference);
  facts.previous = base.PreviousPointerNumber(conference);
  facts.restore_offered = RestoreOffered();

  std::string number = Num(conference) + ".";
  // Only ever widens: "12." is filled up to five characters, while "12345." keeps all six instead
  // of losing its end.
  if (number.size() < 5) number.resize(5, ' ');
  SetColor(Colour::kYellow);
  PrintText(number + ConferenceName());
  SetColor(Colour::kCyan);
  PrintText(" conference has Msgs numbered ");
  SetColor(Colour::kYellow);
  PrintText(Num(base.LowestNumber(conference)) + " - " + Num(facts.highest));
  SetColor(Colour::kCyan);
  PrintLine(".");
  PrintLine(kIndentText +
            "You may enter new last msg read setting as message number, as increment");
  PrintLine(kIndentText + "(+50 or -25), as L for last msg, as increment from last msg (L-25),");
  if (facts.restore_offered) {
    PrintText(kIndentText + "or as R to restore previous value (");
    SetColor(Colour::kYellow);
    PrintText(Num(facts.previous));
    SetColor(Colour::kCyan);
    PrintLine("),");
  }
  PrintText(kIndentText + "(Just press <Enter> to leave last msg at ");
  SetColor(Colour::kYellow);
  PrintText(Num(facts.current));
  SetColor(Colour::kCyan);
  PrintText(".) --> ");
  SetColor(Colour::kWhite);
  const std::string answer = UpperCase(Trim(InputLine("", kAnswerLength).text));

  const PointerChange change = NewPointerFromAnswer(answer, facts);
  // After Enter the kept pointer is printed where the answer would have stood. An ignored entry
  // gets just the line break and no message.
  if (change.answer == PointerAnswer::kKeep) {
    PrintLine(Num(facts.current));
  } else {
    PrintBlankLine();
  }
  if (change.answer == PointerAnswer::kOutOfRange) {
    SetColor(Colour::kBrightRed);
    PrintLine("Sorry.  Outside allowable range.");
  } else if (change.answer == PointerAnswer::kNew) {
    SetPointerOrReport(conference, change.value);
  }
  // The extraction questions follow whatever became of the pointer, even after an entry that was
  // out of range.
  if (Session().NetUserType == 0) AskExtractionChoices(conference);
  PrintBlankLine();
}

// One word of the caller's list of conference numbers.
void ChangeOne(const std::string& word) {
  const int64_t conference = DecimalValue(word);
  // The range is checked on the 64-bit value, before the cast to int, so a very large number
  // cannot wrap round to a valid conference.
  if (conference < 1 || conference > Config().ConferenceCount) {
    SetColor(Colour::kBrightRed);
    PrintLine(word + " is not a valid choice.");
    PrintBlankLine();
    return;
  }
  const int n = static_cast<int>(conference);
  // Selected before the active test because the refusal below prints the conference's name.
  SelectConference(n);
  if (!IsActive(n)) {
    SetColor(Colour::kBrightRed);
    PrintLine("You have not flagged conference " + word + " (" + ConferenceName() + ") as active!");
    PrintBlankLine();
    WaitSeconds(2);
    return;
  }
  AskForPointer(n);
}

// "C": every active conference keeps the chosen number of messages unread.
void ChangeAll(const std::vector<int>& list) {
  PrintBlankLine();
  SetColor(Colour::kBrightCyan);
  PrintLine("CHANGE ALL CONFERENCE POINTERS");
  PrintBlankLine();
  SetColor(Colour::kGreen);
  PrintText("Extract how many msgs from each conference [ENTER] = None, Q)uit? ");
  SetColor(Colour::kWhite);
  const std::string answer = UpperCase(Trim(InputLine("", kChangeAllLength).text));
  // Q has to be caught before the answer is read as a number, since a count of 0 moves the
  // pointers to the highest message. Nothing has been written at this point.
  if (!answer.empty() && answer[0] == 'Q') return;
  PrintBlankLine();
  PrintBlankLine();
  SetColor(Colour::kBrightRed);
  PrintText("Changing ALL conferences...   ");
  // A negative count is taken as 0, leaving no messages unread.
  const int64_t unread = std::max<int64_t>(DecimalValue(answer), 0);
  for (int n : list) {
    if (!IsActive(n)) continue;
    SelectConference(n);
    const MessageBase& base = BaseOf(n);
    const int32_t highest = base.HighestNumber(n);
    // A message file that cannot be read leaves its pointer alone rather
    // than marking every message unread.
    if (highest < 0) continue;
    // With 1200 as the highest number and 50 asked for, the pointer becomes 1150; with 30 as the
    // highest it stops at 0, so all 30 are unread.
    const int64_t number = std::max<int64_t>(highest - unread, 0);
    // A result above 32767 does not fit the 16-bit pointer, so that conference keeps its old one.
    if (number <= INT16_MAX) SetPointer(n, base.PointerFor(n, static_cast<int32_t>(number)));
  }
}

// "R": every conference of the list.
void RestoreAll(const std::vector<int>& list) {
  int restored = 0;
  for (int n : list) {
    if (++restored % kSpinWhileRestoring == 0) ShowSpinner();
    SelectConference(n);
    BaseOf(n).RestorePreviousPointer(n);
  }
}

}  // namespace

void PointerChangeScreen() {
  const std::vector<int> list = BuildList();
  if (list.empty()) return;
  size_t first = 0;
  for (;;) {
    // With exactly 30 conferences the first page is also the last; with 31 a second page holds the
    // one left over.
    const bool last_page = first + kPageSize >= list.size();
    ShowPage(list, first);
    const std::string answer = ReadPageAnswer(list.back(), last_page);
    const char choice = answer.empty() ? '\0' : answer[0];
    // The letters are tested before the numeric value, because an answer worth 0 means the next
    // page.
    if (choice == 'Q') return;
    if (choice == 'C') {
      ChangeAll(list);
    } else if (choice == 'R') {
      // When restoring is not offered, R still ends here and only redraws the page, instead of
      // reaching the branch that moves on.
      if (RestoreOffered()) RestoreAll(list);
    } else if (DecimalValue(answer) == 0) {
      // Leaving on the last page keeps first below list.size(), so ShowPage has at least one entry
      // to show. Paging only goes forward.
      if (last_page) return;
      first += kPageSize;
    } else {
      ClearScreen();
      PrintBlankLine();
      // The words are handled in the order typed, each with its own questions, and a refused word
      // does not stop those after it.
      for (const std::string& word : SplitAtBlanks(answer)) ChangeOne(word);
      // Leaves time to read the last message before ShowPage clears the screen.
      WaitSeconds(1);
    }
  }
}

}  // namespace lark
