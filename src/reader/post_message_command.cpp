/*
 * Asks for a conference until the caller may post in the one chosen or gives up, then opens the
 * editor with the poster for that conference. Experts get the short question, others the list.
 * Each choice is selected before it is checked, because the refusal test reads the current
 * conference's record and security.
 */
#include "reader/post_message_command.h"

#include <string>

#include "platform/text.h"
#include "rbbs/conference_state.h"
#include "rbbs/select_conference.h"
#include "reader/conference_list_choice.h"
#include "reader/message_posters.h"
#include "reply/message_editor.h"
#include "session/caller_input.h"
#include "session/caller_output.h"
#include "session/door_context.h"

namespace lark {

namespace {

// Why the caller may not post in the conference just selected, "" when he may.
std::string PostingRefusal(int conference) {
  // Comes first so that the call state is looked up only for a number in range.
  if (conference < 1 || conference > Config().ConferenceCount) return "Invalid conference number.";
  if (Conferences().Call(conference).ConfUserRec <= 0)
    return "You aren't a member of this conference.";
  const ConferenceRecord& record = CurrentConf().Record;
  const int16_t security = Session().ConferenceSecurity;
  // With ReadSecurity 5 and PostSecurity 10, a caller at 3 is refused here and one at 7 gets the
  // READ-ONLY message.
  if (security < record.ReadSecurity) {
    return "Sorry, your security level is too low to post in this conference.";
  }
  if (security < record.PostSecurity) return "Sorry, this is a READ-ONLY area!";
  return "";
}

}  // namespace

int AskConferenceNumber() {
  const int count = Config().ConferenceCount;
  SetColor(Colour::kGreen);
  PrintText("Conference number (1 to " + std::to_string(count) + "), L)ist, [ENTER] to continue? ");
  SetColor(Colour::kWhite);
  const std::string answer = InputLine("", 72).text;
  const int64_t number =
      UpperCase(answer.substr(0, 1)) == "L" ? ChooseConferenceFromList() : DecimalValue(answer);
  // Also turns the list's -1 for "Q" and a number past the last conference into 0.
  return number >= 1 && number <= count ? static_cast<int>(number) : 0;
}

void PostMessageCommand() {
  PrintBlankLine();
  SetColor(Colour::kWhite);
  PrintLine("Post message:");
  for (;;) {
    PrintBlankLine();
    const bool expert = Session().ExpertMode;
    const int conference = expert ? AskConferenceNumber() : ChooseConferenceFromList();
    // A number past the last conference gets through from the list, and PostingRefusal then
    // reports it.
    if (conference < 0 || (!expert && conference == 0)) return;
    PrintBlankLine();
    if (conference == 0) return;
    SelectConference(conference);
    PrintBlankLine();
    const std::string refusal = PostingRefusal(conference);
    if (refusal.empty()) {
      MessageEditor(conference, PosterFor(conference));
      return;
    }
    SetColor(Colour::kBrightRed);
    PrintLine(refusal);
  }
}

}  // namespace lark
