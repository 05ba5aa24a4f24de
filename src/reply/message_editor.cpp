#include "reply/message_editor.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "platform/text.h"
#include "profile/input_words.h"
#include "rbbs/alias_lookup.h"
#include "rbbs/conference_state.h"
#include "rbbs/gateway_definition.h"
#include "rbbs/message_base.h"
#include "rbbs/select_conference.h"
#include "reply/editor_dialogue.h"
#include "session/caller_input.h"
#include "session/caller_output.h"
#include "session/display_files.h"
#include "session/door_context.h"

namespace lark {

namespace {

constexpr int kToLength = 31;
constexpr int kInternetAddressLength = 65;
constexpr int kSubjectLength = 25;
constexpr int kGatewayEntryLine = 3;  // lines 1 and 2 come from the definition

void PrintAreaLine(const EditorState& state) {
  PrintBlankLine();
  SetColor(Colour::kBrightRed);
  PrintLine("Area #" + std::to_string(state.conference) + ": " + state.conference_name);
  PrintBlankLine();
}

enum class SubjectAnswer { kGiven, kAskAgain, kGiveUp };

// The Subject after the addressee; an empty one asks whether to give the
// message up, and clears the screen when the caller goes on.
SubjectAnswer AskSubject(EditorState& state, const std::string& prompt) {
  SetColor(Colour::kBrightCyan);
  PrintText(prompt);
  SetColor(Colour::kGreen);
  state.subject = Trim(InputLine("", kSubjectLength, TypedBytes::kMessageText).text);
  PrintBlankLine();
  if (!state.subject.empty()) return SubjectAnswer::kGiven;
  SetColor(Colour::kWhite);
  PrintText("Abort message ([Y]/N) : ");
  if (FirstAnswerChar(3) != "N") return SubjectAnswer::kGiveUp;
  ClearScreen();
  return SubjectAnswer::kAskAgain;
}

// To and Subject of a new message; false when the caller gave up.
bool AskAddressAndSubject(EditorState& state) {
  for (;;) {
    state.text.Clear();
    PrintAreaLine(state);
    SetColor(Colour::kBrightCyan);
    PrintText("Message to [ENTER] = ALL : ");
    SetColor(Colour::kGreen);
    state.to = Trim(InputLine("", kToLength, TypedBytes::kMessageText).text);
    if (state.to.empty()) {
      state.to = "ALL";
      PrintLine("ALL");
    } else {
      PrintBlankLine();
    }
    const SubjectAnswer answer = AskSubject(state, "                 Subject : ");
    if (answer != SubjectAnswer::kAskAgain) return answer == SubjectAnswer::kGiven;
  }
}

// The Internet address and Subject of a message in a gateway area, new or a
// reply: the definition's two lines head the message (a reply's quote
// follows them), the address is appended to the chosen one and the message
// goes to the gateway.  False when the caller gave up.
bool AskInternetAddress(EditorState& state, const GatewayDefinition& gateway,
                        const std::vector<std::string>& quote) {
  for (;;) {
    state.text = EditorBuffer(quote);
    state.text.InsertBefore(1, {gateway.FirstLine, gateway.SecondLine});
    if (!gateway.DisplayFile.empty())
      IgnoreError(ShowTextFile(gateway.DisplayFile));  // shown only when it exists
    PrintAreaLine(state);
    SetColor(Colour::kBrightCyan);
    PrintText("To (Internet address) : ");
    SetColor(Colour::kGreen);
    const std::string address =
        Trim(InputLine("", kInternetAddressLength, TypedBytes::kMessageText).text);
    if (address.empty()) return false;
    PrintBlankLine();
    const SubjectAnswer answer = AskSubject(state, "              Subject : ");
    if (answer == SubjectAnswer::kGiveUp) return false;
    if (answer == SubjectAnswer::kGiven) {
      state.text.SetLine(gateway.AddressLine, state.text.Line(gateway.AddressLine) + address);
      state.to = gateway.GatewayName;
      return true;
    }
  }
}

// The definition when the conference is a gateway area whose messages it
// addresses (an RBBS-PC conference's gateway file only shapes its quotes).
std::optional<GatewayDefinition> GatewayOf(const CurrentConferenceState& current) {
  const MessageBase& base = CurrentBase();
  if (base.GatewayFileRole() != GatewayRole::kAddressesMessages) return std::nullopt;
  GatewayDefinition gateway;
  if (ReadGatewayDefinition(base.GatewayFilePath(current.Record), &gateway) != kOk) {
    return std::nullopt;
  }
  return gateway;
}

// Line entry from line `start`, whose text is offered again.
void EnterFrom(EditorState& state, int start) {
  std::vector<std::string> typed = EnterLines(start, state.limit, state.text.Line(start));
  for (size_t i = 0; i < typed.size(); ++i)
    state.text.SetLine(start + static_cast<int>(i), typed[i]);
}

// Line entry at the last line in use (or line 1).
void ContinueEntry(EditorState& state) { EnterFrom(state, std::max(state.text.InUse(), 1)); }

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
  SelectConference(conference);
  const CurrentConferenceState& current = CurrentConf();
  const std::optional<GatewayDefinition> gateway = GatewayOf(current);
  LookupAlias();
  EditorState state;
  state.conference = conference;
  state.conference_name = TrimFieldRight(current.Record.Name);
  state.limit = EditorLineLimit(current.Record.MaxLinesCode, Session().NetUserType != 0);
  if (reply != nullptr) {
    state.to = reply->To;
    state.subject = reply->Subject;
    state.reply_private = reply->Private;
    state.text = EditorBuffer(lines);
  }
  if (gateway) {
    if (!AskInternetAddress(state, *gateway, reply != nullptr ? lines : std::vector<std::string>{}))
      return;
  } else if (reply == nullptr) {
    if (!AskAddressAndSubject(state)) return;
  }
  if (CurrentBase().UpperCaseNames()) {
    state.to = UpperCase(state.to);
    state.subject = UpperCase(state.subject);
  }
  ShowEditorHeader(state);
  const bool new_gateway_message = gateway && reply == nullptr;
  if (state.text.InUse() > 0) ListEditorLines(state, 1, state.text.InUse());
  if (new_gateway_message) {
    EnterFrom(state, kGatewayEntryLine);
  } else if (state.text.InUse() == 0) {
    ContinueEntry(state);
  }
  CommandLoop(state, post);
}

}  // namespace lark
