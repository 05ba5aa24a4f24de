#include "reply/message_editor.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/text.h"
#include "profile/input_words.h"
#include "rbbs/alias_lookup.h"
#include "rbbs/conference_state.h"
#include "reply/editor_dialogue.h"
#include "session/caller_input.h"
#include "session/caller_output.h"
#include "session/door_context.h"

namespace lark {

namespace {

constexpr int kToLength = 31;
constexpr int kSubjectLength = 25;

// To and Subject of a new message; false when the caller gave up.
bool AskAddressAndSubject(EditorState& state) {
  for (;;) {
    state.text.Clear();
    PrintBlankLine();
    SetColor(Colour::kBrightRed);
    PrintLine("Area #" + std::to_string(state.conference) + ": " + state.conference_name);
    PrintBlankLine();
    SetColor(Colour::kBrightCyan);
    PrintText("Message to [ENTER] = ALL : ");
    SetColor(Colour::kGreen);
    state.to = Trim(InputLine("", kToLength).text);
    if (state.to.empty()) {
      state.to = "ALL";
      PrintLine("ALL");
    } else {
      PrintBlankLine();
    }
    SetColor(Colour::kBrightCyan);
    PrintText("                 Subject : ");
    SetColor(Colour::kGreen);
    state.subject = Trim(InputLine("", kSubjectLength).text);
    PrintBlankLine();
    if (!state.subject.empty()) return true;
    SetColor(Colour::kWhite);
    PrintText("Abort message ([Y]/N) : ");
    if (FirstAnswerChar(3) != "N") return false;
    ClearScreen();
  }
}

// Line entry at the last line in use (or line 1), which is offered again.
void ContinueEntry(EditorState& state) {
  const int start = std::max(state.text.InUse(), 1);
  std::vector<std::string> typed = EnterLines(start, state.limit, state.text.Line(start));
  for (size_t i = 0; i < typed.size(); ++i) state.text.SetLine(start + static_cast<int>(i), typed[i]);
}

// The command prompt until the message is saved or given up.
void CommandLoop(EditorState& state, const MessagePoster& post) {
  for (;;) {
    SetColor(Colour::kCyan);
    PrintText("A)bort, C)ontinue, D)elete, E)dit, I)nsert, L)ist, S)ave? ");
    SetColor(Colour::kGreen);
    const std::string line = ReadEditorAnswer(40);
    const std::vector<std::string> words = SplitAtBlanks(line);
    const std::string command = words.empty() ? "" : words[0];
    if (command == "A") {
      if (ConfirmAbort(state)) return;
    } else if (command == "C") {
      ContinueEntry(state);
    } else if (command == "D") {
      DeleteLines(state, words);
    } else if (command == "E") {
      EditLine(state, words, line);
    } else if (command == "I") {
      InsertLines(state, words);
    } else if (command == "L") {
      ListMessage(state);
    } else if (command == "S") {
      SaveMessage(state, post);
      return;
    }
  }
}

}  // namespace

int ConferenceLineLimit(unsigned char max_lines_code) {
  const int v = static_cast<int>(max_lines_code) - 32;
  return v >= 1 && v <= kEditorMaxLines ? v : kEditorMaxLines;
}

int EditorLineLimit(unsigned char max_lines_code, bool network_caller) {
  const int v = ConferenceLineLimit(max_lines_code);
  return network_caller ? v : v - 8;
}

void MessageEditor(int conference, const MessagePoster& post, const ReplyContext* reply,
                   std::vector<std::string> lines) {
  SelectConferenceViaHook(conference);
  LookupAlias();
  const CurrentConferenceState& current = CurrentConf();
  EditorState state;
  state.conference = conference;
  state.conference_name = TrimFieldRight(current.Record.Name);
  state.limit = EditorLineLimit(current.Record.MaxLinesCode, Session().NetUserType != 0);
  if (reply == nullptr) {
    if (!AskAddressAndSubject(state)) return;
  } else {
    state.to = reply->To;
    state.subject = reply->Subject;
    state.reply_private = reply->Private;
    state.text = EditorBuffer(lines);
  }
  if (!current.IsMsgDir) {
    state.to = UpperCase(state.to);
    state.subject = UpperCase(state.subject);
  }
  ShowEditorHeader(state);
  if (state.text.InUse() > 0) {
    ListEditorLines(state, 1, state.text.InUse());
  } else {
    ContinueEntry(state);
  }
  CommandLoop(state, post);
}

}  // namespace lark
