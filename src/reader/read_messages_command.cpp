/*
 * Runs the read command as a loop: choose a conference, check the caller's standing, choose where
 * to start, read, then update the pointer and mark personal mail. Selecting the conference comes
 * before everything that depends on it, since the standing, the last-read pointer and the reading
 * functions all come from the current-conference state. The ReadingRun carries what was shown from
 * the reader to the marking step, and HighestRead carries the new pointer value.
 */
#include "reader/read_messages_command.h"

#include <string>

#include "platform/text.h"
#include "rbbs/alias_lookup.h"
#include "rbbs/conference_state.h"
#include "rbbs/door_user_session.h"
#include "rbbs/message_base.h"
#include "rbbs/rbbs_message_file.h"
#include "rbbs/rbbs_pointers.h"
#include "rbbs/select_conference.h"
#include "reader/conference_list_choice.h"
#include "reader/conference_reading.h"
#include "reader/mark_personal_received.h"
#include "reader/reading_run.h"
#include "session/caller_input.h"
#include "session/caller_output.h"
#include "session/door_context.h"

namespace lark {

namespace {

// The conference to read, 0 or below to leave the command.
int ChooseConference() {
  if (!Session().ExpertMode) return ChooseConferenceFromList();
  const int count = Config().ConferenceCount;
  SetColor(Colour::kGreen);
  PrintText("Conference number (1 to " + std::to_string(count) + "), L)ist, or [");
  SetColor(Colour::kWhite);
  PrintText("Q");
  SetColor(Colour::kGreen);
  PrintText("]uit? ");
  SetColor(Colour::kWhite);
  const std::string answer = InputLine("", 72).text;
  PrintBlankLine();
  const int64_t number = DecimalValue(answer);
  if (number >= 1 && number <= count) return static_cast<int>(number);
  // An expert's number outside the range ends up here and gives 0, which leaves the command,
  // unless the answer starts with "L". The list can return a number above the count, which
  // ReadOneConference then refuses.
  return UpperCase(TrimLeft(answer).substr(0, 1)) == "L" ? ChooseConferenceFromList() : 0;
}

struct StartChoice {
  bool read = false;  // false: back to the conference question
  int32_t start = 0;
  bool personal_only = false;
};

// "Read P)ersonal, [S]ince last on, or start with msg # (lo - hi)?"; "P"
// flips personal only and asks again.
StartChoice ChooseStart(int conference) {
  const CurrentConferenceState& current = CurrentConf();
  const ReadingRange range = CurrentConferenceReading().range(conference);
  const int32_t lowest = range.lowest;
  const int32_t highest = range.highest;
  StartChoice choice;
  for (;;) {
    SetColor(Colour::kYellow);
    PrintLine(TrimFieldRight(current.Record.Name) + " conference");
    if (choice.personal_only) {
      SetColor(Colour::kBrightMagenta);
      PrintLine("Personal messages only");
    }
    SetColor(Colour::kCyan);
    PrintText("Read P)ersonal, [");
    SetColor(Colour::kWhite);
    PrintText("S");
    SetColor(Colour::kCyan);
    PrintText("]ince last on, or start with msg # (" + std::to_string(lowest) + " - " +
              std::to_string(highest) + ")? ");
    SetColor(Colour::kGreen);
    const std::string answer = UpperCase(Trim(InputLine("", 72).text));
    PrintBlankLine();
    if (answer == "P") {
      choice.personal_only = !choice.personal_only;
      continue;
    }
    choice.read = true;
    // With a last-read pointer of 120, Enter or "S" starts at 121. A typed number is cut to nine
    // digits, so the largest, 999999999, still fits an int32_t.
    choice.start = answer.empty() || answer == "S"
                       ? current.CurrentLastRead + 1
                       : static_cast<int32_t>(DecimalValue(answer.substr(0, 9)));
    return choice;
  }
}

// Reads one conference; false to leave the command.
bool ReadOneConference() {
  PrintBlankLine();
  SetColor(Colour::kWhite);
  PrintText("Read messages:");
  const int conference = ChooseConference();
  if (conference <= 0) return false;
  SelectConference(conference);
  LookupAlias();
  PrintBlankLine();
  PrintBlankLine();
  SetColor(Colour::kYellow);
  // Valid only after SelectConference, which does the lookup and stores the standing.
  const int16_t standing = Conferences().Call(conference).ConfUserRec;
  if (conference > Config().ConferenceCount || standing == kNotAvailable ||
      standing == kNotLookedUp) {
    SetColor(Colour::kBrightRed);
    PrintLine("Invalid conference number.");
    return true;
  }
  if (standing == kNotMember) {
    SetColor(Colour::kBrightRed);
    PrintLine("You are not a member of this conference.");
    return true;
  }
  const StartChoice choice = ChooseStart(conference);
  const ConferenceReading& reading = CurrentConferenceReading();
  PrintBlankLine();
  PrintBlankLine();
  if (reading.locates_start) {
    SetColor(Colour::kCyan);
    PrintText("Locating message:  ");
  }
  SetColor(Colour::kYellow);
  // Starts from the stored pointer, so a run that reads no header leaves HighestRead equal to it.
  Conferences().HighestRead = CurrentConf().CurrentLastRead;
  ReadingRun run;
  reading.read(conference, choice.start, choice.personal_only, &run);
  PrintBlankLine();
  // Returns before the pointer update, so a run that showed nothing moves no pointer, even if the
  // headers of skipped messages raised HighestRead.
  if (run.shown.empty()) {
    SetColor(Colour::kYellow);
    PrintLine("No new messages.");
    return true;
  }
  // CurrentBase() below must answer for the conference just read; this does nothing if it is still
  // current.
  SelectConference(conference);
  const bool moved = CurrentBase().MayBeBelow(Conferences().HighestRead);
  // Both are needed: the caller's setting to update after reading, and a pointer that may lie
  // below the highest value read. Marking personal messages further down depends on neither.
  if ((CallerMoreFlags() & kMoreUpdateAfterReading) != 0 && moved) {
    SetColor(Colour::kBrightMagenta);
    PrintLine("Updating message pointers...");
    PrintBlankLine();
    UpdatePointerAfterReading(conference);
  }
  MarkPersonalReceived(conference, run);
  return true;
}

}  // namespace

void ReadMessagesCommand() {
  while (ReadOneConference()) {
  }
}

}  // namespace lark
