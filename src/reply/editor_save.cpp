/*
 * Settles how an edit ends. SaveMessage offers public or private posting according to the
 * conference and the message answered, then either drops the text or copies it into an
 * EditedMessage for the poster. ConfirmAbort asks before giving up and lists the message again
 * when the caller stays. Both read the answer through FirstAnswerChar, so a bare Enter arrives as
 * an empty string.
 */
#include <string>

#include "platform/text.h"
#include "rbbs/conference_state.h"
#include "reply/editor_dialogue.h"
#include "session/caller_input.h"
#include "session/caller_output.h"

namespace lark {

void SaveMessage(EditorState& state, const MessagePoster& post) {
  const bool private_allowed = IsYes(CurrentConf().Record.PrivateAllowed);
  PrintBlankLine();
  char fallback = 'U';
  if (!private_allowed) {
    SetColor(Colour::kWhite);
    PrintLine("Conference allows public messages only.");
    SetColor(Colour::kCyan);
    PrintText("Post as p[U]blic, or A)bort? ");
  } else if (state.reply_private) {
    fallback = 'R';
    SetColor(Colour::kCyan);
    PrintText("Post as p(U)blic, p[R]ivate, or A)bort? ");
  } else {
    SetColor(Colour::kCyan);
    PrintText("Post as p[U]blic, p(R)ivate, or A)bort? ");
  }
  SetColor(Colour::kGreen);
  std::string answer = FirstAnswerChar(3);
  // Enter takes the bracketed choice: R for a reply to a private message where the conference
  // allows private ones, U otherwise.
  if (answer.empty()) answer = std::string(1, fallback);
  if (answer == "A" || answer == "Q") {
    state.text.Clear();
    PrintBlankLine();
    PrintBlankLine();
    SetColor(Colour::kBrightRed);
    PrintLine("Message aborted.");
    WaitSeconds(2);
    return;
  }
  EditedMessage message;
  message.Conference = state.conference;
  message.To = state.to;
  message.Subject = state.subject;
  // An R typed in a public-only conference still posts publicly, as does a letter such as X that
  // no choice names.
  message.Private = answer == "R" && private_allowed;
  // The lines must be copied before Clear empties the buffer, as the poster gets nothing but the
  // message.
  message.Lines = state.text.Text();
  state.text.Clear();
  PrintBlankLine();
  PrintBlankLine();
  SetColor(Colour::kCyan);
  PrintText("Formatting ");
  SetColor(Colour::kWhite);
  PrintText(message.Private ? "PRIVATE " : "PUBLIC ");
  SetColor(Colour::kCyan);
  PrintText("message...");
  post(message);
}

bool ConfirmAbort(const EditorState& state) {
  SetColor(Colour::kBrightRed);
  PrintText("Abort message.  Are you sure ([Y]/N)? ");
  SetColor(Colour::kGreen);
  // Enter counts as yes; N alone keeps the message.
  if (FirstAnswerChar(3) != "N") return true;
  ListMessage(state);
  return false;
}

}  // namespace lark
