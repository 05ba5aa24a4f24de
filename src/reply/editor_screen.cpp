/*
 * Handles the editor's screen: prompts, the header with its ruler, numbered listings and line
 * entry. Listing and entry share PrintLineNumber, so a line being typed looks like a line listed.
 * EnterLines only collects what is typed and returns it; storing it is left to the caller.
 */
#include <string>

#include "platform/text.h"
#include "reply/editor_dialogue.h"
#include "session/caller_input.h"
#include "session/caller_output.h"
#include "session/door_context.h"
#include "session/terminal_safe_text.h"

namespace lark {

namespace {

constexpr int kListPage = 20;
// The text starts after the bracket, in the fifth column, just as it does after a line number such
// as " 3: ". The digit 1 stands over the tenth character and the closing bracket follows the 72nd.
constexpr char kRuler[] =
    "   [...._....1...._....2...._....3...._....4...._....5...._....6...._....7..]";

void PrintLineNumber(int number) {
  SetColor(Colour::kYellow);
  PrintText(PadLeft(std::to_string(number), 2) + ": ");
}

// "More ([Y]/N)?" between pages of the listing; false on "N".
bool MoreLines() {
  SetColor(Colour::kCyan);
  PrintText("More ([Y]/N)? ");
  std::string answer;
  if (Session().TurboKeys) {
    answer = GetKey();
  } else {
    answer = TrimLeft(InputLine("", 3).text);
  }
  EraseLine();
  // Enter gives an empty answer and goes on with the listing.
  return UpperCase(answer.substr(0, 1)) != "N";
}

}  // namespace

std::string ReadEditorAnswer(int length) {
  // The Edit command's strings may come with it.
  std::string typed = InputLine("", length, TypedBytes::kMessageText).text;
  PrintBlankLine();
  return UpperCase(TrimLeft(typed));
}

std::string FirstAnswerChar(int length) { return ReadEditorAnswer(length).substr(0, 1); }

void ShowRuler() {
  SetColor(Colour::kCyan);
  PrintLine(kRuler);
}

void ShowEditorHeader(const EditorState& state) {
  SetColor(Colour::kBrightMagenta);
  PrintLine("Area: " + state.conference_name + "  (" + std::to_string(state.conference) + ")");
  SetColor(Colour::kYellow);
  // A reply's addressee and subject come from the stored message.
  const int mode = Session().GraphicsMode;
  PrintText("  To: " + PadRight(TerminalSafeText(state.to, mode), 31));
  SetColor(Colour::kBrightBlue);
  PrintLine("   Subject: " + PadRight(TerminalSafeText(state.subject, mode), 25));
  ShowRuler();
}

void PrintNumberedLine(int number, const std::string& text) {
  PrintLineNumber(number);
  SetColor(Colour::kGreen);
  PrintLine(text);
}

bool ListEditorLines(const EditorState& state, int first, int last) {
  for (int k = first; k <= last; ++k) {
    PrintNumberedLine(k, state.text.Line(k));
    const bool more_follow = k < last;
    if (more_follow && (k - first + 1) % kListPage == 0 && !MoreLines()) return false;
  }
  return true;
}

void ListMessage(const EditorState& state) {
  ShowEditorHeader(state);
  ListEditorLines(state, 1, state.text.InUse());
}

std::vector<std::string> EnterLines(int first, int last, const std::string& offered) {
  std::vector<std::string> typed;
  std::string start = offered;
  for (int k = first; k <= last; ++k) {
    PrintLineNumber(k);
    SetColor(Colour::kGreen);
    InputLineResult line = InputLine(start, kEditorLineWidth, TypedBytes::kMessageText);
    PrintBlankLine();
    // Leaves before the push, so the closing empty line is not part of the result.
    if (line.text.empty()) break;
    typed.push_back(line.text);
    // The words wrapped off this line become the start of the next one.
    start = line.carry;
  }
  return typed;
}

}  // namespace lark
